/*
 * Shows the account movement report: a list panel over DM->T_RaporCari with a period box, a
 * category box and a type box, plus detail, notes, totals and print commands. In quick mode
 * LoadReport fetches the rows of the chosen period and then narrows them locally by category and
 * type. In detailed mode it fetches by the search dialog's criteria and drops the local filter.
 * The functions in velor::reports turn the boxes and search slots into name=value query items or a
 * filter clause. Menu entries, buttons, shortcuts and shell commands all run the same named
 * commands of one CommandTable.
 */
#include "ui/reports/Rapor.h"

#include "ui/reports/RaporAra.h"
#include "ui/reports/RaporDetay.h"
#include "ui/reports/Total.h"

#include "printing/Print.h"

#include "ui/accounts/Notes.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/lists/MovementRows.h"
#include "ui/shell/Categories.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"
#include "ui/shell/Theme.h"

#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace lists = velor::lists;
namespace R = velor::data::fld::RaporCari;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridColumn;

void RegisterRaporScreen() {
    // Screen slot 5 builds the report; without a main window the settings folder is empty, so the
    // grid layout is not restored.
    Tfrm_Main::SetScreenFactory(5, [](QWidget* centre) -> QWidget* {
        return new Tfrm_Rapor(centre, frm_Main ? frm_Main->SettingsFolder : QString());
    });
}

namespace velor::reports {

namespace {

// The order matches the period box's fourteen items, so RP_ComboBox1's index picks the preset key
// directly.
const char* const PresetKeys[] = {"bugun",    "dun",      "bu_hafta",  "gecen_hafta", "bu_ay",
                                  "gecen_ay", "bu_yil",   "gecen_yil", "son_1_ay",    "son_2_ay",
                                  "son_3_ay", "son_6_ay", "son_9_ay",  "son_12_ay"};

// The twelve types of the type boxes, index 1-12: local filter clause and query value.
struct TypeChoice {
    const char* clause;
    const char* query;
};
// Entry i serves type box index i + 1; index 0, "Tümü", has no entry and adds nothing. The last
// two entries combine three single types: index 11 gives the T, U and V clause and the query value
// TT.
const TypeChoice TypeChoices[] = {
    {" and (TUR ='B')", "B"},
    {" and (TUR ='T')", "T"},
    {" and (TUR ='U')", "U"},
    {" and (TUR ='V')", "V"},
    {" and (TUR ='A')", "A"},
    {" and (TUR ='O')", "O"},
    {" and (TUR ='P')", "P"},
    {" and (TUR ='R')", "R"},
    {" and (TUR ='X')", "X"},
    {" and (TUR ='Y')", "Y"},
    {" and ((TUR = 'T') or (TUR = 'U') or (TUR = 'V'))", "TT"},
    {" and ((TUR = 'O') or (TUR = 'P') or (TUR = 'R'))", "TO"},
};

// The range covers whole days, from 00:00:00 on first to 23:59:59 on last, both as Unix seconds.
QStringList periodItems(const QDate& first, const QDate& last) {
    return {QStringLiteral("start=") +
                QString::number(ToUnixSeconds(QDateTime(first, QTime(0, 0)))),
            QStringLiteral("end=") +
                QString::number(ToUnixSeconds(QDateTime(last, QTime(23, 59, 59))))};
}

} // namespace

QString RaporPresetKey(int index) {
    // Any index outside 0-13, such as -1 from an empty box, gives an empty key.
    return index >= 0 && index < 14 ? QString::fromLatin1(PresetKeys[index]) : QString();
}

QStringList QuickReportQuery(int presetIndex) {
    const auto range = DateRangePreset(RaporPresetKey(presetIndex));
    // Only the dates of the preset range are kept, so its times are replaced by whole-day bounds.
    return periodItems(range.first.date(), range.second.date());
}

QStringList DetailedReportQuery(const RaporSlots& s) {
    QStringList items;
    // An empty or malformed slot gives an invalid date, and that bound is left out of the query.
    const QDate first = QDate::fromString(s[SlotIlkTarih], QStringLiteral("dd.MM.yyyy"));
    const QDate last = QDate::fromString(s[SlotSonTarih], QStringLiteral("dd.MM.yyyy"));
    if (first.isValid())
        items << periodItems(first, first).first();
    if (last.isValid())
        items << periodItems(last, last).last();
    const int type = s[SlotTur].toInt();
    // Any other value, including 0 for all types or text that does not parse, adds no type item.
    if (type >= 1 && type <= 12)
        items << QStringLiteral("tur=") + QString::fromLatin1(TypeChoices[type - 1].query);
    const std::pair<const char*, RaporSlot> texts[] = {
        {"kod=", SlotIslemNo}, {"okod=", SlotOzelKod}, {"aciklama=", SlotAciklama},
        {"unvan=", SlotUnvan}, {"kid=", SlotKategori}, {"pbirim=", SlotPBirim}};
    // Text slots are sent trimmed and only when something remains: "  A12 " becomes kod=A12.
    for (const auto& [name, slot] : texts)
        if (!s[std::size_t(slot)].trimmed().isEmpty())
            items << QString::fromLatin1(name) + s[std::size_t(slot)].trimmed();
    return items;
}

QString ReportFilter(int categoryId, int typeIndex) {
    // With neither a category nor a type the result is empty, and the caller turns filtering off.
    // Otherwise "(ID>0)" starts the clause so each part can follow with "and". Category 3 with
    // type 12 gives (ID>0) and (CKID = 3) and ((TUR = 'O') or (TUR = 'P') or (TUR = 'R')).
    if (categoryId <= 0 && typeIndex <= 0)
        return {};
    QString filter = QStringLiteral("(ID>0)");
    if (categoryId > 0)
        filter += QStringLiteral(" and (CKID = ") + QString::number(categoryId) + u')';
    if (typeIndex >= 1 && typeIndex <= 12)
        filter += QString::fromLatin1(TypeChoices[typeIndex - 1].clause);
    return filter;
}

} // namespace velor::reports

