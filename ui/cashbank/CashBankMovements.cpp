// The cash-box and bank page: the movements of one card over a period.

#include "ui/cashbank/CashBankPage.h"

#include "printing/Print.h"

#include "ui/accounts/CariFilter.h"
#include "ui/accounts/Notes.h"
#include "ui/cashbank/CashBankFilter.h"
#include "ui/lists/AddMenu.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/reports/Grafik.h"
#include "ui/reports/Total.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Theme.h"

#include "core/CommonUtils.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace velor::cashbank {

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridColumn;
namespace lists = velor::lists;
namespace M = velor::data::fld::KasaBanka;

namespace {

// Formats the count with the "##,##0" grouping picture and appends " Kayıt".
QString movementCount(int count) {
    return velor::widgets::FormatCount(QStringLiteral("##,##0"), count) + QStringLiteral(" Kayıt");
}

} // namespace

// Registers the movement view's commands under names that begin with "P" plus the side's movement
// prefix; the menu, the keys and the buttons wired in buildMovementsView reach them by these
// names. The commands given the movement predicate apply only while a real movement row, not the
// carry-over row, is current.
void CashBankPage::declareMovementCommands() {
    using lists::MakeCommand;
    using QKS = QKeySequence;
    const QString p = QStringLiteral("P") + m_side.movementPrefix;
    auto movement = [this] {
        return movementIsCurrent();
    };
    m_movementCommands->add({
        MakeCommand(p + QStringLiteral("Geri"), QStringLiteral("Geri"), {QKS(Qt::Key_Backspace)},
                    {}, [this] { LeaveMovements(); }),
        MakeCommand(p + QStringLiteral("KartBilgileri"), QStringLiteral("Kart Bilgileri"),
                    {QKS(Qt::CTRL | Qt::Key_K)}, {},
                    [this] {
                        auto& cards = m_side.cardTable();
                        // The card table's current row may have moved since the movements were
                        // opened, so the open card is located by its ID before its window opens in
                        // "D" mode.
                        if (cards.locate(QStringLiteral("ID"), m_side.openCardId()))
                            m_windows.openCard(this, QStringLiteral("D"));
                    }),
        MakeCommand(p + QStringLiteral("Istatistik"), QStringLiteral("İstatistik"),
                    {QKS(Qt::CTRL | Qt::Key_I)}, {}, [this] { ToggleChart(); }),
        MakeCommand(p + QStringLiteral("Ekle"), QStringLiteral("Ekle"), {QKS(Qt::CTRL | Qt::Key_E)},
                    {}, [this] { openAddMenu(u'K'); }),
        MakeCommand(p + QStringLiteral("Degistir"), QStringLiteral("Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, movement, [this] { editMovement(false); }),
        MakeCommand(p + QStringLiteral("Sil"), QStringLiteral("Sil"), {QKS(Qt::CTRL | Qt::Key_S)},
                    movement, [this] { DeleteCurrentRecord(this, m_side.deleteMovement); }),
        MakeCommand(p + QStringLiteral("Kopyala"), QStringLiteral("Kopyala"),
                    {QKS(Qt::CTRL | Qt::Key_C)}, movement, [this] { editMovement(true); }),
        MakeCommand(p + QStringLiteral("Notlar"), QStringLiteral("Notlar"),
                    {QKS(Qt::CTRL | Qt::Key_N)}, movement,
                    [this] {
                        const auto& t = m_side.movementTable();
                        // A movement's notes are keyed by its ID with the kind "DH", while the
                        // card's own notes use the side's note kind.
                        OpenNotes(this, t.integer(t.currentRecord(), M::ID), QStringLiteral("DH"));
                    }),
        // Not in the menu: the buttons and keys that reach them.
        MakeCommand(QStringLiteral("CardNotes"), QStringLiteral("Notlar"), {}, {},
                    [this] { OpenNotes(this, m_side.openCardId(), m_side.noteKind); }),
    });
    // Adds one command per kind that the add menu offers, named "Add" plus the kind, which opens
    // that kind's entry window.
    for (const QString& kind : m_side.addKinds)
        m_movementCommands->add(MakeCommand(QStringLiteral("Add") + kind, kind, {}, {},
                                            [this, kind] { OpenMovementEntry(kind); }));
}

// Builds the movements panel around a ListPanel. The header labels go in its top row, a hidden
// chart panel in the grid area and the totals strip in its footer. The buttons and the menu are
// then bound by name to the commands already declared and to the list commands added here.
void CashBankPage::buildMovementsView() {
    using namespace velor::widgets;
    const QString p = m_side.movementPrefix;
    m_movements = new lists::ListPanel(m_side.movementList(), m_movementCommands, this);

    BackArrow =
        new ImageButton(QStringLiteral("back"), QStringLiteral("Geri ( Backspace )"), m_movements);
    BackArrow->setObjectName(p + QStringLiteral("_SButton0"));
    HeaderName = new QLabel(m_movements);
    HeaderName->setObjectName(p + QStringLiteral("_Label") + m_side.word);
    HeaderName->setCursor(Qt::PointingHandCursor);
    QFont tf = HeaderName->font();
    tf.setPointSizeF(tf.pointSizeF() + 4);
    tf.setBold(true);
    HeaderName->setFont(tf);
    // The page filters this label's events, and the pointing cursor marks the label as clickable.
    HeaderName->installEventFilter(this);
    HeaderCode = new QLabel(m_movements);
    HeaderCode->setObjectName(p + QStringLiteral("_LabelKod"));
    HeaderBalance = new lists::BalanceLabel(m_movements);
    HeaderBalance->setObjectName(p + QStringLiteral("_LabelBakiye"));
    HeaderBalance->setFont(tf);
    QHBoxLayout* top = m_movements->TopLayout;
    top->insertWidget(0, BackArrow);
    top->insertWidget(1, HeaderName);
    // Index 3 is left to the stretch that the top row already holds, which places the balance to
    // the right of it.
    top->insertWidget(2, HeaderCode);
    // After the stretch: the balance, 20 pixels before the buttons.
    top->insertWidget(4, HeaderBalance);
    top->insertSpacing(5, 20);

    ChartPanel = new QWidget(m_movements->GridPanel);
    ChartPanel->setObjectName(p + QStringLiteral("_PanelGrafik"));
    auto* chartLayout = new QVBoxLayout(ChartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // The panel starts hidden; ToggleChart fills it and shows it.
    ChartPanel->hide();
    m_movements->GridLayout->addWidget(ChartPanel);

    TotalStrip = new lists::TotalsStrip(QStringLiteral("Toplam Gelir : "),
                                        QStringLiteral("Toplam Gider : "), m_movements);
    TotalStrip->setObjectName(p + QStringLiteral("_PanelTotal"));
    TotalDivider = new QFrame(m_movements);
    TotalDivider->setFrameShape(QFrame::HLine);
    TotalDivider->hide();
    m_movements->FooterLayout->addWidget(TotalStrip);
    m_movements->FooterLayout->addWidget(TotalDivider);
    setTotals(TotalStrip, TotalDivider);

    MovementAdd =
        new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), m_movements);
    MovementChange =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), m_movements);
    MovementDelete =
        new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), m_movements);
    MovementTotal = new Button(QString(), QStringLiteral("Listeyi Topla ( Ctrl+T )"), m_movements);
    MovementTotal->setIcon(Picture(QStringLiteral("sum")));
    CardNotes = new ImageButton(QStringLiteral("notes"), QStringLiteral("Notlar"), m_movements);
    // The button is checkable so that its checked state can show the card's note mark through
    // SetCardNoteMark.
    CardNotes->setCheckable(true);
    Statistics = new ImageButton(QStringLiteral("chart"), QStringLiteral("İstatistik ( Ctrl+I )"),
                                 m_movements);
    Statistics->setCheckable(true);
    Back = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Backspace )"), m_movements);
    // The numbers 4 to 10 complete object names of the form prefix + "_Button4".
    const std::pair<QWidget*, int> named[] = {
        {MovementAdd, 4}, {MovementChange, 5}, {MovementDelete, 6}, {MovementTotal, 7},
        {CardNotes, 8},   {Statistics, 9},     {Back, 10}};
    for (const auto& [w, n] : named)
        w->setObjectName(p + QStringLiteral("_Button%1").arg(n));
    QHBoxLayout* bottom = m_movements->BottomLayout;
    for (QWidget* b : {static_cast<QWidget*>(MovementTotal), static_cast<QWidget*>(CardNotes),
                       static_cast<QWidget*>(Statistics)})
        bottom->addWidget(b);
    bottom->addSpacing(12);
    for (QWidget* b : {MovementAdd, MovementChange, MovementDelete, Back})
        bottom->addWidget(b);

    m_addMenu = m_windows.makeAddMenu(this);
    connect(m_addMenu, &Tfrm_CMenu::chosen, this, &CashBankPage::OpenMovementEntry);
    // Both the button and Ctrl+E open the add menu: the button passes mode 'M' and the command
    // passes 'K'.
    connect(MovementAdd, &QPushButton::clicked, this, [this] { openAddMenu(u'M'); });
    // The card's note flag draws the notes button, not the click that opens the notes.
    connect(CardNotes, &QAbstractButton::clicked, this,
            [this] { CardNotes->setChecked(!CardNotes->isChecked()); });

    lists::ListActions actions;
    // Refresh fetches the rows again and also rewrites the card's stored totals.
    actions.refresh = [this] {
        LoadMovements(true, true);
        m_movements->Grid->setFocus();
    };
    actions.quickSearch = [this] {
        m_movements->focusQuickSearch();
    };
    actions.detailedSearch = [this] {
        OpenMovementSearch();
    };
    actions.print = [this] {
        OpenPrint(this, m_side.printMovements, m_movements->Grid);
    };
    actions.total = [this] {
        OpenTotals(this, m_side.totalMovements, m_movements->Grid);
    };
    actions.hasRow = [this] {
        return movementIsCurrent();
    };
    // Marking needs the same real movement row that editing does.
    actions.canMark = actions.hasRow;
    actions.mark = [this](int colour) {
        if (!movementIsCurrent())
            return;
        m_movements->Grid->setFocus();
        (DM->*m_side.markMovement)(colour);
    };
    // c repeats the "P" + prefix naming of declareMovementCommands, so the menu entries and the
    // bindings reach those commands and the list commands added just above.
    const QString c = QStringLiteral("P") + p;
    m_movements->addListCommands(c, actions);
    m_movementCommands->fillMenu(
        m_movements->Menu,
        {c + "Geri", "-", c + "Yenile", c + "HizliAra", c + "DetayliAra", "-", c + "KartBilgileri",
         c + "Istatistik", "-", c + "Ekle", c + "Degistir", c + "Sil", c + "Kopyala", c + "Notlar",
         "-", c + "ListeyiTopla", c + "ListeyiYazdir", c + "Ayrintilar", c + "isaretle"});
    m_movementCommands->bind(m_movements->PrintButton, c + "ListeyiYazdir");
    m_movementCommands->bind(MovementChange, c + "Degistir");
    m_movementCommands->bind(MovementDelete, c + "Sil");
    m_movementCommands->bind(MovementTotal, c + "ListeyiTopla");
    m_movementCommands->bind(CardNotes, QStringLiteral("CardNotes"));
    m_movementCommands->bind(Statistics, c + "Istatistik");
    m_movementCommands->bind(Back, c + "Geri");
    m_movementCommands->bind(BackArrow, c + "Geri");
    m_movementCommands->refresh();

    connect(m_movements, &lists::ListPanel::filterRequested, this,
            [this] { LoadMovements(false, false); });
    connect(m_movements->Filters[1], &QComboBox::currentIndexChanged, this, [this] {
        // A new period is loaded; the kind box only filters what is loaded.
        if (m_movements->Filters[1]->isEnabled() && !m_movements->quickControlsQuiet()) {
            // A period change fetches the rows again but leaves the card's stored totals as they
            // are. It runs only while the box is enabled and the panel's quick controls are not
            // quiet.
            LoadMovements(true, false);
            m_movements->Grid->setFocus();
        }
    });
    connect(m_movements->Filters[0], &QComboBox::currentIndexChanged, this, [this] {
        // A kind change only returns the focus to the grid here.
        if (m_movements->Filters[0]->isEnabled() && !m_movements->quickControlsQuiet())
            m_movements->Grid->setFocus();
    });
    connect(m_movements, &lists::ListPanel::detailedSearchRequested, this,
            &CashBankPage::OpenMovementSearch);
    connect(m_movements, &lists::ListPanel::endDetailedRequested, this,
            &CashBankPage::EndMovementSearch);
    setupMovementGrid();
}

