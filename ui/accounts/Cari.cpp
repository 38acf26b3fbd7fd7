// The account page: construction, the card list and the page's keys.

#include "ui/accounts/Cari.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/CariKart.h"
#include "ui/accounts/CariKartAra.h"
#include "ui/accounts/Notes.h"
#include "ui/lists/AddMenu.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/lists/MovementRows.h"
#include "ui/records/Sil.h"
#include "ui/reports/Total.h"
#include "ui/shell/Categories.h"
#include "ui/shell/Faults.h"
#include "ui/shell/GridSetting.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"
#include "ui/shell/Theme.h"

#include "printing/Print.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using velor::Amount;
using velor::lists::Command;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridColumn;
namespace fld = velor::data::fld;
namespace acc = velor::accounts;
namespace lists = velor::lists;

namespace {

// The field names here are the ones the rest of the page keys on: setupCardGrid formats KOD, UNVAN
// and BAKIYE by name, and SortCards swaps XKATEGORI for KID before sorting.
velor::widgets::GridColumns cardColumns() {
    velor::widgets::GridColumns cols{
        lists::Column("KOD", "Kod", true, 100, 180),
        lists::Column("OKOD", "Özel Kod", false, 0, 180),
        lists::Column("UNVAN", "Unvan", true, 355, 0),
        lists::Column("YETKILI", "Yetkili", false, 0, 250),
        lists::Column("GSM", "Gsm", false, 0, 220),
        lists::Column("IL", "İl", false, 0, 200),
        lists::Column("ILCE", "Ilçe", false, 0, 200),
        lists::Column("VDAIRE", "Vergi Daire", false, 0, 200),
        lists::Column("VNO", "Vergi No", false, 0, 200),
        lists::Column("TEL", "Tel", false, 0, 220),
        lists::Column("FAKS", "Faks", false, 0, 220),
        lists::Column("EPOSTA", "E-Posta", false, 0, 200),
        lists::Column("WEB", "Web", false, 0, 200),
        lists::Column("XKATEGORI", "Kategori", true, 100, 200),
        lists::Column("STARIH", "Son İşlem", true, 100, 180, "dd.mm.yyyy"),
        lists::Column("BORC", "Borç", false, 0, 230, "#,##0.00"),
        lists::Column("ALACAK", "Alacak", false, 0, 230, "#,##0.00"),
        lists::Column("BAKIYE", "Bakiye", true, 150, 280, "#,##0.00"),
        lists::Column("PBIRIM", "P.Birim", false, 0, 130),
    };
    lists::FinishColumns(cols, {QStringLiteral("STARIH"), QStringLiteral("PBIRIM")},
                         QStringLiteral("BAKIYE"));
    return cols;
}

// The list's search captions are indexed by tag, so their order is the numbering that
// SelectCardSearchField, m_settings.Sorgu and the editor prefill in openCardEditor all share; with
// eight captions, tags 0 to 7 are valid.
lists::ListDescription cardList() {
    lists::ListDescription d;
    d.prefix = QStringLiteral("CK");
    d.table = &DM->T_CariKart;
    d.columns = cardColumns();
    d.stretchedField = QStringLiteral("UNVAN");
    d.searchFields = {
        QStringLiteral("Kod ile Hızlı Ara"),   QStringLiteral("Özel Kod ile Hızlı Ara"),
        QStringLiteral("Unvan ile Hızlı Ara"), QStringLiteral("Yetkili ile Hızlı Ara"),
        QStringLiteral("Gsm ile Hızlı Ara"),   QStringLiteral("Telefon ile Hızlı Ara"),
        QStringLiteral("İl ile Hızlı Ara"),    QStringLiteral("İlçe ile Hızlı Ara")};
    d.fieldMenuOffset = 291;
    // The first filter starts with no items because the constructor fills it with categories
    // through FillCategoryCombo; the second holds four fixed balance choices, and its current
    // index is passed to the quick search as the balance value.
    d.filters = {lists::FilterCombo{{}, 180},
                 lists::FilterCombo{{QStringLiteral("Tümü"), QStringLiteral("Sadece Borçlu"),
                                     QStringLiteral("Sadece Alacaklı"),
                                     QStringLiteral("Borçlu ve Alacaklı")},
                                    170}};
    d.menuOffset = 185;
    return d;
}

} // namespace

