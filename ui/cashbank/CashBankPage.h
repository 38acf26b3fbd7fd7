#pragma once

#include "ui/cashbank/CashBankSide.h"
#include "ui/lists/CardMovementsPage.h"
#include "ui/lists/ListPanel.h"

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class Tfrm_CMenu;

namespace velor::widgets {
class Button;
class ImageButton;
} // namespace velor::widgets

namespace velor::lists {
class BalanceLabel;
class TotalsStrip;
} // namespace velor::lists

namespace velor::cashbank {

class CashBankPage;

// The movement search ends with this result when its dates changed: the page loads again.
inline constexpr int DatesChanged = 2;

// The windows a page opens; each screen names its own classes (WindowsOf below).
struct PageWindows {
    // Card editor: mode "E" new, "D" the current card.
    std::function<void(CashBankPage* page, const QString& mode)> openCard;
    // Entry window 1 (general) or 2 (against an account); mode "E", "D" or "C" (copy).
    std::function<void(CashBankPage* page, int window, const QString& kind, const QString& mode)>
        openEntry;
    std::function<QDialog*(CashBankPage* page)> makeCardSearch;
    std::function<QDialog*(CashBankPage* page)> makeMovementSearch;
    std::function<Tfrm_CMenu*(QWidget* parent)> makeAddMenu;
};

// The cash-box and bank page: the card list and the movements of one card over a period, two
// list panels of the shared library. What differs between the two screens is their Side.
class CashBankPage : public velor::lists::CardMovementsPage {
    Q_OBJECT
public:
    CashBankPage(const Side& side, PageWindows windows, QWidget* parent,
                 const velor::shell::GeneralSettings& settings, const QString& settingsFolder);
    ~CashBankPage() override;

    const Side& side() const { return m_side; }

    // ---- card list ----
    void FilterCards();
    void SelectCardSearchField(int tag);
    void OpenCardSearch();
    void EndCardSearch();
    void RefreshCards();
    void SortCards(const QString& field);
    void OpenCurrentMovements();
    bool cardIsCurrent() const;
    int currentCardId() const;

    // ---- movements ----
    void OpenMovements();
    void LoadMovements(bool reload, bool refreshCardTotals);
    void ShowTotals(const QString& currency, velor::Amount expense, velor::Amount income);
    void OpenMovementEntry(const QString& kind);
    void SelectMovementSearchField(int tag);
    void OpenMovementSearch();
    void EndMovementSearch();
    bool movementIsCurrent() const;
    // A movement search ended with `result` (QDialog::Accepted or DatesChanged).
    void MovementSearchDone(int result);

    // MovementPage
    void RefreshMovements(int movementId) override;
    void RefreshAccountHeader() override;
    void UpdateReminderBanner(int) override {}
    void HideChart() override;
    // "İstatistik": the balance chart in a third of the grid panel, or away again.
    void ToggleChart();
    void SetCardNoteMark(bool marked) override;
    void UpdateCardCounts() override;

    void ApplySettings(const velor::shell::GeneralSettings& settings) override;

    // ---- state ----
    int CardSearchField = 2;
    int MovementSearchField = 2;
    SearchSlots SearchCriteria;
    QDate RangeStart; // null: the recent movements are loaded
    velor::data::AmountPair OpeningTotals;

    // ---- controls beyond the panels' own (object names carry the side's prefixes) ----
    velor::lists::CardButtons CardButtons;               // _Button4 to _Button8 of the card list
    velor::widgets::ImageButton* BackArrow = nullptr;    // _SButton0
    QLabel* HeaderName = nullptr;                        // _LabelKasa / _LabelBanka
    QLabel* HeaderCode = nullptr;                        // _LabelKod
    velor::lists::BalanceLabel* HeaderBalance = nullptr; // _LabelBakiye
    QWidget* ChartPanel = nullptr;                       // _PanelGrafik
    velor::lists::TotalsStrip* TotalStrip = nullptr;     // _PanelTotal
    QFrame* TotalDivider = nullptr;
    velor::widgets::Button* MovementAdd = nullptr;     // _Button4
    velor::widgets::Button* MovementChange = nullptr;  // _Button5
    velor::widgets::Button* MovementDelete = nullptr;  // _Button6
    velor::widgets::Button* MovementTotal = nullptr;   // _Button7
    velor::widgets::ImageButton* CardNotes = nullptr;  // _Button8
    velor::widgets::ImageButton* Statistics = nullptr; // _Button9
    velor::widgets::Button* Back = nullptr;            // _Button10

    Tfrm_CMenu* addMenu() const { return m_addMenu; }
    QDialog* cardSearchWindow();
    QDialog* movementSearchWindow();

protected:
    QString newMovementCommand(int key) const override;
    bool movementSelected() const override;
    void movementsShownChanged(bool shown) override;
    void frameResized() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareCardCommands();
    void declareMovementCommands();
    void buildCardView();
    void buildMovementsView();
    void setupCardGrid();
    void setupMovementGrid();
    void openAddMenu(QChar mode);
    void editMovement(bool copy);
    void fitNameLabel();
    void showCardBalance();
    void writeCardTotals(const velor::data::AmountPair& totals);
    bool loadRecent();
    bool loadRange(const QDate& first, const QDate& last, bool refreshCardTotals);
    void finishLoading();
    void applyMovementFilter();
    void showMovementCounts();
    void addCarryOverRow();
    QString cardCurrency() const;
    char16_t currentKind() const;

    const Side& m_side;
    PageWindows m_windows;
    Tfrm_CMenu* m_addMenu = nullptr;    // child
    QPointer<QDialog> m_cardSearch;     // child
    QPointer<QDialog> m_movementSearch; // child
};

// The windows of a screen, from its classes. Each window is made on first use and kept.
template <class Card, class General, class Account, class CardSearch, class MovementSearch,
          class Menu>
PageWindows WindowsOf() {
    PageWindows w;
    w.openCard = [](CashBankPage* page, const QString& mode) {
        static QPointer<Card> window;
        if (!window)
            window = new Card(page->window()); // owned by the main window
        window->Open(page, mode);
    };
    w.openEntry = [](CashBankPage* page, int which, const QString& kind, const QString& mode) {
        static QPointer<General> general;
        static QPointer<Account> account;
        if (which == 1) {
            if (!general)
                general = new General(page->window());
            general->Open(page, kind, mode);
        } else if (which == 2) {
            if (!account)
                account = new Account(page->window());
            account->Open(page, kind, mode);
        }
    };
    w.makeCardSearch = [](CashBankPage* page) -> QDialog* {
        return new CardSearch(page);
    };
    w.makeMovementSearch = [](CashBankPage* page) -> QDialog* {
        return new MovementSearch(page);
    };
    w.makeAddMenu = [](QWidget* parent) -> Tfrm_CMenu* {
        return new Menu(parent);
    };
    return w;
}

} // namespace velor::cashbank