void CashBankPage::setupMovementGrid() {
    m_movements->Grid->horizontalHeader()->setSectionsClickable(false);
    // A double-click runs the Degistir command, so it obeys the same movement check and opens the
    // entry in change mode.
    connect(m_movements->Grid, &QAbstractItemView::doubleClicked, this, [this] {
        m_movementCommands->run(QStringLiteral("P") + m_side.movementPrefix +
                                QStringLiteral("Degistir"));
    });
    const Side& s = m_side;
    // The format gives carry-over rows (kind 'Z') the theme's carry-over background and shows
    // negative XTUTAR amounts in blue text.
    m_movements->setRecordFormat(
        [&s](RecordId rec, const GridColumn& c, QStyleOptionViewItem& option) {
            const auto& t = s.movementTable();
            if (lists::TypeOf(t, rec, M::TUR) == u'Z')
                option.backgroundBrush = velor::shell::ThemeColours().carryOverRow;
            if (c.field == u"XTUTAR" && t.amount(rec, M::XTUTAR) < Amount())
                option.palette.setColor(QPalette::Text, velor::shell::ThemeColours().blueText);
        });
    // Draws a bar in two columns. In TARIH it is green for income kinds and red for other known
    // kinds, with no bar for a kind the side does not know. In XACIKLAMA it takes the colour of
    // the row's RENK mark, and a note image is drawn when NOTE is 1.
    m_movements->setRecordPainter(
        M::ID, [&s](QPainter& p, const QRect& rect, RecordId rec, const GridColumn& c) {
            const auto& t = s.movementTable();
            const auto& colours = velor::shell::ThemeColours();
            if (c.field == u"TARIH") {
                if (const MovementKind* k = s.kind(QChar(lists::TypeOf(t, rec, M::TUR))))
                    lists::DrawStateBar(p, rect, k->income ? colours.markGreen : colours.markRed);
            } else if (c.field == u"XACIKLAMA") {
                lists::DrawStateBar(p, rect, colours.mark(t.integer(rec, M::RENK)));
                lists::DrawStateImages(p, rect, t.integer(rec, M::NOTE) == 1, false);
            }
        });
}