namespace {

QString kayit(int count) {
    return velor::widgets::FormatCount(QStringLiteral("##,##0"), count) + QStringLiteral(" Kayıt");
}

velor::lists::ListDescription reportList() {
    using lists::Column;
    velor::widgets::GridColumns cols{
        Column("TARIH", "Tarih", true, 100, 170, "dd.mm.yyyy"),
        Column("SAAT", "Saat", false, 0, 150, "hh:mm:ss"),
        Column("KOD", "İşlem No", false, 0, 170),
        Column("OKOD", "Özel Kod", false, 0, 170),
        Column("XTUR", "Tür", true, 120, 240),
        Column("UNVAN", "Unvan", true, 285, 0),
        Column("XACIKLAMA", "Açıklama", false, 0, 300),
        Column("MIKTAR", "Miktar", false, 0, 130, "##,###.###"),
        Column("BFIYAT", "B.Fiyat", false, 0, 200, "#,##0.00"),
        Column("BORC", "Borç", true, 150, 280, "#,##0.00"),
        Column("ALACAK", "Alacak", true, 150, 280, "#,##0.00"),
        Column("PBIRIM", "P.Birim", false, 0, 130),
    };
    lists::FinishColumns(cols, {QStringLiteral("MIKTAR"), QStringLiteral("PBIRIM")}, QString());
    for (GridColumn& c : cols) {
        c.titleAlignment = Qt::AlignCenter;
        // An empty side prints empty, as it shows, not as 0,00.
        c.printDisplayText = c.field == u"BORC" || c.field == u"ALACAK";
    }
    velor::lists::ListDescription d;
    d.prefix = QStringLiteral("RP");
    d.table = &DM->T_RaporCari;
    d.columns = cols;
    d.stretchedField = QStringLiteral("UNVAN");
    d.menuOffset = 164;
    d.searchEdit = false;
    lists::FilterCombo period;
    period.items = {"Bugün",    "Dün",      "Bu Hafta",  "Geçen Hafta", "Bu Ay",
                    "Geçen Ay", "Bu Yıl",   "Geçen Yıl", "Son 1 Ay",    "Son 2 Ay",
                    "Son 3 Ay", "Son 6 Ay", "Son 9 Ay",  "Son 12 Ay"};
    period.filters = false;
    period.visibleRows = 14;
    lists::FilterCombo category; // filled from the categories
    category.minimumWidth = 180;
    lists::FilterCombo type;
    // Index 0 means all types, and indices 1-12 follow TypeChoices in order: 5, "Alacak", is TUR
    // 'A'.
    type.items = {"Tümü",
                  "Borç",
                  "Nakit Tahsilat",
                  "K.Kartı ile Tahsilat",
                  "Gelen Hvl / Eft",
                  "Alacak",
                  "Nakit Ödeme",
                  "K.Kartı ile Ödeme",
                  "Gönderilen Hvl / Eft",
                  "Açılış Borç",
                  "Açılış Alacak",
                  "Tüm Tahsilatlar",
                  "Tüm Ödemeler"};
    type.minimumWidth = 180;
    type.visibleRows = 13;
    d.filters = {period, category, type};
    return d;
}

} // namespace

