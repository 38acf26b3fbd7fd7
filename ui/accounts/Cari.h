#pragma once

#include "ui/accounts/CariFilter.h"
#include "ui/shell/GeneralSettings.h"
#include "ui/shell/ShellScreen.h"

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QActionGroup;
class QFrame;

namespace velor::widgets {
class DBGrid;
class FlatButton;
class ImageButton;
class Button;
class LoadingPicture;
class SearchEdit;
} // namespace velor::widgets

namespace velor::accounts {
class QuickSearch;
class TotalsStrip;
} // namespace velor::accounts

class Tfrm_Cari;
class Tfrm_CariKartAra;
class Tfrm_CariAra;

// The windows the account page opens that arrive with their own parts of the program. Each
// part sets its hook once; until then the commands that need it stay disabled.
struct CariHooks {
    // Card editor: card id (0 = new card), the quick-search field whose typed text the new
    // card takes (-1 none).
    std::function<void(Tfrm_Cari&, int cardId, int searchField)> openCardEditor;
    // Movement entry: kind "B", "A", "X", "Y", "TUV" or "OPR"; movement id 0 = new; copy mode.
    std::function<void(Tfrm_Cari&, const QString& kind, int movementId, bool copy)>
        openMovementEntry;
    // Notes of department "CK" or "DH" and the record's id.
    std::function<void(Tfrm_Cari&, const QString& department, int id)> openNotes;
    // Delete confirmation for "Cari Kart" or "Cari Hareket".
    std::function<void(Tfrm_Cari&, const QString& kind)> openDelete;
    // Totals window for "Cari Kart" or "Cari Hesap".
    std::function<void(Tfrm_Cari&, const QString& kind)> openTotals;
    // Printing of a grid: report kind "CariKart" or "CariHesap".
    std::function<void(Tfrm_Cari&, const QString& kind)> openPrint;
    // Pending reminders of the card list ("carikart" mode), or of one account.
    std::function<void(Tfrm_Cari&)> openCardReminders;
    std::function<void(Tfrm_Cari&, int cardId)> openAccountReminders;
    // Grid settings window over a grid with its stretched column.
    std::function<void(Tfrm_Cari&, velor::widgets::DBGrid*, const QString& stretched)>
        openGridSettings;
    // The statistics chart of an account, made inside its panel.
    std::function<QWidget*(Tfrm_Cari&, QWidget* panel)> makeChart;
};
CariHooks& CariWindowHooks();

// Makes Tfrm_Cari the main window's first screen.
void RegisterCariScreen();
// Connects the card editor, the debit/credit entry and the notes windows to the page's
// commands; lets those windows refresh the page after a save, and "Genel Ayarlar" apply to it.
void ConnectEntryWindows();
void ConnectPageRefresh(Tfrm_Cari* page);

// The "Cari" page: the card list (CK_Panel) and the movements of one account (CH_Panel).
class Tfrm_Cari final : public QWidget, public velor::shell::ShellScreen {
    Q_OBJECT
public:
    Tfrm_Cari(QWidget* parent, const velor::shell::GeneralSettings& settings,
              const QString& settingsFolder);
    ~Tfrm_Cari() override;

    // ---- card list ----
    void FilterCards();
    void SelectCardSearchField(int tag);
    void OpenCardSearch();
    void EndCardSearch();
    void QuickSearchCards();
    void RefreshCards();
    void SortCards(const QString& field);
    void OpenCurrentMovements();
    bool cardIsCurrent() const;

    // ---- movements ----
    void OpenAccountMovements(int cardId);
    void RefreshMovements(int movementId);
    void RefreshAccountHeader();
    void UpdateReminderBanner(int cardId);
    void UpdateCardReminderFlag(int cardId, bool relocate);
    void ApplyMovementFilter();
    void ShowTotals(const QString& currency, velor::Amount credit, velor::Amount debit);
    void OpenMovementEntry(const QString& kind);
    void SelectMovementSearchField(int tag);
    void ApplyTotalsSetting();
    void OpenMovementSearch();
    void EndMovementSearch();
    void QuickSearchMovements();
    void ReloadMovements();
    void LeaveMovements();
    bool movementIsCurrent() const;
    bool movementsShown() const;

    // The general settings changed ("Genel Ayarlar" confirmed).
    void ApplySettings(const velor::shell::GeneralSettings& settings);
    const velor::shell::GeneralSettings& settings() const { return m_settings; }

    // ShellScreen
    bool HandleScreenCommand(velor::shell::ScreenCommand command) override;
    void ScreenShown(bool focus) override;

    // ---- state ----
    int CardSearchField = 2;
    int MovementSearchField = 2;
    bool ReturnToQuickSearch = false;
    QPointer<QWidget> ChartFrame;
    velor::accounts::SearchSlots SearchCriteria;