// ---------------------------------------------------------------- opening a card

QString CashBankPage::cardCurrency() const {
    // The open card's currency, or an empty text when no card is open.
    const RecordId rec = m_side.openCard();
    return rec == NoRecord ? QString() : m_side.cardTable().text(rec, m_side.card.pbirim);
}

char16_t CashBankPage::currentKind() const {
    const auto& t = m_side.movementTable();
    const RecordId rec = t.currentRecord();
    return rec == NoRecord ? 0 : lists::TypeOf(t, rec, M::TUR);
}

bool CashBankPage::movementIsCurrent() const {
    const auto& t = m_side.movementTable();
    const RecordId rec = t.currentRecord();
    // A row counts as a movement only when it has a positive ID and a kind other than 'Z', so the
    // commands never act on the added carry-over row.
    return rec != NoRecord && t.integer(rec, M::ID) > 0 && currentKind() != u'Z';
}

void CashBankPage::RefreshAccountHeader() {
    const RecordId rec = m_side.openCard();
    if (rec == NoRecord)
        return;
    const auto& cards = m_side.cardTable();
    const QString currency = cards.text(rec, m_side.card.pbirim);
    auto& t = m_side.movementTable();
    // The four amount columns show the card's currency after the number, as "##,##0.00 EUR" for a
    // card in EUR.
    for (const int f : {M::GELIR, M::GIDER, M::XTUTAR, M::XBAKIYE})
        t.setDisplayFormat(f, QStringLiteral("##,##0.00 ") + currency);
    HeaderName->setProperty("fullText", cards.text(rec, m_side.card.name));
    HeaderCode->setText(cards.text(rec, m_side.card.kod));
    showCardBalance();
    fitNameLabel();
}

