/*
 * Builds the reminders page over DM->T_Hatirlatma. A ListPanel is built from a column and filter
 * description, and a CommandTable holds the shortcut commands that feed its menu and card buttons.
 * Handlers open the entry, add-menu, detailed search, print, totals and collection windows. The
 * filter is recomputed from either the quick controls (text, field, type box, period box) or the
 * detailed criteria, and the counts are redrawn after each filter or change. The commands that act
 * on a row first check reminderIsCurrent, so a row without a positive ID is never changed,
 * deleted, settled or printed from. RegisterReminderScreens ties the page, the notification popup
 * and the account card's reminder windows into the main shell.
 */
#include "ui/reminders/Hatirlatma.h"

#include "printing/Print.h"
#include "printing/PrintData.h"

#include "ui/accounts/Cari.h"
#include "ui/accounts/CollectionPayment.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPage.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/reminders/HMenu.h"
#include "ui/reminders/HTAra.h"
#include "ui/reminders/HTBildirim.h"
#include "ui/reminders/HTCari.h"
#include "ui/reminders/HTDetay.h"
#include "ui/reminders/HTListe.h"
#include "ui/reminders/ReminderGrid.h"
#include "ui/reports/Total.h"
#include "ui/shell/Ayarlar.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"

#include "core/Clock.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace H = velor::data::fld::Hatirlatma;
namespace lists = velor::lists;
using namespace velor::reminders;

namespace {

// The position of each filter entry is what ApplyFilter passes on as s.type (first box) or
// s.period (second box). Reordering the strings therefore changes which filter an index selects.
lists::ListDescription listDescription() {
    using lists::Column;
    lists::ListDescription d;
    d.prefix = QStringLiteral("HT");
    d.table = &DM->T_Hatirlatma;
    d.columns = {
        Column("VADE", "Vade", true, 100, 170, "dd.mm.yyyy"),
        Column("TARIH", "Tarih", false, 0, 170, "dd.mm.yyyy"),
        Column("SAAT", "Saat", false, 0, 150, "hh:mm:ss"),
        Column("XTUR", "Tür", true, 120, 200),
        Column("UNVAN", "Unvan", true, 215, 0),
        Column("GSM", "Gsm", false, 0, 220),
        Column("ACIKLAMA", "Açıklama", false, 0, 250),
        Column("XTAKSIT", "Taksit", true, 70, 130),
        Column("XDURUM", "Durum", true, 150, 280),
        Column("TUTAR", "Tutar", true, 150, 280, "#,##0.00"),
        Column("PBIRIM", "P.Birim", false, 0, 130),
        Column("XGUN", "Gün", false, 0, 130),
    };
    lists::FinishColumns(d.columns,
                         {QStringLiteral("XTAKSIT"), QStringLiteral("XDURUM"),
                          QStringLiteral("PBIRIM"), QStringLiteral("XGUN")},
                         QStringLiteral("TUTAR"));
    // Every column title is centred, whatever FinishColumns set.
    for (velor::widgets::GridColumn& c : d.columns)
        c.titleAlignment = Qt::AlignCenter;
    d.stretchedField = QStringLiteral("UNVAN");
    d.searchFields = {QStringLiteral("Unvan ile Hızlı Ara"), QStringLiteral("Gsm ile Hızlı Ara"),
                      QStringLiteral("Açıklama ile Hızlı Ara")};
    d.filters = {
        lists::FilterCombo{{QStringLiteral("Tümü"), QStringLiteral("Tahsilat"),
                            QStringLiteral("Alınan Çek"), QStringLiteral("Alınan Senet"),
                            QStringLiteral("Ödeme"), QStringLiteral("Verilen Çek"),
                            QStringLiteral("Verilen Senet"), QStringLiteral("Tüm Tahsilatlar"),
                            QStringLiteral("Tüm Ödemeler")},
                           150,
                           0},
        lists::FilterCombo{
            {QStringLiteral("Tümü"), QStringLiteral("Bugün"), QStringLiteral("Yarın"),
             QStringLiteral("Bu Hafta"), QStringLiteral("Gelecek Hafta"), QStringLiteral("Bu Ay"),
             QStringLiteral("Gelecek Ay"), QStringLiteral("Bu Yıl"), QStringLiteral("Gelecek Yıl"),
             QStringLiteral("Bekleyen"), QStringLiteral("Tamamlanan")},
            150,
            0},
    };
    d.menuOffset = 193;
    return d;
}

} // namespace

