#pragma once

#include "ui/accounts/CariFilter.h"
#include "ui/lists/CardMovementsPage.h"

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QFrame;
class Tfrm_CMenu;
class Tfrm_CariKartAra;
class Tfrm_CariAra;

namespace velor::widgets {
class DBGrid;
class FlatButton;
class ImageButton;
class Button;
class LoadingPicture;
class SearchEdit;
} // namespace velor::widgets

namespace velor::lists {
class CommandTable;
class ListPanel;
class TotalsStrip;
class BalanceLabel;
} // namespace velor::lists

// Makes Tfrm_Cari the main window's first screen.
void RegisterCariScreen();

// The reminder windows the account page opens, given by the reminder screens when they are part
// of the program; until then "Hatırlatmalar" stays unavailable on both lists.
struct CariReminderWindows {
    // The reminders of the current card, read-only ("Hatırlatmalar" of the card list).
    std::function<void(QWidget* page)> cardReminders;
    // The reminders of the account whose movements show, to work on.
    std::function<void(QWidget* page, int cardId)> accountReminders;
};
void SetCariReminderWindows(CariReminderWindows windows);
const CariReminderWindows& CariReminders();

// The "Cari" page: the card list (CK_Panel) and the movements of one account (CH_Panel), two
// list panels of the shared library. The page declares their columns, filters and commands
// and keeps what is its own: the account's header, balances and reminder banner.
class Tfrm_Cari final : public velor::lists::CardMovementsPage {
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
    // Every card the settings allow: the quick search, both boxes and the detailed search
    // cleared, the list filtered again.
    void ShowAllCards();
    void SortCards(const QString& field);
    void OpenCurrentMovements();
    bool cardIsCurrent() const;
    // The quick searches of the card list: their slice size and counts.
    velor::accounts::CardSearchRun& cardSearches() { return m_cardSearches; }

    // ---- movements ----
    void OpenAccountMovements(int cardId);
    void UpdateCardReminderFlag(int cardId, bool relocate);
    void ApplyMovementFilter();
    void ShowTotals(const QString& currency, velor::Amount credit, velor::Amount debit);
    void OpenMovementEntry(const QString& kind);
    void SelectMovementSearchField(int tag);
    void OpenMovementSearch();
    void EndMovementSearch();
    void QuickSearchMovements();
    void ReloadMovements();
    bool movementIsCurrent() const;

    // MovementPage: what the entry, card and notes windows refresh after a save.
    void RefreshMovements(int movementId) override;
    void RefreshAccountHeader() override;
    void UpdateReminderBanner(int cardId) override;
    void HideChart() override;
    // "İstatistik": the balance chart in a third of the grid panel, or away again.
    void ToggleChart();
    void SetCardNoteMark(bool marked) override;
    void UpdateCardCounts() override;

    void ApplySettings(const velor::shell::GeneralSettings& settings) override;

    Tfrm_CMenu* addMenu() const { return m_addMenu; }

    // ---- state ----
    int CardSearchField = 2;
    int MovementSearchField = 2;
    QPointer<QWidget> ChartFrame;
    velor::accounts::SearchSlots SearchCriteria;

    // ---- card view (controls of the card list panel) ----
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

    // ---- movements view (controls of the movement list panel) ----
    QWidget* CH_Panel = nullptr;
    velor::widgets::ImageButton* CH_SButton0 = nullptr;
    QLabel* CH_LabelUnvan = nullptr;
    velor::lists::BalanceLabel* CH_LabelBakiye = nullptr;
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
    velor::lists::TotalsStrip* CH_PanelTotal = nullptr;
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
    QString newMovementCommand(int key) const override;
    bool movementSelected() const override;
    void movementsShownChanged(bool shown) override;
    void frameResized() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCardView();
    void buildMovementsView();
    void declareCardCommands();
    void declareMovementCommands();
    // Points the page's control names at a list panel's controls.
    static void takeControls(velor::lists::ListPanel* panel, velor::widgets::ImageButton*& detail,
                             velor::widgets::ImageButton*& print,
                             velor::widgets::ImageButton*& menu, velor::widgets::SearchEdit*& edit,
                             QComboBox*& firstFilter, QComboBox*& secondFilter,
                             velor::widgets::FlatButton*& banner,
                             velor::widgets::FlatButton*& endDetailed, QWidget*& gridPanel,
                             velor::widgets::DBGrid*& grid, QMenu*& fieldMenu, QMenu*& contextMenu,
                             QLabel*& counts, velor::widgets::LoadingPicture*& loading);
    void setupCardGrid();
    void setupMovementGrid();
    void selectDefaultCategory();
    void selectSearchField(velor::lists::ListPanel* panel, int& field, int placeholderSlot,
                           int tag);
    // Type and period back to "Tümü".
    std::function<void()> resetMovementFilters();
    void quickCardEnter();
    void openAddMenu(QChar mode);
    void openCardEditor(int cardId, bool withTypedText);
    void fitTitleLabel();
    void showCardBalance();
    void correctCardTotals(velor::Amount debit, velor::Amount credit);
    void showMovementCounts();
    void markCard(int colour);
    void markMovement(int colour);
    void editMovement(bool copy);
    void setCardFlag(int cardId, int field, int value);
    velor::table::RecordId cardRecord(int cardId) const;
    QString cardCurrency() const;
    int currentCardId() const;
    void showCardFilterCounts();
    // The quick searches typed so far, so that each keystroke reuses what they found.
    velor::accounts::CardSearchRun m_cardSearches;

    Tfrm_CariKartAra* m_cardSearchWindow = nullptr; // child
    Tfrm_CariAra* m_movementSearchWindow = nullptr; // child
    Tfrm_CMenu* m_addMenu = nullptr;                // child
};