void CashBankPage::showCardBalance() {
    const RecordId rec = m_side.openCard();
    if (rec == NoRecord)
        return;
    const auto& cards = m_side.cardTable();
    HeaderBalance->setBalance(cards.displayText(rec, m_side.card.bakiye),
                              cards.amount(rec, m_side.card.bakiye));
}

void CashBankPage::fitNameLabel() {
    const QString full = HeaderName->property("fullText").toString();
    // The room for the name runs from its left edge to 20 px before the balance, less the width of
    // the code label. For example, balance left 600, name left 40 and code width 80 leave 460 px
    // to fit the name into. At 40 px or less, the full name is set as it is.
    const int room = HeaderBalance->geometry().left() - 20 - HeaderName->geometry().left() -
                     HeaderCode->sizeHint().width();
    HeaderName->setText(room > 40 ? FitText(full, HeaderName, room) : full);
}

void CashBankPage::writeCardTotals(const velor::data::AmountPair& totals) {
    const RecordId rec = m_side.openCard();
    auto& cards = m_side.cardTable();
    if (rec == NoRecord)
        return;
    const CardFields& f = m_side.card;
    // Income, expense and a balance of income minus expense are written in one edit of the card
    // row; income 500 and expense 200 give a balance of 300.
    lists::EditRecord(cards, rec, [&](velor::table::RecordTable& t) {
        t.field(f.gelir).setAmount(totals.first);
        t.field(f.gider).setAmount(totals.second);
        t.field(f.bakiye).setAmount(totals.first - totals.second);
    });
    showCardBalance();
}

