// The cash-box and bank page: construction, the card list and the page's keys.

#include "ui/cashbank/CashBankPage.h"

#include "printing/Print.h"

#include "ui/accounts/Notes.h"
#include "ui/cashbank/CashBankFilter.h"
#include "ui/lists/AddMenu.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/reports/Total.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"
#include "ui/shell/Theme.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace velor::cashbank {

using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridColumn;
namespace lists = velor::lists;

// Order matters here: commands are declared before the views are built, because buildCardView
// binds buttons and menu entries to commands by name. The panels are handed over only once both
// exist, and the first FilterCards call applies the default quick-search state.
CashBankPage::CashBankPage(const Side& side, PageWindows windows, QWidget* parent,
                           const velor::shell::GeneralSettings& settings,
                           const QString& settingsFolder)
    : CardMovementsPage(parent, settings, settingsFolder)
    , m_side(side)
    , m_windows(std::move(windows)) {
    setObjectName(side.frameName);
    // Card commands are named "P" plus the card prefix and movement commands "P" plus the movement
    // prefix, for example "PKK" and "PKH" on the cash side. declareCardCommands and buildCardView
    // rebuild the same prefix, so their lookups by name match.
    setCommandPrefixes(QStringLiteral("P") + side.cardPrefix,
                       QStringLiteral("P") + side.movementPrefix);
    declareCardCommands();
    declareMovementCommands();
    buildCardView();
    buildMovementsView();
    setPanels(m_cards, m_movements);
    // The reset puts the search field back to tag 2, the third search field, and every filter
    // combo back to its first entry.
    m_cards->resetQuickControls([this] {
        SelectCardSearchField(2);
        for (QComboBox* box : m_cards->Filters)
            box->setCurrentIndex(0);
    });
    FilterCards();
}

CashBankPage::~CashBankPage() = default;

// ---------------------------------------------------------------- building