Tfrm_Rapor::Tfrm_Rapor(QWidget* parent, const QString& settingsFolder)
    : QWidget(parent)
    , m_settingsFolder(settingsFolder) {
    setObjectName(QStringLiteral("frm_Rapor"));
    // The command table is made before the panel, which receives it to build its list commands.
    m_commands = new lists::CommandTable(this);
    RP_Panel = new lists::ListPanel(reportList(), m_commands, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RP_Panel);
    RP_Panel->addHeading(QStringLiteral("Raporlar"));
    RP_DBGrid = RP_Panel->Grid;
    RP_ComboBox1 = RP_Panel->Filters[0];
    RP_ComboBox2 = RP_Panel->Filters[1];
    RP_ComboBox3 = RP_Panel->Filters[2];
    RP_Panel->CountLabel->setText(QStringLiteral("0 Kayıt"));

    using velor::widgets::Button;
    RP_Button4 = new Button(QStringLiteral("İşlem Detayı"),
                            QStringLiteral("İşlem Detayı ( Ctrl+D )"), RP_Panel);
    RP_Button4->setObjectName(QStringLiteral("RP_Button4"));
    RP_Button5 = new Button(QStringLiteral("Listeyi Topla"),
                            QStringLiteral("Listeyi Topla ( Ctrl+T )"), RP_Panel);
    RP_Button5->setObjectName(QStringLiteral("RP_Button5"));
    RP_Button5->setIcon(velor::widgets::Picture(QStringLiteral("sum")));
    RP_Panel->BottomLayout->addWidget(RP_Button4);
    RP_Panel->BottomLayout->addWidget(RP_Button5);

    // Commands are declared after the extra buttons exist, since bind attaches to them; the saved
    // grid layout is restored only when a settings folder was given.
    declareCommands();
    setupGrid();
    if (!m_settingsFolder.isEmpty())
        RestoreGridLayout(RP_DBGrid, m_settingsFolder);

    // Changing the period refetches. The handler does nothing while the box is disabled, which
    // includes the whole screen being disabled during a fetch, or while the panel reports its
    // quick controls quiet.
    connect(RP_ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!RP_ComboBox1->isEnabled() || RP_Panel->quickControlsQuiet())
            return;
        LoadReport(true);
        RP_DBGrid->setFocus();
    });
    // Category and type only change the local filter, so the rows already fetched are filtered
    // again without a new query.
    connect(RP_Panel, &lists::ListPanel::filterRequested, this, [this] {
        LoadReport(false);
        RP_DBGrid->setFocus();
    });
    connect(RP_Panel, &lists::ListPanel::detailedSearchRequested, this, &Tfrm_Rapor::OpenSearch);
    connect(RP_Panel, &lists::ListPanel::endDetailedRequested, this, &Tfrm_Rapor::EndSearch);
}

Tfrm_Rapor::~Tfrm_Rapor() = default;