void CashBankPage::OpenMovements() {
    const RecordId rec = m_side.cardTable().currentRecord();
    if (rec == NoRecord)
        return;
    // The side's loaded ID on DM is set to the chosen card before the header and the load read the
    // open card.
    DM->*m_side.loadedId = currentCardId();
    RefreshAccountHeader();
    const auto& cards = m_side.cardTable();
    const CardFields& f = m_side.card;
    ShowTotals(cards.text(rec, f.pbirim), cards.amount(rec, f.gider), cards.amount(rec, f.gelir));

    // Opening a card resets the quick search to the description field (2) and both filter boxes to
    // their first entry. It also clears the movement slots of any detailed search, so each card
    // starts unfiltered.
    MovementSearchField = 2;
    m_movements->resetQuickControls([this] {
        m_movements->selectSearchField(2);
        for (QComboBox* box : m_movements->Filters)
            box->setCurrentIndex(0);
    });
    if (m_movements->isDetailed()) {
        m_movements->setDetailed(false);
        for (int i = m_side.slots.period(); i < m_side.slots.movementEnd(); ++i)
            SearchCriteria[std::size_t(i)].clear();
    }
    // The notes button is checked when the card's note field is not zero.
    SetCardNoteMark(cards.integer(rec, f.note) != 0);
    HideChart();

    // The page is disabled while loading, so no command can run against a table that is half
    // loaded.
    setEnabled(false);
    m_movements->setLoading(true, -10);
    ApplyTotalsSetting();
    showMovements(true);
    fitNameLabel();

    auto& t = m_side.movementTable();
    t.setFiltered(false);
    // The filter is cleared before loading, so the previous card's filter does not hide the new
    // card's rows.
    t.setFilter(QString());
    const int id = m_side.openCardId();
    if (!velor::shell::RunGuarded("the cash or bank movements",
                                  [this, id] { return (DM->*m_side.loadMovements)(id); })) {
        // After a failed load, the page is enabled again and the card list is shown in place of
        // the movements.
        ShowMsg(m_side.listFailure(QStringLiteral("Hesap")),
                m_side.listFailureTitle(QStringLiteral("Hesap")), this, 1);
        setEnabled(true);
        m_movements->setLoading(false);
        showMovements(false);
        return;
    }
    const velor::data::AmountPair totals = (DM->*m_side.cardTotals)(id);
    const RecordId card = m_side.openCard();
    // The totals are compared at 4 decimals. When the movements' income or expense differs from
    // what the card row stores, the card row is rewritten and the strip updated; note that
    // ShowTotals takes expense before income.
    if (totals.first.rounded(4) != cards.amount(card, f.gelir).rounded(4) ||
        totals.second.rounded(4) != cards.amount(card, f.gider).rounded(4)) {
        writeCardTotals(totals);
        ShowTotals(cards.text(card, f.pbirim), totals.second, totals.first);
    }
    // An invalid RangeStart marks the load without a date range, and computeBackward gives the
    // opening totals from the card's income and expense.
    RangeStart = QDate();
    OpeningTotals =
        (DM->*m_side.computeBackward)(cards.amount(card, f.gelir), cards.amount(card, f.gider));
    t.disableControls();
    addCarryOverRow();
    t.enableControls();
    m_movements->CountLabel->setText(
        movementCount(lists::SumShownRows(t, MovementRowFields).count));
    t.last();
    finishLoading();
}