namespace {
// A function-local static, so every account page reads the same reminder callbacks, and the set
// exists before the first call to SetCariReminderWindows.
CariReminderWindows& reminderWindows() {
    static CariReminderWindows windows;
    return windows;
}
} // namespace

// Replaces the whole set at once; callbacks left empty in the new set make the matching commands
// do nothing.
void SetCariReminderWindows(CariReminderWindows windows) {
    reminderWindows() = std::move(windows);
}

const CariReminderWindows& CariReminders() {
    return reminderWindows();
}

// Registers Tfrm_Cari with Tfrm_Main under page number 1.
void RegisterCariScreen() {
    Tfrm_Main::SetPage<Tfrm_Cari>(1);
}

Tfrm_Cari::Tfrm_Cari(QWidget* parent, const velor::shell::GeneralSettings& settings,
                     const QString& settingsFolder)
    : CardMovementsPage(parent, settings, settingsFolder) {
    // The order below matters: commands are declared before the views are built, because
    // buildCardView binds buttons and fills the context menu by command id, and setPanels needs
    // both panels to exist.
    setObjectName(QStringLiteral("frm_Cari"));
    setCommandPrefixes(QStringLiteral("PCK"), QStringLiteral("PCH"));
    declareCardCommands();
    declareMovementCommands();
    buildCardView();
    buildMovementsView();
    setPanels(m_cards, m_movements);

    // An m_settings.Sorgu outside 0 to 7 falls back to tag 2, the "Unvan ile Hızlı Ara" caption;
    // for example a stored 9 selects field 2.
    m_cards->resetQuickControls([this] {
        SelectCardSearchField(m_settings.Sorgu >= 0 && m_settings.Sorgu <= 7 ? m_settings.Sorgu
                                                                             : 2);
        FillCategoryCombo(CK_ComboBox1, QStringLiteral("Tümü"));
        selectDefaultCategory();
        CK_ComboBox2->setCurrentIndex(0);
    });
    // The applied callback is set before the first FilterCards, because the quick-search path
    // returns without showing counts and relies on this callback to show them.
    m_cardSearches.setApplied([this] { showCardFilterCounts(); });
    FilterCards();
}

// The DM check keeps destruction from touching the flag when DM is null; otherwise the flag set by
// movementsShownChanged is cleared when the page goes away.
Tfrm_Cari::~Tfrm_Cari() {
    if (DM)
        DM->CariMovementsShown = false;
}

// ---------------------------------------------------------------- building