void Tfrm_Rapor::declareCommands() {
    using QKS = QKeySequence;
    lists::ListActions actions;
    actions.refresh = [this] {
        LoadReport(true);
        RP_DBGrid->setFocus();
    };
    actions.quickSearch = [this] {
        if (RP_ComboBox1->isVisible()) {
            RP_ComboBox1->setFocus();
            RP_ComboBox1->showPopup();
        }
    };
    actions.detailedSearch = [this] {
        OpenSearch();
    };
    actions.total = [this] {
        OpenTotals(this, velor::reports::TotalKind::Rapor, RP_DBGrid);
    };
    actions.print = [this] {
        OpenPrint(this, velor::printing::kind::RaporCari, RP_DBGrid);
        RP_DBGrid->setFocus();
    };
    actions.hasRow = [this] {
        return rowIsCurrent();
    };
    RP_Panel->addListCommands(QStringLiteral("PRP"), actions);
    // Both row commands are enabled only while a real movement row is current.
    auto row = [this] {
        return rowIsCurrent();
    };
    m_commands->add({
        lists::MakeCommand(QStringLiteral("PRPIslemDetayi"), QStringLiteral("İşlem Detayı"),
                           {QKS(Qt::CTRL | Qt::Key_D)}, row, [this] { OpenDetail(); }),
        lists::MakeCommand(
            QStringLiteral("PRPNotlar"), QStringLiteral("Notlar"), {QKS(Qt::CTRL | Qt::Key_N)}, row,
            [this] {
                RP_DBGrid->setFocus();
                OpenNotes(this, DM->T_RaporCari.current().integer(R::ID), QStringLiteral("DH"));
            }),
    });
    m_commands->fillMenu(RP_Panel->Menu, {"PRPYenile", "-", "PRPHizliAra", "PRPDetayliAra", "-",
                                          "PRPIslemDetayi", "PRPNotlar", "-", "PRPListeyiTopla",
                                          "PRPListeyiYazdir", "-", "PRPAyrintilar"});
    m_commands->bind(RP_Panel->PrintButton, QStringLiteral("PRPListeyiYazdir"));
    m_commands->bind(RP_Button4, QStringLiteral("PRPIslemDetayi"));
    m_commands->bind(RP_Button5, QStringLiteral("PRPListeyiTopla"));
    // Sets each command's enabled state from the current row.
    m_commands->refresh();
}

void Tfrm_Rapor::setupGrid() {
    // XTUR and XACIKLAMA are display columns, so sorting uses their underlying TUR and ACIKLAMA
    // fields; other titles sort by their own field.
    connect(RP_DBGrid, &velor::widgets::DBGrid::titleClicked, this, [](int, const QString& field) {
        QString key = field;
        if (field == u"XTUR")
            key = QStringLiteral("TUR");
        else if (field == u"XACIKLAMA")
            key = QStringLiteral("ACIKLAMA");
        lists::SortByTitle(DM->T_RaporCari, key);
    });
    connect(RP_DBGrid, &QAbstractItemView::doubleClicked, this, [this] { OpenDetail(); });
    RP_Panel->setRecordPainter(
        R::ID, [](QPainter& p, const QRect& rect, RecordId rec, const GridColumn& c) {
            const auto& t = DM->T_RaporCari;
            const auto& colours = velor::shell::ThemeColours();
            // Going by the type box labels, B, A, X and Y are debt, credit and opening entries and
            // get a red bar. T, U, V, O, P and R are collections and payments and get a green one,
            // and other types get none.
            if (c.field == u"TARIH") {
                const char16_t type = lists::TypeOf(t, rec, R::TUR);
                if (velor::IsOneOf(type, u"BAXY"))
                    lists::DrawStateBar(p, rect, colours.markRed);
                else if (velor::IsOneOf(type, u"TUVOPR"))
                    lists::DrawStateBar(p, rect, colours.markGreen);
            } else if (c.field == u"UNVAN") {
                // The name cell shows the row's colour mark and a note image when NOTE is 1.
                lists::DrawStateBar(p, rect, colours.mark(t.integer(rec, R::RENK)));
                lists::DrawStateImages(p, rect, t.integer(rec, R::NOTE) == 1, false);
            }
        });
}

bool Tfrm_Rapor::rowIsCurrent() const {
    const auto& t = DM->T_RaporCari;
    const RecordId rec = t.currentRecord();
    // Rows with ID 0 or below count as no row, so detail and notes stay disabled on them.
    return rec != NoRecord && t.integer(rec, R::ID) > 0;
}

bool Tfrm_Rapor::fetch(const QStringList& query) {
    // The screen is disabled while loading, which also silences the period box handler. A failed
    // load shows the connection message, and the screen is re-enabled either way.
    setEnabled(false);
    RP_Panel->setLoading(true, 10);
    const bool ok = velor::shell::RunGuarded("Cari Hareket Listesi Alınamadı !",
                                             [&query] { return DM->LoadReport(query); });
    if (!ok)
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Cari Hareket listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Cari Hareket Listesi Alınamadı !"), this, 1);
    setEnabled(true);
    RP_Panel->setLoading(false);
    return ok;
}