void CashBankPage::finishLoading() {
    setEnabled(true);
    m_movements->setLoading(false);
    frameResized();
    m_movements->Grid->setFocus();
}

// ---------------------------------------------------------------- loading and filtering

bool CashBankPage::loadRecent() {
    // Loads the movements of the open card without a date range, the load whose carry-over row is
    // described as coming before the last 100 records.
    const int id = m_side.openCardId();
    if (!velor::shell::RunGuarded("the cash or bank movements",
                                  [this, id] { return (DM->*m_side.loadMovements)(id); }))
        return false;
    return true;
}

bool CashBankPage::loadRange(const QDate& first, const QDate& last, bool refreshCardTotals) {
    const int id = m_side.openCardId();
    if (!velor::shell::RunGuarded("the cash or bank movements", [&] {
            return (DM->*m_side.loadMovementsBetween)(id, first, last);
        }))
        return false;
    // When asked, the card's stored totals are rewritten from the totals of its movements.
    if (refreshCardTotals)
        writeCardTotals((DM->*m_side.cardTotals)(id));
    // A valid RangeStart dates the carry-over row at the start of the range. The opening totals
    // are those before first, and the running balances are computed forward from them.
    RangeStart = first;
    OpeningTotals = (DM->*m_side.totalsBefore)(id, first);
    (DM->*m_side.computeForward)(OpeningTotals.first, OpeningTotals.second);
    return true;
}

