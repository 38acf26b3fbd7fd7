#pragma once

#include "ui/shell/ShellScreen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class Tfrm_RaporAra;
class Tfrm_RaporDetay;

namespace velor::lists {
class CommandTable;
class ListPanel;
} // namespace velor::lists

namespace velor::widgets {
class Button;
class DBGrid;
} // namespace velor::widgets

// Makes Tfrm_Rapor the main window's "Raporlar" screen.
void RegisterRaporScreen();

namespace velor::reports {

// The criteria of the detailed search, as the search window stores them.
enum RaporSlot {
    SlotDonem,    // period preset index, empty when none
    SlotIlkTarih, // dd.mm.yyyy
    SlotSonTarih, // dd.mm.yyyy
    SlotTur,      // type index "1"-"12"
    SlotIslemNo,  // "İşlem No"
    SlotOzelKod,  // "Özel Kod"
    SlotAciklama, // "Açıklama"
    SlotUnvan,    // "Unvan"
    SlotKategori, // category id
    SlotPBirim,   // currency code
    RaporSlotCount
};
using RaporSlots = std::array<QString, RaporSlotCount>;

// The period presets of the quick box, index 0-13, as DateRangePreset names them.
QString RaporPresetKey(int index);
// The query items of "velor.get_rapor_cari": for a period preset (quick mode) …
QStringList QuickReportQuery(int presetIndex);
// … or for the detailed search's slots; an empty slot sends no item.
QStringList DetailedReportQuery(const RaporSlots& slots);
// The local filter of the category and type boxes (0: "Tümü"); empty when both are at 0.
QString ReportFilter(int categoryId, int typeIndex);

} // namespace velor::reports

// The reports page ("Raporlar"): the account movements of every account over a period, fetched
// from the service; the category and type boxes filter them locally, the detailed search asks
// the service by its criteria.
class Tfrm_Rapor final : public QWidget, public velor::shell::ShellScreen {
    Q_OBJECT
public:
    Tfrm_Rapor(QWidget* parent, const QString& settingsFolder);
    ~Tfrm_Rapor() override;

    // Fetches (quick mode, when asked; detailed mode always) and filters, then the last row
    // and the labels.
    void LoadReport(bool fetch);
    void OpenSearch();
    void EndSearch();
    void OpenDetail();
    bool rowIsCurrent() const;

    // ShellScreen
    bool HandleScreenCommand(velor::shell::ScreenCommand command) override;
    void ScreenShown(bool focus) override;

    velor::reports::RaporSlots SearchCriteria;

    velor::lists::ListPanel* RP_Panel = nullptr;
    velor::widgets::DBGrid* RP_DBGrid = nullptr;
    QComboBox* RP_ComboBox1 = nullptr;            // period
    QComboBox* RP_ComboBox2 = nullptr;            // category
    QComboBox* RP_ComboBox3 = nullptr;            // movement type
    velor::widgets::Button* RP_Button4 = nullptr; // İşlem Detayı
    velor::widgets::Button* RP_Button5 = nullptr; // Listeyi Topla
    velor::lists::CommandTable* commands() const { return m_commands; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void declareCommands();
    void setupGrid();
    bool fetch(const QStringList& query);
    void showLabels();
    Tfrm_RaporAra* searchWindow();

    QString m_settingsFolder;
    velor::lists::CommandTable* m_commands = nullptr; // child
    QPointer<Tfrm_RaporAra> m_search;                 // child
    QPointer<Tfrm_RaporDetay> m_detail;               // child
};