void Tfrm_Cari::declareCardCommands() {
    using lists::MakeCommand;
    using QKS = QKeySequence;
    // Commands guarded by this predicate only act while a card with an ID above zero is current;
    // PCKEkle passes {} instead and has no such guard.
    auto card = [this] {
        return cardIsCurrent();
    };
    // CariReminders() is read once here, so SetCariReminderWindows must run before the page is
    // constructed; if cardReminders is empty at that point, PCKHatirlatmalar gets an empty action.
    m_cardCommands->add({
        MakeCommand(QStringLiteral("PCKHareketler"), QStringLiteral("Hesap Hareketleri"),
                    {QKS(Qt::Key_Enter)}, card, [this] { OpenCurrentMovements(); }),
        MakeCommand(QStringLiteral("PCKNotlar"), QStringLiteral("Notlar"),
                    {QKS(Qt::CTRL | Qt::Key_N)}, card,
                    [this] { OpenNotes(this, currentCardId(), QStringLiteral("CK")); }),
        MakeCommand(QStringLiteral("PCKHatirlatmalar"), QStringLiteral("Hatırlatmalar"),
                    {QKS(Qt::CTRL | Qt::Key_H)}, card,
                    CariReminders().cardReminders
                        ? std::function<void()>([this] { CariReminders().cardReminders(this); })
                        : std::function<void()>()),
        MakeCommand(QStringLiteral("PCKEkle"), QStringLiteral("Cari Kart Ekle"),
                    {QKS(Qt::CTRL | Qt::Key_E)}, {}, [this] { openCardEditor(0, false); }),
        MakeCommand(QStringLiteral("PCKDegistir"), QStringLiteral("Cari Kart Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, card,
                    [this] { openCardEditor(currentCardId(), false); }),
        MakeCommand(QStringLiteral("PCKSil"), QStringLiteral("Cari Kart Sil"),
                    {QKS(Qt::CTRL | Qt::Key_S)}, card,
                    [this] {
                        // The grid takes focus before the delete runs, in the same way markCard
                        // does before it colours a card.
                        CK_DBGrid->setFocus();
                        DeleteCurrentRecord(this, DeleteKind::CariKart);
                    }),
    });
}

void Tfrm_Cari::buildCardView() {
    using namespace velor::widgets;
    // The panel shares m_cardCommands with the page, so commands declared here and those the panel
    // adds below live in one table.
    m_cards = new lists::ListPanel(cardList(), m_cardCommands, this);
    CK_Panel = m_cards;
    m_cards->addHeading(QStringLiteral("Cari Hesaplar"));

    // Copies the panel's widgets into the page's CK_ members, which the rest of the page uses. The
    // reference parameters are positional, so this argument order must match takeControls exactly.
    takeControls(m_cards, CK_Button1, CK_Button2, CK_Button3, CK_Edit1, CK_ComboBox1, CK_ComboBox2,
                 CK_DButton1, CK_DButton2, CK_GrigPanel, CK_DBGrid, CK_PopupMenu1, CK_PopupMenu2,
                 CK_LabelKayit, CK_Loading);

    const lists::CardButtons buttons = m_cards->addCardButtons();
    CK_Button4 = buttons.add;
    CK_Button5 = buttons.change;
    CK_Button6 = buttons.remove;
    CK_Button7 = buttons.total;
    CK_Button8 = buttons.movements;

    lists::ListActions actions;
    actions.refresh = [this] {
        RefreshCards();
    };
    actions.quickSearch = [this] {
        QuickSearchCards();
    };
    actions.detailedSearch = [this] {
        OpenCardSearch();
    };
    actions.print = [this] {
        OpenPrint(this, velor::printing::kind::CariKart, CK_DBGrid);
    };
    actions.total = [this] {
        OpenTotals(this, velor::reports::TotalKind::CariKart, CK_DBGrid);
    };
    actions.hasRow = [this] {
        return cardIsCurrent();
    };
    // Marking uses the same condition as hasRow: a current card with ID above zero.
    actions.canMark = actions.hasRow;
    actions.mark = [this](int colour) {
        markCard(colour);
    };
    // This adds the list commands under the "PCK" prefix. The menu fill that follows names ids
    // such as PCKYenile and PCKListeyiTopla that declareCardCommands does not declare, so it must
    // come after this call.
    m_cards->addListCommands(QStringLiteral("PCK"), actions);
    m_cardCommands->fillMenu(
        CK_PopupMenu2,
        {QStringLiteral("PCKHareketler"), QStringLiteral("-"), QStringLiteral("PCKNotlar"),
         QStringLiteral("PCKHatirlatmalar"), QStringLiteral("-"), QStringLiteral("PCKYenile"),
         QStringLiteral("PCKHizliAra"), QStringLiteral("PCKDetayliAra"), QStringLiteral("-"),
         QStringLiteral("PCKEkle"), QStringLiteral("PCKDegistir"), QStringLiteral("PCKSil"),
         QStringLiteral("-"), QStringLiteral("PCKListeyiTopla"), QStringLiteral("PCKListeyiYazdir"),
         QStringLiteral("PCKAyrintilar"), QStringLiteral("PCKisaretle")});
    // Each button is tied to a command id, so the button runs that command's action instead of
    // having its own handler.
    m_cardCommands->bind(CK_Button2, QStringLiteral("PCKListeyiYazdir"));
    m_cardCommands->bind(CK_Button4, QStringLiteral("PCKEkle"));
    m_cardCommands->bind(CK_Button5, QStringLiteral("PCKDegistir"));
    m_cardCommands->bind(CK_Button6, QStringLiteral("PCKSil"));
    m_cardCommands->bind(CK_Button7, QStringLiteral("PCKListeyiTopla"));
    m_cardCommands->bind(CK_Button8, QStringLiteral("PCKHareketler"));
    m_cardCommands->refresh();

    // The panel raises these signals, and the page answers them with its own filtering,
    // detailed-search and Enter handling.
    connect(m_cards, &lists::ListPanel::filterRequested, this, &Tfrm_Cari::FilterCards);
    connect(m_cards, &lists::ListPanel::detailedSearchRequested, this, &Tfrm_Cari::OpenCardSearch);
    connect(m_cards, &lists::ListPanel::endDetailedRequested, this, &Tfrm_Cari::EndCardSearch);
    connect(m_cards, &lists::ListPanel::searchEntered, this, &Tfrm_Cari::quickCardEnter);
    setupCardGrid();
}

void Tfrm_Cari::takeControls(lists::ListPanel* panel, velor::widgets::ImageButton*& detail,
                             velor::widgets::ImageButton*& print,
                             velor::widgets::ImageButton*& menu, velor::widgets::SearchEdit*& edit,
                             QComboBox*& firstFilter, QComboBox*& secondFilter,
                             velor::widgets::FlatButton*& banner,
                             velor::widgets::FlatButton*& endDetailed, QWidget*& gridPanel,
                             velor::widgets::DBGrid*& grid, QMenu*& fieldMenu, QMenu*& contextMenu,
                             QLabel*& counts, velor::widgets::LoadingPicture*& loading) {
    detail = panel->DetailButton;
    print = panel->PrintButton;
    menu = panel->MenuButton;
    edit = panel->Edit;
    firstFilter = panel->Filters[0];
    secondFilter = panel->Filters[1];
    banner = panel->DetailBanner;
    endDetailed = panel->EndDetailButton;
    gridPanel = panel->GridPanel;
    grid = panel->Grid;
    fieldMenu = panel->FieldMenu;
    contextMenu = panel->Menu;
    counts = panel->CountLabel;
    loading = panel->Loading;
}

void Tfrm_Cari::setupCardGrid() {
    CK_DBGrid->setTitleHint(QStringLiteral("Sıralamak için tıklayın"));
    // The column index is ignored; sorting goes by field name only.
    connect(CK_DBGrid, &velor::widgets::DBGrid::titleClicked, this,
            [this](int, const QString& field) { SortCards(field); });
    connect(CK_DBGrid, &QAbstractItemView::doubleClicked, this, [this] { OpenCurrentMovements(); });

    // A card whose DURUM is 0 shows its KOD in the theme's red text; BAKIYE gets its text colour
    // from the sign of the balance.
    m_cards->setRecordFormat([](RecordId rec, const GridColumn& c, QStyleOptionViewItem& option) {
        const auto& t = DM->T_CariKart;
        if (c.field == u"KOD" && t.integer(rec, fld::CariKart::DURUM) == 0)
            option.palette.setColor(QPalette::Text, velor::shell::ThemeColours().redText);
        else if (c.field == u"BAKIYE")
            lists::ColourBySign(option, t.amount(rec, fld::CariKart::BAKIYE));
    });
    // The painter draws a state bar on KOD (markRed when DURUM is 0, markGreen otherwise) and a
    // RENK-coloured bar on UNVAN, plus note and reminder images when NOTE or HATIRLATMA equals 1.
    m_cards->setRecordPainter(
        fld::CariKart::ID, [](QPainter& p, const QRect& rect, RecordId rec, const GridColumn& c) {
            const auto& t = DM->T_CariKart;
            const auto& colours = velor::shell::ThemeColours();
            if (c.field == u"KOD") {
                lists::DrawStateBar(p, rect,
                                    t.integer(rec, fld::CariKart::DURUM) == 0 ? colours.markRed
                                                                              : colours.markGreen);
            } else if (c.field == u"UNVAN") {
                lists::DrawStateBar(p, rect, colours.mark(t.integer(rec, fld::CariKart::RENK)));
                lists::DrawStateImages(p, rect, t.integer(rec, fld::CariKart::NOTE) == 1,
                                       t.integer(rec, fld::CariKart::HATIRLATMA) == 1);
            }
        });
}

void Tfrm_Cari::selectDefaultCategory() {
    SelectCategoryCombo(CK_ComboBox1, m_settings.Kategori);
}

// ---------------------------------------------------------------- card list

RecordId Tfrm_Cari::cardRecord(int cardId) const {
    return DM->CariCardRecord(cardId);
}

int Tfrm_Cari::currentCardId() const {
    // With no current record the ID is reported as 0, so cardIsCurrent is false both when nothing
    // is current and when the ID is not positive.
    const RecordId rec = DM->T_CariKart.currentRecord();
    return rec == NoRecord ? 0 : DM->T_CariKart.integer(rec, fld::CariKart::ID);
}

bool Tfrm_Cari::cardIsCurrent() const {
    return currentCardId() > 0;
}

void Tfrm_Cari::FilterCards() {
    // A pending skip makes this call a no-op; takeSkip consumes it.
    if (m_cards->takeSkip())
        return;
    auto& t = DM->T_CariKart;
    // Any non-zero FTSArama turns on starts-with matching, and both the quick and the detailed
    // path use it.
    const bool startsWith = m_settings.FTSArama != 0;
    // The quick path hands a CardQuickSearch to m_cardSearches and leaves the counts to the
    // applied callback. The detailed path ends any quick search, filters the table directly and
    // shows the counts right away.
    if (!m_cards->isDetailed()) {
        acc::CardQuickSearch s;
        s.text = CK_Edit1->text();
        s.placeholder = SearchCriteria[acc::SlotCardPlaceholder];
        s.field = CardSearchField;
        s.categoryId = CK_ComboBox1->currentData().toInt();
        s.balance = CK_ComboBox2->currentIndex();
        // Passive accounts are hidden only when PasifHesap is exactly 1.
        s.hidePassive = m_settings.PasifHesap == 1;
        s.startsWith = startsWith;
        // The counts follow once the search's cards are shown (see the constructor).
        m_cardSearches.apply(t, s);
        return;
    }
    m_cardSearches.end();
    // Case-insensitivity is set before the filter text, and filtering is switched on only after
    // both are in place.
    t.setFilterCaseInsensitive(true);
    t.setFilter(acc::DetailedCardFilter(SearchCriteria, startsWith));
    t.setFiltered(true);
    showCardFilterCounts();
}

void Tfrm_Cari::showCardFilterCounts() {
    // The detailed count and the shown/total counts both come from T_CariKart's current row count,
    // with the total taken from CariCardCount.
    m_cards->showDetailedCount(DM->T_CariKart.rowCount());
    UpdateCardCounts();
}

void Tfrm_Cari::UpdateCardCounts() {
    m_cards->showCounts(DM->T_CariKart.rowCount(), DM->CariCardCount);
}

void Tfrm_Cari::SelectCardSearchField(int tag) {
    selectSearchField(m_cards, CardSearchField, acc::SlotCardPlaceholder, tag);
}

// A tag outside the panel's caption list leaves the field, the placeholder and the panel as they
// were. A valid tag updates all three together; for example, tag 5 stores "Telefon ile Hızlı Ara"
// in the placeholder slot.
void Tfrm_Cari::selectSearchField(lists::ListPanel* panel, int& field, int placeholderSlot,
                                  int tag) {
    const QStringList& captions = panel->description().searchFields;
    if (tag < 0 || tag >= captions.size())
        return;
    field = tag;
    SearchCriteria[std::size_t(placeholderSlot)] = captions[tag];
    panel->selectSearchField(tag);
}

void Tfrm_Cari::OpenCardSearch() {
    m_cards->runDetailedSearch(cardSearchWindow());
}

void Tfrm_Cari::ShowAllCards() {
    // Every criteria slot from SlotKod through SlotTaraf is cleared before leaving detailed mode,
    // so the next detailed search starts empty.
    if (m_cards->isDetailed()) {
        for (int i = acc::SlotKod; i <= acc::SlotTaraf; ++i)
            SearchCriteria[i].clear();
        m_cards->setDetailed(false);
    }
    // Both filters go back to index 0. EndCardSearch differs here: it restores the default
    // category instead.
    m_cards->resetQuickControls([this] {
        CK_ComboBox1->setCurrentIndex(0);
        CK_ComboBox2->setCurrentIndex(0);
    });
    FilterCards();
}

void Tfrm_Cari::EndCardSearch() {
    for (int i = acc::SlotKod; i <= acc::SlotTaraf; ++i)
        SearchCriteria[i].clear();
    m_cards->endDetailedSearch([this] {
        selectDefaultCategory();
        CK_ComboBox2->setCurrentIndex(0);
    });
}

void Tfrm_Cari::QuickSearchCards() {
    m_cards->focusQuickSearch();
}

// The page is disabled and shows the loading picture while loading. Categories load first and
// cards only if that succeeds; either failure re-enables the page, moves to the first record,
// shows the message and refreshes the counts.
void Tfrm_Cari::RefreshCards() {
    auto& t = DM->T_CariKart;
    setEnabled(false);
    m_cards->setLoading(true);
    auto fail = [&](const QString& msg, const QString& title) {
        setEnabled(true);
        m_cards->setLoading(false);
        t.first();
        ShowMsg(msg, title, this, 1);
        UpdateCardCounts();
    };
    if (!velor::shell::RunGuarded("the category list", [] { return DM->LoadCategories(); })) {
        fail(QStringLiteral("Bağlantı hatası nedeniyle Kategori listesi alınamadı. Lütfen internet "
                            "bağlantınızı kontrol edin ve tekrar deneyin."),
             QStringLiteral("Kategori Listesi Alınamadı !"));
        return;
    }
    // Cards are loaded in m_settings.Sirala order.
    if (!velor::shell::RunGuarded("the account cards",
                                  [this] { return DM->LoadCariCards(m_settings.Sirala); })) {
        fail(
            QStringLiteral("Bağlantı hatası nedeniyle Cari Kart listesi alınamadı. Lütfen internet "
                           "bağlantınızı kontrol edin ve tekrar deneyin."),
            QStringLiteral("Cari Kart Listesi Alınamadı !"));
        return;
    }
    setEnabled(true);
    m_cards->setLoading(false);
    FilterCards();
    CK_DBGrid->setFocus();
}

void Tfrm_Cari::SortCards(const QString& field) {
    // XKATEGORI is a shown column, so clicking its title sorts by KID instead.
    lists::SortByTitle(DM->T_CariKart, field == u"XKATEGORI" ? QStringLiteral("KID") : field);
}

void Tfrm_Cari::OpenCurrentMovements() {
    if (!cardIsCurrent())
        return;
    // This records whether the quick-search edit had focus when the movements were opened.
    ReturnToQuickSearch = CK_Edit1->hasFocus();
    OpenAccountMovements(currentCardId());
}

void Tfrm_Cari::quickCardEnter() {
    // The quick search is finished first so that the current record reflects the typed text before
    // it is checked.
    m_cardSearches.finish();
    if (cardIsCurrent()) {
        OpenCurrentMovements();
        return;
    }
    // If nothing matched, the user is offered a new card. Only the Evet answer opens the editor,
    // prefilled with the typed text.
    const int answer = ShowMsg(QStringLiteral("Aradığınız kayıt listede bulunamadı. Yeni kayıt "
                                              "olarak\reklemek ister misiniz ?"),
                               QStringLiteral("Kayıt Listede Bulunamadı"), this, 2);
    if (answer == Tfrm_Msg::Evet)
        openCardEditor(0, true);
}

void Tfrm_Cari::openCardEditor(int cardId, bool withTypedText) {
    // A cardId of 0 or less opens the editor in "E" mode. With typed text "Ak" and CardSearchField
    // 2, the call is OpenCariKart(this, "E", 2, "Ak"); with no text, the field passed is -1.
    if (cardId <= 0) {
        // The quick-search field numbers and the editor's prefill numbers count alike.
        const QString typed = withTypedText ? m_cards->searchText() : QString();
        OpenCariKart(this, QStringLiteral("E"), typed.isEmpty() ? -1 : CardSearchField, typed);
        return;
    }
    // An existing card is located by ID first; if the locate fails, no editor opens.
    if (DM->T_CariKart.locate(u"ID", cardId))
        OpenCariKart(this, QStringLiteral("D"));
}

void Tfrm_Cari::markCard(int colour) {
    if (!cardIsCurrent())
        return;
    CK_DBGrid->setFocus();
    DM->SetCariCardColour(colour);
}

void Tfrm_Cari::setCardFlag(int cardId, int field, int value) {
    const RecordId rec = cardRecord(cardId);
    // Nothing is edited when the card is missing or the field already holds the value.
    if (rec == NoRecord || DM->T_CariKart.integer(rec, field) == value)
        return;
    lists::EditRecord(DM->T_CariKart, rec, [field, value](velor::table::RecordTable& t) {
        t.field(field).setInteger(value);
    });
}

// ---------------------------------------------------------------- settings

void Tfrm_Cari::ApplySettings(const velor::shell::GeneralSettings& s) {
    // The old settings are kept so that each part below reacts only to the settings that changed.
    const velor::shell::GeneralSettings old = m_settings;
    m_settings = s;
    if (s.Sorgu != old.Sorgu || s.Kategori != old.Kategori) {
        m_cards->resetQuickControls([this, &s, &old] {
            if (s.Sorgu != old.Sorgu)
                SelectCardSearchField(s.Sorgu);
            if (s.Kategori != old.Kategori)
                selectDefaultCategory();
        });
    }
    // Any of these four settings changes the quick-search inputs or matching, so the list is
    // filtered again.
    if (s.Sorgu != old.Sorgu || s.Kategori != old.Kategori || s.PasifHesap != old.PasifHesap ||
        s.FTSArama != old.FTSArama)
        FilterCards();
    if (s.Sirala != old.Sirala) {
        // A new Sirala reorders the table and moves to its first record.
        DM->T_CariKart.setIndexFieldNames(s.Sirala);
        DM->T_CariKart.first();
    }
    // The totals setting is applied only while movements are shown.
    if (s.AltToplam != old.AltToplam && movementsShown())
        ApplyTotalsSetting();
}

// ---------------------------------------------------------------- page and keys

Tfrm_CariKartAra* Tfrm_Cari::cardSearchWindow() {
    // The window is created on first use with the page as parent, then reused, so its last
    // criteria stay available to later detailed searches.
    if (!m_cardSearchWindow)
        m_cardSearchWindow = new Tfrm_CariKartAra(this); // child
    return m_cardSearchWindow;
}

Tfrm_CariAra* Tfrm_Cari::movementSearchWindow() {
    if (!m_movementSearchWindow)
        m_movementSearchWindow = new Tfrm_CariAra(this); // child
    return m_movementSearchWindow;
}

QString Tfrm_Cari::newMovementCommand(int key) const {
    // The key picks one of the four ids in this order; for example 0 gives "AddB" and 3 gives
    // "AddOPR".
    static const char* const ids[] = {"AddB", "AddTUV", "AddA", "AddOPR"};
    return QString::fromLatin1(ids[key]);
}

bool Tfrm_Cari::movementSelected() const {
    return movementIsCurrent();
}

void Tfrm_Cari::movementsShownChanged(bool shown) {
    // The page's state is mirrored into CariMovementsShown, which the destructor resets to false.
    DM->CariMovementsShown = shown;
}

void Tfrm_Cari::frameResized() {
    // Nothing is adjusted while the card list is shown. With the chart visible, its panel is kept
    // at a third of the grid panel's height; for example, a 600-pixel grid panel gives a 200-pixel
    // chart.
    if (movementsShown()) {
        fitTitleLabel();
        if (ChartFrame && CH_PanelGrafik->isVisible())
            CH_PanelGrafik->setFixedHeight(CH_GrigPanel->height() / 3);
    }
}

bool Tfrm_Cari::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on CH_LabelUnvan runs PCHKartBilgileri and consumes the event; all other
    // events go to QWidget::eventFilter.
    if (watched == CH_LabelUnvan && event->type() == QEvent::MouseButtonRelease) {
        m_movementCommands->run(QStringLiteral("PCHKartBilgileri"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