// Works in two stages. With reload, it fetches rows by the detailed dates, the recent load or a
// preset period, and resets the opening totals. It then applies the current quick or detailed
// filter, and adds the carry-over row back when nothing is filtered.
void CashBankPage::LoadMovements(bool reload, bool refreshCardTotals) {
    auto& t = m_side.movementTable();
    const SlotLayout& l = m_side.slots;
    const bool detailed = m_movements->isDetailed();
    if (reload) {
        setEnabled(false);
        m_movements->setLoading(true, -10);
        t.setFiltered(false);
        bool ok = false;
        // Period index 0, or -1 for no selection, means the recent load; higher indexes map to a
        // date range through PeriodPresetKey.
        const int period = m_movements->Filters[1]->currentIndex();
        if (detailed) {
            // The detailed dates are read from their slots as "dd.MM.yyyy" text; an unreadable one
            // gives an invalid QDate, which is passed on as it is.
            const auto day = [this](int slot) {
                return QDate::fromString(SearchCriteria[std::size_t(slot)],
                                         QStringLiteral("dd.MM.yyyy"));
            };
            ok = loadRange(day(l.firstDate()), day(l.lastDate()), refreshCardTotals);
        } else if (period <= 0) {
            ok = loadRecent();
            if (ok) {
                const velor::data::AmountPair totals =
                    (DM->*m_side.cardTotals)(m_side.openCardId());
                if (refreshCardTotals)
                    writeCardTotals(totals);
                // Clearing RangeStart makes addCarryOverRow date the row by the first loaded
                // record.
                RangeStart = QDate();
                OpeningTotals = (DM->*m_side.computeBackward)(totals.first, totals.second);
            }
        } else {
            const auto range = DateRangePreset(velor::accounts::PeriodPresetKey(period));
            ok = loadRange(range.first.date(), range.second.date(), refreshCardTotals);
        }
        setEnabled(true);
        m_movements->setLoading(false);
        if (!ok)
            ShowMsg(m_side.listFailure(QStringLiteral("Hesap")),
                    m_side.listFailureTitle(QStringLiteral("Hesap")), this, 1);
    }
    // takeSkip is consumed whenever the list is not detailed, even on a reload. A pending skip
    // ends only a call that merely refilters the quick search, before any filter is applied.
    if (!detailed && m_movements->takeSkip() && !reload)
        return;
    // An FTSArama setting of 1 turns every text pattern into a prefix search.
    const bool startsWith = m_settings.FTSArama == 1;
    QString condition;
    if (detailed) {
        condition = DetailedMovementFilter(m_side, SearchCriteria, startsWith);
    } else {
        MovementQuickSearch s;
        s.text = m_movements->Edit->text();
        s.placeholder = m_movements->placeholder();
        s.field = MovementSearchField;
        s.kind = m_movements->Filters[0]->currentIndex();
        s.startsWith = startsWith;
        condition = QuickMovementFilter(m_side, s);
    }
    t.disableControls();
    t.setFilterCaseInsensitive(true);
    t.setFiltered(false);
    // The carry-over row is removed before refiltering, so a filter never catches it and it is
    // never added twice.
    lists::RemoveCarryOverRow(t, MovementRowFields);
    if (!condition.isEmpty()) {
        t.setFilter(condition);
        t.setFiltered(true);
    } else {
        t.setFilter(QString());
        // Without a filter, the carry-over row always comes back in quick mode, and in detailed
        // mode only when the carry-over slot holds "1".
        if (!detailed || SearchCriteria[std::size_t(l.carryOver())] == u"1")
            addCarryOverRow();
    }
    t.last();
    t.enableControls();
    showMovementCounts();
}

void CashBankPage::addCarryOverRow() {
    auto& t = m_side.movementTable();
    // No row is added when income and expense before the range balance out, as with 300 in and 300
    // out.
    const Amount balance = OpeningTotals.first - OpeningTotals.second;
    if (balance == Amount())
        return;
    QDate start = RangeStart;
    QString description;
    // Without a range start, the row is dated by the first loaded record and described as the
    // carry-over before the last 100 records. When no rows are loaded, no row is added.
    if (!start.isValid()) {
        const auto& rows = t.allRecords();
        if (rows.empty())
            return;
        start = t.date(rows.front(), M::TARIH);
        description = QStringLiteral("Son 100 Kayıt - Önceki DEVİR");
    }
    lists::AddCarryOverRow(t, MovementRowFields, m_side.openCardId(), start, OpeningTotals.first,
                           OpeningTotals.second, description);
    auto& balances = DM->*m_side.balances;
    // Row 0 of the balances set, under the carry-over ID, receives the opening balance when that
    // set exists and is not empty.
    if (balances.exists() && balances.size() > 0)
        balances.set(0, lists::CarryOverId, balance);
    t.notifyValuesChanged();
}

void CashBankPage::showMovementCounts() {
    const lists::ShownTotals s = lists::SumShownRows(m_side.movementTable(), MovementRowFields);
    // The strip receives the shown rows' minus total as expense and their plus total as income.
    ShowTotals(cardCurrency(), s.minus, s.plus);
    m_movements->CountLabel->setText(movementCount(s.count));
    m_movements->showDetailedCount(s.count);
}