// fetchRows only matters in quick mode, since detailed mode always fetches. The fetch result is
// not checked, so after a failure the filter and labels follow whatever rows the table holds.
void Tfrm_Rapor::LoadReport(bool fetchRows) {
    auto& t = DM->T_RaporCari;
    if (!RP_Panel->isDetailed()) {
        if (fetchRows)
            fetch(velor::reports::QuickReportQuery(RP_ComboBox1->currentIndex()));
        const QString filter = velor::reports::ReportFilter(RP_ComboBox2->currentData().toInt(),
                                                            RP_ComboBox3->currentIndex());
        if (filter.isEmpty()) {
            t.setFiltered(false);
        } else {
            t.setFilter(filter);
            t.setFiltered(true);
        }
    } else {
        fetch(velor::reports::DetailedReportQuery(SearchCriteria));
        t.setFiltered(false);
    }
    // The cursor moves to the last row before the count and command states are refreshed for it.
    t.last();
    showLabels();
}

void Tfrm_Rapor::showLabels() {
    const int count = DM->T_RaporCari.rowCount();
    RP_Panel->CountLabel->setText(kayit(count));
    RP_Panel->showDetailedCount(count);
    m_commands->refresh();
}

// The search dialog is made on first use and then reused.
Tfrm_RaporAra* Tfrm_Rapor::searchWindow() {
    if (!m_search)
        m_search = new Tfrm_RaporAra(this);
    return m_search;
}

void Tfrm_Rapor::OpenSearch() {
    RP_DBGrid->setFocus();
    // Only an accepted dialog switches to detailed mode and reloads; a cancelled one leaves the
    // list as it was.
    if (searchWindow()->exec() == QDialog::Accepted) {
        RP_Panel->setDetailed(true);
        RP_Panel->DetailBanner->setText(QStringLiteral("Yükleniyor..."));
        LoadReport(true);
    }
    RP_DBGrid->setFocus();
}

void Tfrm_Rapor::EndSearch() {
    // Leaving detailed search clears every criterion and resets all three boxes through
    // resetQuickControls before the quick-mode reload.
    for (QString& slot : SearchCriteria)
        slot.clear();
    RP_Panel->resetQuickControls([this] {
        for (QComboBox* box : RP_Panel->Filters)
            box->setCurrentIndex(0);
    });
    RP_Panel->setDetailed(false);
    LoadReport(true);
    RP_DBGrid->setFocus();
}

void Tfrm_Rapor::OpenDetail() {
    if (!rowIsCurrent())
        return;
    RP_DBGrid->setFocus();
    // The detail window is made once and reused.
    if (!m_detail)
        m_detail = new Tfrm_RaporDetay(this);
    m_detail->Open();
    RP_DBGrid->setFocus();
}

bool Tfrm_Rapor::HandleScreenCommand(velor::shell::ScreenCommand command) {
    using velor::shell::ScreenCommand;
    // Shell commands run the named list commands, so they obey the same enabled state; anything
    // else returns false for the caller to handle.
    switch (command) {
    case ScreenCommand::QuickSearch:
        m_commands->run(QStringLiteral("PRPHizliAra"));
        return true;
    case ScreenCommand::Refresh:
        m_commands->run(QStringLiteral("PRPYenile"));
        return true;
    case ScreenCommand::PrintList:
        m_commands->run(QStringLiteral("PRPListeyiYazdir"));
        return true;
    case ScreenCommand::Notes:
        m_commands->run(QStringLiteral("PRPNotlar"));
        return true;
    default:
        return false;
    }
}

void Tfrm_Rapor::ScreenShown(bool focus) {
    // Each showing starts afresh: no criteria, the first period (Bugün), the category list
    // refilled with Tümü first, all types, quick mode and a new fetch.
    for (QString& slot : SearchCriteria)
        slot.clear();
    RP_Panel->resetQuickControls([this] {
        RP_ComboBox1->setCurrentIndex(0);
        FillCategoryCombo(RP_ComboBox2, QStringLiteral("Tümü"));
        RP_ComboBox2->setCurrentIndex(0);
        RP_ComboBox3->setCurrentIndex(0);
    });
    RP_Panel->setDetailed(false);
    LoadReport(true);
    if (focus)
        RP_DBGrid->setFocus();
}

void Tfrm_Rapor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The stretched name column is refitted to the new width on every resize.
    FitGridColumn(RP_DBGrid, QStringLiteral("UNVAN"), width() - 17 - 32);
}
