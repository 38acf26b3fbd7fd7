#pragma once

#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/widgets/ShellDialog.h"
#include "printing/PrintData.h"
#include "printing/PrintExport.h"
#include "printing/Printers.h"
#include "printing/Receipt.h"
#include "printing/VLRPrintCol.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace velor::report {
class ReportPreview;
}
namespace velor::widgets {
class Button;
class DBGrid;
class ImageButton;
} // namespace velor::widgets
namespace velor::printing {
class BankAndNote;
class PreviewPane;
struct PrintCommands;
} // namespace velor::printing

// The one window every printout goes through: it chooses the template (the user's saved one,
// else the built-in one), lays out the list columns, feeds the report engine with the record
// tables and the computed sets, previews the pages, prints them on a system printer or
// exports them to a file. Made once and reused; the printer chosen last stays chosen.
class Tfrm_Print final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Print(QWidget* parent);
    ~Tfrm_Print() override;

    // Prepares the printout of `kind` for `owner` (a list or statement with the grid it came
    // from; a receipt without one, its owner a ReceiptSource) and shows the window modally.
    void Open(QWidget* owner, const QString& kind, velor::widgets::DBGrid* grid);

    // ---- the window's steps ----
    void Prepare();       // after the window shows
    void LoadTemplate();  // on every paper size
    void PrintClick();    // "Yazdır"
    void SaveMenuClick(); // "Kaydet": the export menu
    // Asks for the file, exports and closes; false when cancelled or the export failed.
    bool ExportClick(velor::report::ExportFormat format);
    void FitClick(); // "Genişliğe Sığdır" / "Sayfaya Sığdır"
    void ZoomIn();
    void ZoomOut();
    void DetailsClick();       // "Ayrıntılar"
    void CompanyClick();       // "Firma Bilgiler ve Logo"
    void MailClick();          // "E-Posta": the prepared report to the e-mail window
    void StepCopies(int step); // the plus and minus buttons

    // ---- state ----
    const QString& kind() const { return m_kind; }
    QString paperSize() const;
    QString templateName() const { return m_templateName; }
    const std::shared_ptr<const velor::report::PreparedReport>& prepared() const {
        return m_prepared;
    }
    const velor::report::ReportEngine& engine() const { return m_engine; }
    const QList<velor::printing::TotalsRow>& totals() const { return m_totals; }
    const TKolonArray& columns() const { return m_columns; }
    bool columnsCustomised() const { return m_customised; }
    bool columnsUnsaved() const { return m_unsaved; }
    const QString& noteText() const;
    const velor::printing::BankItem& bank() const;
    // The printer chosen last, kept for the whole program.
    static QString currentPrinter();

    // ---- seams ----
    // Where the printer list comes from (the system's printers and its default one).
    using Printers = velor::printing::PrinterList;
    static void SetPrinterSource(std::function<Printers()> source);
    // Opens the company editor for the company; true when it saved. Registered by the company
    // windows; without it the button stays disabled.
    static void SetCompanyEditor(std::function<bool(QWidget* owner, int companyId)> editor);
    // Opens the e-mail window over this window with its prepared report. Registered by the
    // e-mail windows; without it "E-Posta" stays disabled.
    static void SetMailWindow(std::function<void(Tfrm_Print*)> opener);

    // ---- controls ----
    velor::widgets::ImageButton* FitButton = nullptr;
    velor::widgets::ImageButton* ZoomInButton = nullptr;
    velor::widgets::ImageButton* ZoomOutButton = nullptr;
    velor::widgets::ImageButton* FirstPageButton = nullptr;
    velor::widgets::ImageButton* LastPageButton = nullptr;
    velor::report::ReportPreview* Preview = nullptr;
    QMenu* PreviewMenu = nullptr;
    QAction* FitAction = nullptr;
    QWidget* RightPanel = nullptr;
    QComboBox* PrinterBox = nullptr; // Hedef
    QLineEdit* PagesEdit = nullptr;  // Sayfalar
    QLineEdit* CopiesEdit = nullptr; // Kopya
    velor::widgets::Button* PlusButton = nullptr;
    velor::widgets::Button* MinusButton = nullptr;
    QComboBox* PaperBox = nullptr; // Kağıt Boyutu
    velor::widgets::Button* DetailsButton = nullptr;
    QCheckBox* BankCheck = nullptr; // Banka Ekle
    QComboBox* BankBox = nullptr;
    QCheckBox* NoteCheck = nullptr; // Not Ekle
    velor::widgets::Button* PrintButton = nullptr;
    velor::widgets::Button* MailButton = nullptr;
    velor::widgets::Button* SaveButton = nullptr;
    velor::widgets::ImageButton* CompanyButton = nullptr;
    velor::widgets::Button* CloseButton = nullptr;
    QMenu* SaveMenu = nullptr;
    QLabel* NoPrinterLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildWindow();
    void connectPanel();
    velor::printing::PrintCommands makeCommands();
    static bool hasCompanyEditor();
    static bool hasMailWindow();
    void layoutColumns();
    void showReport();
    void saveColumnsIfUnsaved();
    void writeSettings();

    QPointer<QWidget> m_owner;
    QString m_kind;
    QPointer<velor::widgets::DBGrid> m_grid;
    // The saved templates in T_Rapor belong to this company and sign-in.
    int m_loadedCompany = 0;
    QString m_loadedSession;
    int m_paperIndex = 0;
    TKolonArray m_columns;
    bool m_customised = false;
    bool m_unsaved = false;
    bool m_quiet = false; // the paper box set by the window, not the user
    QString m_templateName;
    QList<velor::printing::TotalsRow> m_totals;
    std::optional<velor::printing::ReceiptInput> m_receipt;
    std::unique_ptr<velor::printing::ReceiptCardFilter> m_receiptFilter;
    velor::report::ReportEngine m_engine;
    std::shared_ptr<const velor::report::PreparedReport> m_prepared;
    QTimer m_prepareTimer;
    velor::printing::PreviewPane* m_pane = nullptr;
    velor::printing::BankAndNote* m_extras = nullptr;
    std::unique_ptr<velor::printing::PrintCommands> m_commands;
    std::unique_ptr<velor::printing::PrinterPicker> m_printers;
};

extern QPointer<Tfrm_Print> frm_Print;

// Every print command of the program: the kind ("CariKart", "CariHesap", "KasaKart",
// "KasaHesap", "BankaKart", "BankaHesap", "Hatirlatma", "RaporCari" with the grid printed
// from; "DataDetay" without one, the owner being a ReceiptSource). Lists leave their first
// row current afterwards, statements their last.
void OpenPrint(QWidget* owner, const QString& kind, velor::widgets::DBGrid* grid = nullptr);