// Recomputes the running balances forward from the kept opening totals with the filter lifted, so
// they also cover rows the filter hides. It then restores the filter, shows the row of movementId
// at the saved screen position and updates the counts.
void CashBankPage::RefreshMovements(int movementId) {
    auto& t = m_side.movementTable();
    const lists::ScreenPosition position = lists::SaveGridPosition(t, m_movements->Grid);
    const bool filtered = t.isFiltered();
    t.disableControls();
    t.setFiltered(false);
    (DM->*m_side.computeForward)(OpeningTotals.first, OpeningTotals.second);
    auto& balances = DM->*m_side.balances;
    if (balances.exists() && balances.size() > 0)
        balances.set(0, lists::CarryOverId, OpeningTotals.first - OpeningTotals.second);
    t.setFiltered(filtered);
    t.enableControls();
    lists::ShowAgain(t, movementId, position);
    showMovementCounts();
}

void CashBankPage::ShowTotals(const QString& currency, Amount expense, Amount income) {
    TotalStrip->showTotals(currency, expense, income);
}

// ---------------------------------------------------------------- commands

void CashBankPage::openAddMenu(QChar mode) {
    // The mode tells the menu where it was opened from: 'M' from the button and 'K' from the
    // command.
    m_addMenu->Open(MovementAdd, mode);
}

void CashBankPage::OpenMovementEntry(const QString& kind) {
    m_movements->Grid->setFocus();
    // Window 0 means the side has no entry window for this kind, so nothing opens; otherwise the
    // entry opens in "E" mode.
    const int window = m_side.windowOf(kind);
    if (window != 0)
        m_windows.openEntry(this, window, kind, QStringLiteral("E"));
}

void CashBankPage::editMovement(bool copy) {
    if (!movementIsCurrent())
        return;
    // The current row's kind chooses the window, which opens in "C" mode for a copy and "D" mode
    // for a change.
    const QString kind = QString(QChar(currentKind()));
    const int window = m_side.windowOf(kind);
    if (window != 0)
        m_windows.openEntry(this, window, kind, copy ? QStringLiteral("C") : QStringLiteral("D"));
}

void CashBankPage::HideChart() {
    // There is nothing to free when the chart is neither shown nor checked.
    if (!ChartPanel->isVisible() && !Statistics->isChecked())
        return;
    FreeChart(ChartPanel);
    Statistics->setChecked(false);
}

void CashBankPage::ToggleChart() {
    m_movements->Grid->setFocus();
    // The statistics button stays checked only while ToggleChart returns a chart.
    Statistics->setChecked(::ToggleChart(ChartPanel, m_movements->GridPanel) != nullptr);
}

void CashBankPage::SetCardNoteMark(bool marked) {
    CardNotes->setChecked(marked);
}

void CashBankPage::SelectMovementSearchField(int tag) {
    // Tags outside 0..2 (KOD, OKOD, ACIKLAMA) are ignored.
    if (tag < 0 || tag > 2)
        return;
    MovementSearchField = tag;
    m_movements->selectSearchField(tag);
}

void CashBankPage::OpenMovementSearch() {
    m_movements->Grid->setFocus();
    // The search window's result decides whether rows are fetched again, only refiltered, or left
    // alone.
    MovementSearchDone(movementSearchWindow()->exec());
    m_movements->Grid->setFocus();
}

void CashBankPage::MovementSearchDone(int result) {
    // Changed dates need a fresh load in detailed mode, shown with a loading banner. Accepting
    // without a date change only refilters the rows already loaded.
    if (result == DatesChanged) {
        m_movements->setDetailed(true);
        m_movements->DetailBanner->setText(QStringLiteral("Yükleniyor..."));
        LoadMovements(true, false);
    } else if (result == QDialog::Accepted) {
        LoadMovements(false, false);
    }
}

void CashBankPage::EndMovementSearch() {
    // Clears the movement slots of the detailed search, resets both filter boxes, leaves detailed
    // mode and fetches the rows again by the quick controls.
    for (int i = m_side.slots.period(); i < m_side.slots.movementEnd(); ++i)
        SearchCriteria[std::size_t(i)].clear();
    m_movements->resetQuickControls([this] {
        for (QComboBox* box : m_movements->Filters)
            box->setCurrentIndex(0);
    });
    m_movements->setDetailed(false);
    LoadMovements(true, false);
}

} // namespace velor::cashbank