// The order matters: declareCommands needs the card buttons, and the saved grid layout is restored
// before the quick controls are reset and the first filter is applied.
Tfrm_Hatirlatma::Tfrm_Hatirlatma(QWidget* parent, const velor::shell::GeneralSettings& settings,
                                 const QString& settingsFolder)
    : QWidget(parent)
    , m_settings(settings)
    , m_settingsFolder(settingsFolder) {
    setObjectName(QStringLiteral("frm_Hatirlatma"));
    // The command table is made before the panel, which is given it at construction.
    m_commands = new lists::CommandTable(this);
    m_panel = new lists::ListPanel(listDescription(), m_commands, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->addHeading(QStringLiteral("Hatırlatmalar"));
    const lists::CardButtons b = m_panel->addCardButtons();
    HT_Button4 = b.add;
    HT_Button5 = b.change;
    HT_Button6 = b.remove;
    HT_Button7 = b.total;
    HT_Button8 = b.movements;
    HT_Button8->setText(QStringLiteral("Tahsilat / Ödeme"));
    HT_Button8->setHint(QStringLiteral("Tahsilat / Ödeme ( Ctrl+O )"));
    // Must follow addCardButtons, since declareCommands binds HT_Button4 to HT_Button8.
    declareCommands();

    velor::widgets::DBGrid* grid = m_panel->Grid;
    grid->setTitleHint(QStringLiteral("Sıralamak için tıklayın"));
    connect(grid, &velor::widgets::DBGrid::titleClicked, this,
            [this](int, const QString& field) { Sort(field); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { ChangeReminder(); });
    PaintReminders(grid, &DM->T_Hatirlatma, ListFields(), QStringLiteral("UNVAN"));
    connect(m_panel, &lists::ListPanel::filterRequested, this, &Tfrm_Hatirlatma::ApplyFilter);
    connect(m_panel, &lists::ListPanel::detailedSearchRequested, this,
            &Tfrm_Hatirlatma::OpenDetailedSearch);
    connect(m_panel, &lists::ListPanel::endDetailedRequested, this,
            &Tfrm_Hatirlatma::EndDetailedSearch);
    connect(m_panel, &lists::ListPanel::searchEntered, this, &Tfrm_Hatirlatma::ChangeReminder);
    // A change of either box filters and gives the grid the focus back.
    for (QComboBox* box : m_panel->Filters)
        connect(box, &QComboBox::activated, this, [this] { m_panel->Grid->setFocus(); });
    // Only the new settings are used; applySettings refilters only when FTSArama has changed.
    connect(velor::shell::GeneralSettingsNotifier::instance(),
            &velor::shell::GeneralSettingsNotifier::settingsApplied, this,
            [this](const velor::shell::GeneralSettings&,
                   const velor::shell::GeneralSettings& current) { applySettings(current); });

    // An empty folder means no saved column layout is restored.
    if (!m_settingsFolder.isEmpty())
        RestoreGridLayout(grid, m_settingsFolder);
    // The reset puts quick search on field 0 (Unvan) and both filter boxes on their first entry,
    // "Tümü".
    m_panel->resetQuickControls([this] {
        SelectQuickSearchMode(0);
        for (QComboBox* box : m_panel->Filters)
            box->setCurrentIndex(0);
    });
    // Fills the grid once on construction with the quick filter in its reset state.
    ApplyFilter();
}

Tfrm_Hatirlatma::~Tfrm_Hatirlatma() = default;

void Tfrm_Hatirlatma::declareCommands() {
    using lists::MakeCommand;
    using QKS = QKeySequence;
    // This row check is shared by hasRow, canMark and every command below except Ekle, which is
    // given none.
    auto row = [this] {
        return reminderIsCurrent();
    };
    const QString p = QStringLiteral("PHT");
    lists::ListActions actions;
    actions.refresh = [this] {
        Refresh();
    };
    actions.quickSearch = [this] {
        m_panel->focusQuickSearch();
    };
    actions.detailedSearch = [this] {
        OpenDetailedSearch();
    };
    actions.total = [this] {
        OpenTotals(this, velor::reports::TotalKind::Hatirlatma, m_panel->Grid);
    };
    actions.print = [this] {
        PrintList();
    };
    actions.hasRow = row;
    actions.canMark = row;
    // The current row is checked again at run time, since the colour is set on whatever record is
    // current.
    actions.mark = [this](int colour) {
        m_panel->Grid->setFocus();
        if (reminderIsCurrent())
            DM->SetReminderColour(colour);
    };
    m_panel->addListCommands(p, actions);
    m_commands->add({
        MakeCommand(p + QStringLiteral("Tahsilat"), QStringLiteral("Tahsilat / Ödeme"),
                    {QKS(Qt::CTRL | Qt::Key_O)}, row, [this] { CollectOrPay(); }),
        MakeCommand(p + QStringLiteral("HareketlerineGit"), QStringLiteral("Hareketlerini Aç"),
                    {QKS(Qt::CTRL | Qt::Key_H)}, row, [this] { OpenAccountMovements(); }),
        MakeCommand(p + QStringLiteral("Ekle"), QStringLiteral("Hatırlatma Ekle"),
                    {QKS(Qt::CTRL | Qt::Key_E)}, {}, [this] { ShowAddMenu(u'K'); }),
        MakeCommand(p + QStringLiteral("Degistir"), QStringLiteral("Hatırlatma Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, row, [this] { ChangeReminder(); }),
        MakeCommand(p + QStringLiteral("Sil"), QStringLiteral("Hatırlatma Sil"),
                    {QKS(Qt::CTRL | Qt::Key_S)}, row, [this] { DeleteReminder(); }),
    });
    // Each id here must match one registered under the prefix p, either in the add call above or
    // through addListCommands.
    m_commands->fillMenu(m_panel->Menu,
                         {p + "Tahsilat", "-", p + "Yenile", p + "HizliAra", p + "DetayliAra", "-",
                          p + "HareketlerineGit", "-", p + "Ekle", p + "Degistir", p + "Sil", "-",
                          p + "ListeyiTopla", p + "ListeyiYazdir", "-", p + "Ayrintilar", "-",
                          p + "isaretle"});
    m_commands->bind(m_panel->PrintButton, p + "ListeyiYazdir");
    connect(HT_Button4, &QPushButton::clicked, this, [this] { ShowAddMenu(u'M'); });
    m_commands->bind(HT_Button5, p + "Degistir");
    m_commands->bind(HT_Button6, p + "Sil");
    m_commands->bind(HT_Button7, p + "ListeyiTopla");
    m_commands->bind(HT_Button8, p + "Tahsilat");
    m_commands->refresh();
}

// ---------------------------------------------------------------- filtering

bool Tfrm_Hatirlatma::reminderIsCurrent() const {
    const velor::table::RecordTable& t = DM->T_Hatirlatma;
    const velor::table::RecordId rec = t.currentRecord();
    // False for no current record and for any ID of 0 or below.
    return rec != velor::table::NoRecord && t.integer(rec, H::ID) > 0;
}

void Tfrm_Hatirlatma::ApplyFilter() {
    velor::table::RecordTable& t = DM->T_Hatirlatma;
    // FTSArama 1 selects starts-with matching for both quick and detailed filters; any other value
    // turns it off.
    const bool startsWith = m_settings.FTSArama == 1;
    QString condition;
    if (!m_panel->isDetailed()) {
        // When the panel asks to skip, the previous filter and counts stay as they are.
        if (m_panel->takeSkip())
            return;
        ReminderQuickSearch s;
        s.text = m_panel->Edit->text();
        s.placeholder = m_panel->placeholder();
        s.field = QuickSearchMode;
        s.type = m_panel->Filters[0]->currentIndex();
        s.period = m_panel->Filters[1]->currentIndex();
        s.startsWith = startsWith;
        condition = QuickReminderFilter(s, velor::core::Today());
    } else {
        // SearchCriteria are the slots filled by the detailed search window and cleared by
        // EndDetailedSearch.
        condition = DetailedReminderFilter(SearchCriteria, startsWith);
    }
    t.setFilterCaseInsensitive(true);
    t.setFilter(condition);
    t.setFiltered(true);
    // The detailed count is passed the row count in both modes.
    m_panel->showDetailedCount(t.rowCount());
    showCounts();
}

void Tfrm_Hatirlatma::showCounts() {
    m_panel->showCounts(DM->T_Hatirlatma.rowCount(), DM->ReminderCount);
}

// Redraws the counts and the command state without refiltering; CollectOrPay calls it after the
// collection window.
void Tfrm_Hatirlatma::RemindersChanged() {
    showCounts();
    m_panel->showDetailedCount(DM->T_Hatirlatma.rowCount());
    m_commands->refresh();
}

void Tfrm_Hatirlatma::SelectQuickSearchMode(int mode) {
    // Only the three search fields 0 to 2 of the description are accepted; any other value is
    // ignored.
    if (mode < 0 || mode > 2)
        return;
    QuickSearchMode = mode;
    m_panel->selectSearchField(mode);
}

void Tfrm_Hatirlatma::Sort(const QString& field) {
    lists::SortByTitle(DM->T_Hatirlatma, ReminderSortField(field));
}

void Tfrm_Hatirlatma::OpenDetailedSearch() {
    // The detailed search window is made on first use as a child of this page and reused
    // afterwards.
    if (!m_search)
        m_search = new Tfrm_HTAra(
            this, SearchCriteria, [this] { return m_panel->isDetailed(); },
            [this] { EndDetailedSearch(); }); // child
    m_panel->runDetailedSearch(static_cast<Tfrm_HTAra*>(m_search));
}

void Tfrm_Hatirlatma::EndDetailedSearch() {
    // Every criterion is emptied so the next detailed search starts blank; ending it puts both
    // filter boxes back on their first entry.
    for (QString& slot : SearchCriteria)
        slot.clear();
    m_panel->endDetailedSearch([this] {
        for (QComboBox* box : m_panel->Filters)
            box->setCurrentIndex(0);
    });
    m_panel->Grid->setFocus();
}

void Tfrm_Hatirlatma::applySettings(const velor::shell::GeneralSettings& s) {
    // Compared before m_settings is overwritten, or the change could never be seen.
    const bool refilter = s.FTSArama != m_settings.FTSArama;
    m_settings = s;
    if (refilter)
        ApplyFilter();
}

// ---------------------------------------------------------------- commands

void Tfrm_Hatirlatma::Refresh() {
    // The centre area is disabled while reminders load and re-enabled after both success and
    // failure.
    QWidget* centre = frm_Main ? frm_Main->CentreArea : nullptr;
    if (centre)
        centre->setEnabled(false);
    m_panel->setLoading(true, -10);
    // On a failed load ApplyFilter is skipped; only the counts are redrawn and the connection
    // message is shown.
    const bool ok = velor::shell::RunGuarded("the reminders", [] { return DM->LoadReminders(); });
    if (ok)
        ApplyFilter();
    m_panel->setLoading(false);
    if (centre)
        centre->setEnabled(true);
    if (!ok) {
        showCounts();
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Hatırlatma listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Hatırlatma Listesi Alınamadı !"), this, 1);
    }
    m_panel->Grid->setFocus();
    // The main window's notification count is updated whatever the outcome of the load.
    if (frm_Main)
        frm_Main->UpdateNotificationCount();
}

void Tfrm_Hatirlatma::OpenNewReminder(const QString& type) {
    m_panel->Grid->setFocus();
    ReminderEntry()->OpenForAdd(frm_Main, type);
}

void Tfrm_Hatirlatma::ShowAddMenu(QChar mode) {
    m_panel->Grid->setFocus();
    // The menu calls OpenNewReminder with the chosen type and is deleted when it closes.
    auto* menu = new Tfrm_HMenu(this); // deletes itself when it closes
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->ShowAddMenu(HT_Button4, mode, [this](const QString& type) { OpenNewReminder(type); });
}

void Tfrm_Hatirlatma::ChangeReminder() {
    m_panel->Grid->setFocus();
    if (reminderIsCurrent())
        ReminderEntry()->OpenForEdit(frm_Main);
}

void Tfrm_Hatirlatma::DeleteReminder() {
    m_panel->Grid->setFocus();
    if (reminderIsCurrent())
        DeleteCurrentRecord(frm_Main ? static_cast<QWidget*>(frm_Main) : this,
                            DeleteKind::Hatirlatma);
}

void Tfrm_Hatirlatma::CollectOrPay() {
    m_panel->Grid->setFocus();
    if (!reminderIsCurrent())
        return;
    const velor::table::RowView r = DM->T_Hatirlatma.current();
    // CanSettle decides from DURUM and TODID whether this reminder may be settled; if not, nothing
    // opens.
    if (!CanSettle(r.integer(H::DURUM), r.integer(H::TODID), this))
        return;
    // The kinds offered in the collection/payment window come from the reminder's TUR, and the
    // counts are redrawn once it returns.
    OpenCollectionPayment(frm_Main, SettlingKinds(r.text(H::TUR)), CollectionSource::Hatirlatma);
    RemindersChanged();
}

void Tfrm_Hatirlatma::OpenAccountMovements() {
    if (!reminderIsCurrent())
        return;
    OpenReminderAccount(DM->T_Hatirlatma.current().integer(H::CID),
                        QStringLiteral("Lütfen ( Araçlar > Genel Ayarlar > Pasif hesapları göster "
                                       ") seçin ve tekrar deneyin."));
}

void Tfrm_Hatirlatma::PrintList() {
    // With no current reminder, nothing is printed.
    if (!reminderIsCurrent())
        return;
    velor::widgets::DBGrid* grid = m_panel->Grid;
    // Grid repainting is held off while OpenPrint runs, and the table is moved back to its first
    // record before repainting resumes.
    grid->setUpdatesEnabled(false);
    OpenPrint(this, velor::printing::kind::Hatirlatma, grid);
    DM->T_Hatirlatma.first();
    grid->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- screen

bool Tfrm_Hatirlatma::HandleScreenCommand(velor::shell::ScreenCommand command) {
    using velor::shell::ScreenCommand;
    const QString p = QStringLiteral("PHT");
    auto run = [this](const QString& id) {
        m_commands->run(id);
        return true;
    };
    switch (command) {
    case ScreenCommand::QuickSearch:
        return run(p + QStringLiteral("HizliAra"));
    case ScreenCommand::Refresh:
        return run(p + QStringLiteral("Yenile"));
    case ScreenCommand::PrintList:
        return run(p + QStringLiteral("ListeyiYazdir"));
    case ScreenCommand::Reminders:
        // Runs HareketlerineGit only while the grid panel is visible; otherwise it returns false
        // and leaves the command unhandled.
        return m_panel->GridPanel->isVisible() && run(p + QStringLiteral("HareketlerineGit"));
    default:
        return false;
    }
}

void Tfrm_Hatirlatma::ScreenShown(bool focus) {
    if (focus)
        m_panel->Grid->setFocus();
}

void Tfrm_Hatirlatma::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // On every resize UNVAN is fitted to the page width less 49 pixels.
    FitGridColumn(m_panel->Grid, QStringLiteral("UNVAN"), width() - 17 - 32);
}

// ---------------------------------------------------------------- registration

void RegisterReminderScreens(Tfrm_Main* main) {
    // Registers this page type as page 4 of the main window.
    Tfrm_Main::SetPage<Tfrm_Hatirlatma>(4);
    // Without a main window the notification popup opener is not registered, but the account
    // windows below still are.
    if (main)
        main->SetWindowOpener(
            ShellWindow::Bildirimler,
            [main] { NotificationPopup()->ShowPopup(main->NotificationCount, main); },
            [] {
                // Hides the popup only if NotificationPopup(false) returns one.
                if (Tfrm_HTBildirim* popup = NotificationPopup(false))
                    popup->hide();
            });
    SetCariReminderWindows({
        [](QWidget*) { PendingList()->OpenPendingList(QStringLiteral("carikart")); },
        [](QWidget* page, int cardId) {
            // The window of the calling page owns the dialog, falling back to the main window when
            // no page is given.
            AccountReminders()->OpenAccountReminders(page ? page->window() : frm_Main, cardId);
            // What was added, settled or deleted there shows in the account's banner.
            if (velor::lists::MovementPage* movements = velor::lists::PageOf(page))
                movements->UpdateReminderBanner(cardId);
        },
    });
}