    // ---- card view ----
    QWidget* CK_Panel = nullptr;
    velor::widgets::ImageButton* CK_Button1 = nullptr;
    velor::widgets::ImageButton* CK_Button2 = nullptr;
    velor::widgets::ImageButton* CK_Button3 = nullptr;
    velor::widgets::SearchEdit* CK_Edit1 = nullptr;
    QComboBox* CK_ComboBox1 = nullptr;
    QComboBox* CK_ComboBox2 = nullptr;
    velor::widgets::FlatButton* CK_DButton1 = nullptr;
    velor::widgets::FlatButton* CK_DButton2 = nullptr;
    QWidget* CK_GrigPanel = nullptr;
    velor::widgets::DBGrid* CK_DBGrid = nullptr;
    QMenu* CK_PopupMenu1 = nullptr;
    QMenu* CK_PopupMenu2 = nullptr;
    QLabel* CK_LabelKayit = nullptr;
    velor::widgets::Button* CK_Button4 = nullptr;
    velor::widgets::Button* CK_Button5 = nullptr;
    velor::widgets::Button* CK_Button6 = nullptr;
    velor::widgets::Button* CK_Button7 = nullptr;
    velor::widgets::Button* CK_Button8 = nullptr;
    velor::widgets::LoadingPicture* CK_Loading = nullptr;

    // ---- movements view ----
    QWidget* CH_Panel = nullptr;
    velor::widgets::ImageButton* CH_SButton0 = nullptr;
    QLabel* CH_LabelUnvan = nullptr;
    QLabel* CH_LabelBakiye = nullptr;
    velor::widgets::ImageButton* CH_Button1 = nullptr;
    velor::widgets::ImageButton* CH_Button2 = nullptr;
    velor::widgets::ImageButton* CH_Button3 = nullptr;
    velor::widgets::SearchEdit* CH_Edit1 = nullptr;
    QComboBox* CH_ComboBox1 = nullptr;
    QComboBox* CH_ComboBox2 = nullptr;
    velor::widgets::FlatButton* CH_DButton1 = nullptr;
    velor::widgets::FlatButton* CH_DButton2 = nullptr;
    QWidget* CH_GrigPanel = nullptr;
    velor::widgets::DBGrid* CH_DBGrid = nullptr;
    QWidget* CH_PanelGrafik = nullptr;
    QWidget* CH_PanelHatirlatma = nullptr;
    velor::widgets::FlatButton* CH_ButtonHatirlatma = nullptr;
    QWidget* CH_PanelPasif = nullptr;
    velor::widgets::FlatButton* CH_ButtonPasif = nullptr;
    velor::accounts::TotalsStrip* CH_PanelTotal = nullptr;
    QFrame* CH_TotalDivider = nullptr;
    QMenu* CH_PopupMenu1 = nullptr;
    QMenu* CH_PopupMenu2 = nullptr;
    QLabel* CH_LabelKayit = nullptr;
    velor::widgets::Button* CH_Button4 = nullptr;
    velor::widgets::Button* CH_Button5 = nullptr;
    velor::widgets::Button* CH_Button6 = nullptr;
    velor::widgets::ImageButton* CH_Button7 = nullptr;
    velor::widgets::Button* CH_Button10 = nullptr;
    velor::widgets::ImageButton* CH_Button8 = nullptr;
    velor::widgets::ImageButton* CH_Button9 = nullptr;
    velor::widgets::LoadingPicture* CH_Loading = nullptr;

    // The detailed searches, made on first use.
    Tfrm_CariKartAra* cardSearchWindow();
    Tfrm_CariAra* movementSearchWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCardView();
    void buildMovementsView();
    void buildCardMenus();
    void buildMovementMenus();
    void setupCardGrid();
    void setupMovementGrid();
    void FrameResize();
    void fillCategories();
    void selectDefaultCategory();
    void resetQuickCardControls();
    void resetQuickMovementControls();
    void updateCardMenu();
    void updateMovementMenu();
    bool cardViewKey(QObject* watched, QKeyEvent* event);
    bool movementViewKey(QObject* watched, QKeyEvent* event);
    void quickCardEnter();
    void fitTitleLabel();
    void correctCardTotals(velor::Amount debit, velor::Amount credit);
    void addCarryOverRow(const QDate& start);
    void removeCarryOverRow();
    void showMovementCounts();
    void markCard(int colour);
    void markMovement(int colour);
    void toggleChart();
    void refuseOrDelete(const QString& kind);
    void editMovement(bool copy);
    void setCardFlag(int cardId, int field, int value);
    void editCard(int cardId, const std::function<void(velor::table::RecordTable&)>& change);
    velor::table::RecordId cardRecord(int cardId) const;
    QString cardCurrency() const;
    int currentCardId() const;
    bool carriedOver();

    velor::shell::GeneralSettings m_settings;
    QString m_settingsFolder;
    velor::accounts::QuickSearch* m_cardSearch = nullptr;     // child
    velor::accounts::QuickSearch* m_movementSearch = nullptr; // child
    QActionGroup* m_cardFieldGroup = nullptr;
    QActionGroup* m_movementFieldGroup = nullptr;
    QList<QAction*> m_cardItemsNeedingCard;
    QList<QAction*> m_movementItemsNeedingRow;
    QList<QAction*> m_movementItemsNeedingMovement;
    Tfrm_CariKartAra* m_cardSearchWindow = nullptr; // child
    Tfrm_CariAra* m_movementSearchWindow = nullptr; // child
    bool m_cardDetailed = false;
    bool m_movementDetailed = false;
    QMenu* m_addMenu = nullptr;
};