void CashBankPage::declareCardCommands() {
    using lists::MakeCommand;
    using QKS = QKeySequence;
    const QString p = QStringLiteral("P") + m_side.cardPrefix;
    // Captions read as the side word plus " Kart " plus the action, so the cash side shows "Kasa
    // Kart Ekle".
    const QString kart = m_side.word + QStringLiteral(" Kart ");
    // This predicate makes a command depend on a current card with a positive id. The "Ekle"
    // command passes an empty predicate instead, so adding does not depend on a selected card.
    auto card = [this] {
        return cardIsCurrent();
    };
    // Editor mode "E" opens a new card and "D" opens the current one. Deleting goes through the
    // side's own deleteCard kind.
    m_cardCommands->add({
        MakeCommand(p + QStringLiteral("Hareketler"), QStringLiteral("Hesap Hareketleri"),
                    {QKS(Qt::Key_Enter)}, card, [this] { OpenCurrentMovements(); }),
        MakeCommand(p + QStringLiteral("Notlar"), QStringLiteral("Notlar"),
                    {QKS(Qt::CTRL | Qt::Key_N)}, card,
                    [this] { OpenNotes(this, currentCardId(), m_side.noteKind); }),
        MakeCommand(p + QStringLiteral("Ekle"), kart + QStringLiteral("Ekle"),
                    {QKS(Qt::CTRL | Qt::Key_E)}, {},
                    [this] { m_windows.openCard(this, QStringLiteral("E")); }),
        MakeCommand(p + QStringLiteral("Degistir"), kart + QStringLiteral("Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, card,
                    [this] { m_windows.openCard(this, QStringLiteral("D")); }),
        MakeCommand(p + QStringLiteral("Sil"), kart + QStringLiteral("Sil"),
                    {QKS(Qt::CTRL | Qt::Key_S)}, card,
                    [this] { DeleteCurrentRecord(this, m_side.deleteCard); }),
    });
}

void CashBankPage::buildCardView() {
    using namespace velor::widgets;
    // The panel takes the side's card list description, which supplies the columns, search fields
    // and filters, and shares m_cardCommands with the card commands declared earlier.
    m_cards = new lists::ListPanel(m_side.cardList(), m_cardCommands, this);
    m_cards->addHeading(m_side.heading);
    CardButtons = m_cards->addCardButtons();

    lists::ListActions actions;
    actions.refresh = [this] {
        RefreshCards();
    };
    actions.quickSearch = [this] {
        m_cards->focusQuickSearch();
    };
    actions.detailedSearch = [this] {
        OpenCardSearch();
    };
    actions.print = [this] {
        OpenPrint(this, m_side.printCards, m_cards->Grid);
    };
    actions.total = [this] {
        OpenTotals(this, m_side.totalCards, m_cards->Grid);
    };
    actions.hasRow = [this] {
        return cardIsCurrent();
    };
    // Marking is allowed under the same condition as having a row.
    actions.canMark = actions.hasRow;
    // The colour reaches the side's markCard member of DM only when a card is current. The grid
    // gets focus first.
    actions.mark = [this](int colour) {
        if (!cardIsCurrent())
            return;
        m_cards->Grid->setFocus();
        (DM->*m_side.markCard)(colour);
    };
    const QString c = QStringLiteral("P") + m_side.cardPrefix;
    m_cards->addListCommands(c, actions);
    // fillMenu runs after addListCommands, so the list commands registered there can be placed in
    // the menu next to the five commands declared in declareCardCommands.
    m_cardCommands->fillMenu(
        m_cards->Menu, {c + "Hareketler", "-", c + "Notlar", "-", c + "Yenile", c + "HizliAra",
                        c + "DetayliAra", "-", c + "Ekle", c + "Degistir", c + "Sil", "-",
                        c + "ListeyiTopla", c + "ListeyiYazdir", c + "Ayrintilar", c + "isaretle"});
    m_cardCommands->bind(m_cards->PrintButton, c + "ListeyiYazdir");
    m_cardCommands->bind(CardButtons.add, c + "Ekle");
    m_cardCommands->bind(CardButtons.change, c + "Degistir");
    m_cardCommands->bind(CardButtons.remove, c + "Sil");
    m_cardCommands->bind(CardButtons.total, c + "ListeyiTopla");
    m_cardCommands->bind(CardButtons.movements, c + "Hareketler");
    // This refresh runs after every binding, so the menu and buttons start in the enabled state
    // that matches the current card.
    m_cardCommands->refresh();

    connect(m_cards, &lists::ListPanel::filterRequested, this, &CashBankPage::FilterCards);
    connect(m_cards, &lists::ListPanel::detailedSearchRequested, this,
            &CashBankPage::OpenCardSearch);
    connect(m_cards, &lists::ListPanel::endDetailedRequested, this, &CashBankPage::EndCardSearch);
    // Entering a search opens the movements of the card that the search landed on.
    connect(m_cards, &lists::ListPanel::searchEntered, this, &CashBankPage::OpenCurrentMovements);
    setupCardGrid();
}

void CashBankPage::setupCardGrid() {
    velor::widgets::DBGrid* grid = m_cards->Grid;
    // Only sides with a grid hint set one. makeBank clears the hint, so only the cash grid gets a
    // title hint.
    if (!m_side.cardGridHint.isEmpty())
        grid->setTitleHint(m_side.cardGridHint);
    connect(grid, &velor::widgets::DBGrid::titleClicked, this,
            [this](int, const QString& field) { SortCards(field); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { OpenCurrentMovements(); });

    const Side& s = m_side;
    // The formatter captures the Side by reference, so that Side must outlive the grid. The KOD
    // text turns red when the card's durum is 0, and BAKIYE is coloured by the sign of the
    // balance.
    m_cards->setRecordFormat([&s](RecordId rec, const GridColumn& c, QStyleOptionViewItem& o) {
        const auto& t = s.cardTable();
        if (c.field == u"KOD" && t.integer(rec, s.card.durum) == 0)
            o.palette.setColor(QPalette::Text, velor::shell::ThemeColours().redText);
        else if (c.field == u"BAKIYE")
            lists::ColourBySign(o, t.amount(rec, s.card.bakiye));
    });
    // KOD gets a red state bar when durum is 0 and a green one otherwise. The name column gets the
    // bar colour taken from renk and a note image when the note field is 1.
    m_cards->setRecordPainter(s.card.id, [&s](QPainter& p, const QRect& rect, RecordId rec,
                                              const GridColumn& c) {
        const auto& t = s.cardTable();
        const auto& colours = velor::shell::ThemeColours();
        if (c.field == u"KOD") {
            lists::DrawStateBar(
                p, rect, t.integer(rec, s.card.durum) == 0 ? colours.markRed : colours.markGreen);
        } else if (c.field == s.nameField) {
            lists::DrawStateBar(p, rect, colours.mark(t.integer(rec, s.card.renk)));
            lists::DrawStateImages(p, rect, t.integer(rec, s.card.note) == 1, false);
        }
    });
}

// ---------------------------------------------------------------- card list

int CashBankPage::currentCardId() const {
    const auto& t = m_side.cardTable();
    const RecordId rec = t.currentRecord();
    // With no current record the id is 0. cardIsCurrent then reads this as "no card", as it does
    // for any id of 0 or below.
    return rec == NoRecord ? 0 : t.integer(rec, m_side.card.id);
}

bool CashBankPage::cardIsCurrent() const {
    return currentCardId() > 0;
}

void CashBankPage::FilterCards() {
    auto& t = m_side.cardTable();
    // A FTSArama setting of 1 turns on starts-with matching, in both quick and detailed filters.
    const bool startsWith = m_settings.FTSArama == 1;
    QString condition;
    if (!m_cards->isDetailed()) {
        // When the panel reports a pending skip, it is consumed and the existing filter stays as
        // it is.
        if (m_cards->takeSkip())
            return;
        CardQuickSearch s;
        s.text = m_cards->Edit->text();
        s.placeholder = m_cards->placeholder();
        s.field = CardSearchField;
        // Filters[0] carries the status index and Filters[1] the balance index, in the order the
        // two combos are described in Side::cardList.
        s.status = m_cards->Filters[0]->currentIndex();
        s.balance = m_cards->Filters[1]->currentIndex();
        s.startsWith = startsWith;
        condition = QuickCardFilter(m_side, s);
    } else {
        condition = DetailedCardFilter(m_side, SearchCriteria, startsWith);
    }
    // The filter is made case-insensitive before the condition is set and then switched on. The
    // counts shown afterwards reflect the filtered rows.
    t.setFilterCaseInsensitive(true);
    t.setFilter(condition);
    t.setFiltered(true);
    m_cards->showDetailedCount(t.rowCount());
    UpdateCardCounts();
}

void CashBankPage::UpdateCardCounts() {
    // Shows the filtered row count next to the total that DM holds in the side's cardCount member.
    m_cards->showCounts(m_side.cardTable().rowCount(), DM->*m_side.cardCount);
}

void CashBankPage::SelectCardSearchField(int tag) {
    // Only tags 0 to 2 are accepted, one per search field in the card list. Any other value
    // changes nothing.
    if (tag < 0 || tag > 2)
        return;
    CardSearchField = tag;
    m_cards->selectSearchField(tag);
}

QDialog* CashBankPage::cardSearchWindow() {
    // The dialog is created on first use with this page as its parent. Because m_cardSearch is a
    // QPointer, a deleted dialog reads as null here and is created again on the next call.
    if (!m_cardSearch)
        m_cardSearch = m_windows.makeCardSearch(this); // child
    return m_cardSearch;
}

QDialog* CashBankPage::movementSearchWindow() {
    if (!m_movementSearch)
        m_movementSearch = m_windows.makeMovementSearch(this); // child
    return m_movementSearch;
}

void CashBankPage::OpenCardSearch() {
    m_cards->runDetailedSearch(cardSearchWindow());
}

void CashBankPage::EndCardSearch() {
    // Only the first slots.cardEnd() criteria are cleared: 3 on the cash side and 5 on the bank
    // side if cardEnd returns the slot count.
    for (int i = 0; i < m_side.slots.cardEnd(); ++i)
        SearchCriteria[std::size_t(i)].clear();
    m_cards->endDetailedSearch([this] {
        for (QComboBox* box : m_cards->Filters)
            box->setCurrentIndex(0);
    });
}

void CashBankPage::RefreshCards() {
    auto& t = m_side.cardTable();
    // The page stays disabled while the cards load, and the panel shows its loading state.
    setEnabled(false);
    m_cards->setLoading(true, -10);
    // RunGuarded reports whether the side's loadCards call succeeded.
    const bool ok = velor::shell::RunGuarded("the cash or bank cards",
                                             [this] { return (DM->*m_side.loadCards)(); });
    setEnabled(true);
    m_cards->setLoading(false);
    // On failure the table moves to its first record and the counts are refreshed. A message is
    // shown and no filter is applied.
    if (!ok) {
        t.first();
        UpdateCardCounts();
        ShowMsg(m_side.listFailure(QStringLiteral("Kart")),
                m_side.listFailureTitle(QStringLiteral("Kart")), this, 1);
        return;
    }
    FilterCards();
    m_cards->Grid->setFocus();
}

void CashBankPage::SortCards(const QString& field) {
    lists::SortByTitle(m_side.cardTable(), field);
}

void CashBankPage::OpenCurrentMovements() {
    if (!cardIsCurrent()) {
        m_cards->Grid->setFocus();
        return;
    }
    // Records whether the quick search had focus when the movements were opened.
    ReturnToQuickSearch = m_cards->Edit->hasFocus();
    OpenMovements();
}

// ---------------------------------------------------------------- settings and keys

void CashBankPage::ApplySettings(const velor::shell::GeneralSettings& s) {
    // The old settings are kept so that only the values that actually changed trigger work.
    const velor::shell::GeneralSettings old = m_settings;
    m_settings = s;
    // A change to starts-with matching re-filters the card list, and also reloads the movements
    // when they are on screen.
    if (s.FTSArama != old.FTSArama) {
        FilterCards();
        if (movementsShown())
            LoadMovements(false, false);
    }
    if (s.AltToplam != old.AltToplam && movementsShown())
        ApplyTotalsSetting();
}

QString CashBankPage::newMovementCommand(int key) const {
    // The key indexes addKinds without a bounds check, and both sides define four entries, so the
    // key must be 0 to 3. For example, key 1 on the bank side gives "AddUV".
    return QStringLiteral("Add") + m_side.addKinds[std::size_t(key)];
}

bool CashBankPage::movementSelected() const {
    return movementIsCurrent();
}

void CashBankPage::movementsShownChanged(bool shown) {
    Q_UNUSED(shown);
}

void CashBankPage::frameResized() {
    if (!movementsShown())
        return;
    fitNameLabel();
    // The chart takes a third of the grid panel's height, so a 600-pixel panel gives a 200-pixel
    // chart.
    if (ChartPanel->isVisible())
        ChartPanel->setFixedHeight(m_movements->GridPanel->height() / 3);
}

bool CashBankPage::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on the header name runs the card-information movement command, such as
    // "PKHKartBilgileri". Returning true consumes the event.
    if (watched == HeaderName && event->type() == QEvent::MouseButtonRelease) {
        m_movementCommands->run(QStringLiteral("P") + m_side.movementPrefix +
                                QStringLiteral("KartBilgileri"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velor::cashbank
