// The account page: construction, the card list and the page's keys.

#include "ui/accounts/Cari.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/CariDetay.h"
#include "ui/accounts/CariKart.h"
#include "ui/accounts/CariKartAra.h"
#include "ui/accounts/EntryWindowBase.h"
#include "ui/accounts/ListParts.h"
#include "ui/accounts/Notes.h"
#include "ui/shell/Ayarlar.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"
#include "ui/shell/Msg.h"
#include "ui/shell/Theme.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/WindowUtils.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridCellState;
using velor::widgets::GridColumn;
namespace fld = velor::data::fld;
namespace acc = velor::accounts;

namespace {

const char* const CardFieldCaptions[] = {
    "Kod ile Hızlı Ara", "Özel Kod ile Hızlı Ara", "Unvan ile Hızlı Ara", "Yetkili ile Hızlı Ara",
    "Gsm ile Hızlı Ara", "Telefon ile Hızlı Ara",  "İl ile Hızlı Ara",    "İlçe ile Hızlı Ara"};

GridColumn column(const char* field, const char* title, bool visible, int width, int printWidth,
                  const char* printFormat = "") {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.visible = visible;
    if (width > 0)
        c.width = width;
    c.printWidth = printWidth;
    c.printFormat = QString::fromLatin1(printFormat);
    return c;
}

velor::widgets::GridColumns cardColumns() {
    velor::widgets::GridColumns cols{
        column("KOD", "Kod", true, 100, 180),
        column("OKOD", "Özel Kod", false, 0, 180),
        column("UNVAN", "Unvan", true, 355, 0),
        column("YETKILI", "Yetkili", false, 0, 250),
        column("GSM", "Gsm", false, 0, 220),
        column("IL", "İl", false, 0, 200),
        column("ILCE", "Ilçe", false, 0, 200),
        column("VDAIRE", "Vergi Daire", false, 0, 200),
        column("VNO", "Vergi No", false, 0, 200),
        column("TEL", "Tel", false, 0, 220),
        column("FAKS", "Faks", false, 0, 220),
        column("EPOSTA", "E-Posta", false, 0, 200),
        column("WEB", "Web", false, 0, 200),
        column("XKATEGORI", "Kategori", true, 100, 200),
        column("STARIH", "Son İşlem", true, 100, 180, "dd.mm.yyyy"),
        column("BORC", "Borç", false, 0, 230, "#,##0.00"),
        column("ALACAK", "Alacak", false, 0, 230, "#,##0.00"),
        column("BAKIYE", "Bakiye", true, 150, 280, "#,##0.00"),
        column("PBIRIM", "P.Birim", false, 0, 130),
    };
    for (GridColumn& c : cols) {
        if (c.field == u"STARIH" || c.field == u"PBIRIM") {
            c.alignment = Qt::AlignCenter;
            c.titleAlignment = Qt::AlignCenter;
        }
        if (c.field == u"BAKIYE")
            c.printDisplayText = true;
    }
    return cols;
}

QAction* addItem(QMenu* menu, const QString& text, const QList<QKeySequence>& keys = {}) {
    QAction* a = menu->addAction(text);
    a->setShortcuts(keys);
    a->setShortcutVisibleInContextMenu(true);
    return a;
}

} // namespace

CariHooks& CariWindowHooks() {
    static CariHooks hooks;
    return hooks;
}

void RegisterCariScreen() {
    Tfrm_Main::SetScreenFactory(1, [](QWidget* centre) -> QWidget* {
        velor::shell::GeneralSettings settings;
        QString folder;
        if (frm_Main) {
            settings = frm_Main->Settings;
            folder = frm_Main->SettingsFolder;
        }
        // The hooks are in place before the page, which enables its commands by them.
        ConnectEntryWindows();
        auto* page = new Tfrm_Cari(centre, settings, folder); // owned by the centre area
        ConnectPageRefresh(page);
        return page;
    });
}

void ConnectEntryWindows() {
    CariHooks& h = CariWindowHooks();
    h.openCardEditor = [](Tfrm_Cari& cari, int cardId, int searchField) {
        if (cardId <= 0) {
            // The quick-search field numbers and the editor's prefill numbers count alike.
            const bool typed =
                searchField >= 0 && cari.CK_Edit1 && !cari.CK_Edit1->text().isEmpty();
            OpenCariKart(QStringLiteral("E"), typed ? searchField : -1,
                         typed ? cari.CK_Edit1->text() : QString());
            return;
        }
        if (DM->T_CariKart.locate(u"ID", cardId))
            OpenCariKart(QStringLiteral("D"));
    };
    h.openMovementEntry = [](Tfrm_Cari&, const QString& kind, int movementId, bool copy) {
        // Collections and payments (TUV, OPR) have their own entry window, not built yet.
        if (kind.size() != 1 || !QStringLiteral("BAXY").contains(kind))
            return;
        OpenCariDetay(kind, copy ? QStringLiteral("C")
                                 : (movementId > 0 ? QStringLiteral("D") : QStringLiteral("E")));
    };
    h.openNotes = [](Tfrm_Cari& cari, const QString& department, int id) {
        OpenNotes(&cari, id, department);
    };
}

void ConnectPageRefresh(Tfrm_Cari* page) {
    QObject::connect(
        velor::shell::GeneralSettingsNotifier::instance(),
        &velor::shell::GeneralSettingsNotifier::settingsApplied, page,
        [page](const velor::shell::GeneralSettings&, const velor::shell::GeneralSettings& current) {
            page->ApplySettings(current);
        });
    QPointer<Tfrm_Cari> guarded(page);
    velor::accounts::AccountPageHooks& a = velor::accounts::AccountHooks();
    a.RefreshMovements = [guarded](int movementId) {
        if (guarded)
            guarded->RefreshMovements(movementId);
    };
    a.RefreshAccountHeader = [guarded] {
        if (guarded)
            guarded->RefreshAccountHeader();
    };
    a.UpdateReminderBanner = [guarded](int cardId) {
        if (guarded)
            guarded->UpdateReminderBanner(cardId);
    };
    a.UpdateCardCountLabel = [guarded] {
        if (guarded)
            guarded->CK_LabelKayit->setText(
                acc::CountsText(DM->T_CariKart.rowCount(), DM->CariCardCount));
    };
}

Tfrm_Cari::Tfrm_Cari(QWidget* parent, const velor::shell::GeneralSettings& settings,
                     const QString& settingsFolder)
    : QWidget(parent)
    , m_settings(settings)
    , m_settingsFolder(settingsFolder) {
    setObjectName(QStringLiteral("frm_Cari"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildCardView();
    buildMovementsView();
    layout->addWidget(CK_Panel);
    layout->addWidget(CH_Panel);
    if (!m_settingsFolder.isEmpty()) {
        RestoreGridLayout(CK_DBGrid, m_settingsFolder);
        RestoreGridLayout(CH_DBGrid, m_settingsFolder);
    }
    CH_Panel->hide();
    CK_Panel->show();

    // The controls' own change events stay quiet while the list is set up.
    CK_Edit1->setEnabled(false);
    CK_ComboBox1->setEnabled(false);
    CK_ComboBox2->setEnabled(false);
    SelectCardSearchField(m_settings.Sorgu >= 0 && m_settings.Sorgu <= 7 ? m_settings.Sorgu : 2);
    fillCategories();
    selectDefaultCategory();
    CK_ComboBox2->setCurrentIndex(0);
    CK_Edit1->setEnabled(true);
    CK_ComboBox1->setEnabled(true);
    CK_ComboBox2->setEnabled(true);
    FilterCards();
}

Tfrm_Cari::~Tfrm_Cari() {
    if (DM)
        DM->CariMovementsShown = false;
}

// ---------------------------------------------------------------- building

void Tfrm_Cari::buildCardView() {
    using namespace velor::widgets;
    CK_Panel = new QWidget(this);
    CK_Panel->setObjectName(QStringLiteral("CK_Panel"));
    auto* v = new QVBoxLayout(CK_Panel);
    v->setContentsMargins(16, 10, 16, 10);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Cari Hesaplar"), CK_Panel);
    heading->setObjectName(QStringLiteral("ScreenTitle"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() + 5);
    hf.setBold(true);
    heading->setFont(hf);
    CK_Button1 = new ImageButton(QStringLiteral("search-detail"),
                                 QStringLiteral("Detaylı Ara ( Ctrl+F3 )"), CK_Panel);
    CK_Button2 =
        new ImageButton(QStringLiteral("print"), QStringLiteral("Yazdır ( Ctrl+Y )"), CK_Panel);
    CK_Button3 = new ImageButton(QStringLiteral("menu"), QStringLiteral("Menu"), CK_Panel);
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(CK_Button1);
    top->addWidget(CK_Button2);
    top->addWidget(CK_Button3);
    v->addLayout(top);

    auto* search = new QHBoxLayout;
    CK_Edit1 = new SearchEdit(CK_Panel);
    CK_Edit1->setObjectName(QStringLiteral("CK_Edit1"));
    CK_ComboBox1 = new QComboBox(CK_Panel);
    CK_ComboBox1->setMinimumWidth(180);
    CK_ComboBox2 = new QComboBox(CK_Panel);
    CK_ComboBox2->addItems({QStringLiteral("Tümü"), QStringLiteral("Sadece Borçlu"),
                            QStringLiteral("Sadece Alacaklı"),
                            QStringLiteral("Borçlu ve Alacaklı")});
    CK_ComboBox2->setMinimumWidth(170);
    CK_DButton1 = new FlatButton(QStringLiteral("Detaylı Arama Aktif - 0 Kayıt Bulundu"), CK_Panel);
    CK_DButton2 = new FlatButton(QString(), CK_Panel);
    CK_DButton2->setIcon(Picture(QStringLiteral("close")));
    CK_DButton2->setHint(QStringLiteral("Detaylı Aramayı Kapat"));
    search->addWidget(CK_Edit1, 1);
    search->addWidget(CK_ComboBox1);
    search->addWidget(CK_ComboBox2);
    search->addWidget(CK_DButton1, 1);
    search->addWidget(CK_DButton2);
    CK_DButton1->hide();
    CK_DButton2->hide();
    v->addLayout(search);

    CK_GrigPanel = new QWidget(CK_Panel);
    auto* gl = new QVBoxLayout(CK_GrigPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    CK_DBGrid = new DBGrid(CK_GrigPanel);
    CK_DBGrid->setObjectName(QStringLiteral("CK_DBGrid"));
    gl->addWidget(CK_DBGrid);
    v->addWidget(CK_GrigPanel, 1);

    auto* bottom = new QHBoxLayout;
    CK_LabelKayit = new QLabel(QStringLiteral("0 / 0"), CK_Panel);
    CK_Button4 = new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), CK_Panel);
    CK_Button5 =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), CK_Panel);
    CK_Button6 = new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), CK_Panel);
    CK_Button7 = new Button(QString(), QStringLiteral("Listeyi Topla ( Ctrl+T )"), CK_Panel);
    CK_Button7->setIcon(Picture(QStringLiteral("sum")));
    CK_Button8 = new Button(QStringLiteral("Hesap Hareketleri"),
                            QStringLiteral("Hesap Hareketleri ( Enter )"), CK_Panel);
    CK_Button8->setAccent(true);
    bottom->addWidget(CK_LabelKayit);
    bottom->addStretch(1);
    for (QWidget* b : {static_cast<QWidget*>(CK_Button4), static_cast<QWidget*>(CK_Button5),
                       static_cast<QWidget*>(CK_Button6), static_cast<QWidget*>(CK_Button7),
                       static_cast<QWidget*>(CK_Button8)})
        bottom->addWidget(b);
    v->addLayout(bottom);

    CK_Loading = new LoadingPicture(this);
    CK_Loading->hide();

    m_cardSearch = new acc::QuickSearch(CK_Edit1, this);
    connect(m_cardSearch, &acc::QuickSearch::filterRequested, this, &Tfrm_Cari::FilterCards);
    CK_Edit1->setLeftButton(QStringLiteral("dropdown"));
    CK_Edit1->setRightButton(QStringLiteral("clear"));
    CK_Edit1->setClearVisible(false);
    CK_Edit1->installEventFilter(this);
    connect(CK_ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (CK_ComboBox1->isEnabled())
            FilterCards();
    });
    connect(CK_ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (CK_ComboBox2->isEnabled())
            FilterCards();
    });
    connect(CK_DButton1, &QPushButton::clicked, this, &Tfrm_Cari::OpenCardSearch);
    connect(CK_DButton2, &QPushButton::clicked, this, &Tfrm_Cari::EndCardSearch);
    connect(CK_Button1, &QToolButton::clicked, this, &Tfrm_Cari::OpenCardSearch);

    buildCardMenus();
    setupCardGrid();
}

void Tfrm_Cari::buildCardMenus() {
    CK_PopupMenu1 = new QMenu(CK_Panel);
    m_cardFieldGroup = new QActionGroup(CK_PopupMenu1);
    for (int tag = 0; tag < 8; ++tag) {
        QAction* a = CK_PopupMenu1->addAction(QString::fromUtf8(CardFieldCaptions[tag]));
        a->setCheckable(true);
        a->setData(tag);
        m_cardFieldGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { SelectCardSearchField(tag); });
    }
    CK_PopupMenu1->addSeparator();
    QAction* detailed = addItem(CK_PopupMenu1, QStringLiteral("Detaylı Arama Yap"),
                                {QKeySequence(Qt::CTRL | Qt::Key_F3)});
    connect(detailed, &QAction::triggered, this, &Tfrm_Cari::OpenCardSearch);
    connect(CK_Edit1, &velor::widgets::SearchEdit::leftButtonClicked, this, [this] {
        velor::widgets::ShowPopupMenu(CK_PopupMenu1, CK_Edit1, QPoint(CK_Edit1->width() - 291, 32));
    });

    CK_PopupMenu2 = new QMenu(CK_DBGrid);
    CK_PopupMenu2->setObjectName(QStringLiteral("CK_PopupMenu2"));
    const CariHooks& hooks = CariWindowHooks();
    auto needsCard = [this](QAction* a) {
        m_cardItemsNeedingCard << a;
        return a;
    };
    QAction* hareket =
        needsCard(addItem(CK_PopupMenu2, QStringLiteral("Hesap Hareketleri"),
                          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}));
    connect(hareket, &QAction::triggered, this, &Tfrm_Cari::OpenCurrentMovements);
    CK_PopupMenu2->addSeparator();
    QAction* notlar = needsCard(
        addItem(CK_PopupMenu2, QStringLiteral("Notlar"), {QKeySequence(Qt::CTRL | Qt::Key_N)}));
    connect(notlar, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openNotes && cardIsCurrent())
            CariWindowHooks().openNotes(*this, QStringLiteral("CK"), currentCardId());
    });
    QAction* hatirlatma = needsCard(addItem(CK_PopupMenu2, QStringLiteral("Hatırlatmalar"),
                                            {QKeySequence(Qt::CTRL | Qt::Key_H)}));
    connect(hatirlatma, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openCardReminders && cardIsCurrent())
            CariWindowHooks().openCardReminders(*this);
    });
    CK_PopupMenu2->addSeparator();
    QAction* yenile = addItem(CK_PopupMenu2, QStringLiteral("Yenile"), {QKeySequence(Qt::Key_F5)});
    connect(yenile, &QAction::triggered, this, &Tfrm_Cari::RefreshCards);
    QAction* hizli =
        addItem(CK_PopupMenu2, QStringLiteral("Hızlı Ara"), {QKeySequence(Qt::Key_F3)});
    connect(hizli, &QAction::triggered, this, &Tfrm_Cari::QuickSearchCards);
    QAction* detayli = addItem(CK_PopupMenu2, QStringLiteral("Detaylı Ara"),
                               {QKeySequence(Qt::CTRL | Qt::Key_F3)});
    connect(detayli, &QAction::triggered, this, &Tfrm_Cari::OpenCardSearch);
    CK_PopupMenu2->addSeparator();
    QAction* ekle = addItem(CK_PopupMenu2, QStringLiteral("Cari Kart Ekle"),
                            {QKeySequence(Qt::CTRL | Qt::Key_E)});
    ekle->setProperty("hook", true);
    connect(ekle, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openCardEditor)
            CariWindowHooks().openCardEditor(*this, 0, -1);
    });
    QAction* degistir = needsCard(addItem(CK_PopupMenu2, QStringLiteral("Cari Kart Değiştir"),
                                          {QKeySequence(Qt::CTRL | Qt::Key_D)}));
    connect(degistir, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openCardEditor && cardIsCurrent())
            CariWindowHooks().openCardEditor(*this, currentCardId(), -1);
    });
    QAction* sil = needsCard(addItem(CK_PopupMenu2, QStringLiteral("Cari Kart Sil"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_S)}));
    connect(sil, &QAction::triggered, this, [this] {
        if (cardIsCurrent())
            refuseOrDelete(QStringLiteral("Cari Kart"));
    });
    CK_PopupMenu2->addSeparator();
    QAction* topla = needsCard(addItem(CK_PopupMenu2, QStringLiteral("Listeyi Topla"),
                                       {QKeySequence(Qt::CTRL | Qt::Key_T)}));
    connect(topla, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openTotals && cardIsCurrent())
            CariWindowHooks().openTotals(*this, QStringLiteral("Cari Kart"));
    });
    QAction* yazdir = needsCard(
        addItem(CK_PopupMenu2, QStringLiteral("Listeyi Yazdır"),
                {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_P)}));
    connect(yazdir, &QAction::triggered, this, [this] {
        if (!CariWindowHooks().openPrint || !cardIsCurrent())
            return;
        DM->T_CariKart.disableControls();
        CariWindowHooks().openPrint(*this, QStringLiteral("CariKart"));
        DM->T_CariKart.enableControls();
        DM->T_CariKart.first();
    });
    QAction* ayrinti =
        addItem(CK_PopupMenu2, QStringLiteral("Ayrıntılar"), {QKeySequence(Qt::CTRL | Qt::Key_A)});
    connect(ayrinti, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openGridSettings)
            CariWindowHooks().openGridSettings(*this, CK_DBGrid, QStringLiteral("UNVAN"));
        CK_DBGrid->setFocus();
    });
    QMenu* isaret = CK_PopupMenu2->addMenu(QStringLiteral("İşaretle"));
    m_cardItemsNeedingCard << isaret->menuAction();
    const char* marks[] = {"Yok", "Kırmızı", "Turuncu", "Yeşil", "Mor"};
    for (int i = 0; i < 5; ++i) {
        QAction* m = isaret->addAction(QString::fromUtf8(marks[i]));
        connect(m, &QAction::triggered, this, [this, i] { markCard(i); });
    }

    // Commands whose windows are not part of the program yet stay disabled.
    ekle->setEnabled(bool(hooks.openCardEditor));
    connect(CK_PopupMenu2, &QMenu::aboutToShow, this, &Tfrm_Cari::updateCardMenu);
    connect(CK_Button3, &QToolButton::clicked, this, [this] {
        velor::widgets::ShowPopupMenu(CK_PopupMenu2, CK_Button3, QPoint(-185, 53),
                                      velor::widgets::PopupDirection::Down, CK_Button3);
    });
    CK_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CK_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        CK_PopupMenu2->popup(CK_DBGrid->viewport()->mapToGlobal(at));
    });

    connect(CK_Button2, &QToolButton::clicked, yazdir, &QAction::trigger);
    connect(CK_Button4, &QPushButton::clicked, ekle, &QAction::trigger);
    connect(CK_Button5, &QPushButton::clicked, degistir, &QAction::trigger);
    connect(CK_Button6, &QPushButton::clicked, sil, &QAction::trigger);
    connect(CK_Button7, &QPushButton::clicked, topla, &QAction::trigger);
    connect(CK_Button8, &QPushButton::clicked, hareket, &QAction::trigger);
    updateCardMenu();
}

void Tfrm_Cari::updateCardMenu() {
    const CariHooks& h = CariWindowHooks();
    const bool card = cardIsCurrent();
    for (QAction* a : m_cardItemsNeedingCard)
        a->setEnabled(card);
    // Items whose window has not arrived yet.
    for (QAction* a : CK_PopupMenu2->actions()) {
        const QString t = a->text();
        bool available = true;
        if (t == u"Notlar")
            available = bool(h.openNotes);
        else if (t == u"Hatırlatmalar")
            available = bool(h.openCardReminders);
        else if (t == u"Cari Kart Ekle" || t == u"Cari Kart Değiştir")
            available = bool(h.openCardEditor);
        else if (t == u"Cari Kart Sil")
            available = bool(h.openDelete);
        else if (t == u"Listeyi Topla")
            available = bool(h.openTotals);
        else if (t == u"Listeyi Yazdır")
            available = bool(h.openPrint);
        else if (t == u"Ayrıntılar")
            available = bool(h.openGridSettings);
        if (!available)
            a->setEnabled(false);
    }
    CK_Button2->setEnabled(bool(h.openPrint));
    CK_Button4->setEnabled(bool(h.openCardEditor));
    CK_Button5->setEnabled(bool(h.openCardEditor));
    CK_Button6->setEnabled(bool(h.openDelete));
    CK_Button7->setEnabled(bool(h.openTotals));
}

void Tfrm_Cari::setupCardGrid() {
    CK_DBGrid->setTable(&DM->T_CariKart);
    CK_DBGrid->setDesignedColumns(cardColumns());
    CK_DBGrid->setTitleHint(QStringLiteral("Sıralamak için tıklayın"));
    CK_DBGrid->installEventFilter(this);
    connect(CK_DBGrid, &velor::widgets::DBGrid::titleClicked, this,
            [this](int, const QString& field) { SortCards(field); });
    connect(CK_DBGrid, &QAbstractItemView::doubleClicked, this, [this] { OpenCurrentMovements(); });

    CK_DBGrid->setCellFormat([](int row, const GridColumn& c, QStyleOptionViewItem& option) {
        const auto& t = DM->T_CariKart;
        if (row < 0 || row >= t.rowCount())
            return;
        const RecordId rec = t.recordAt(row);
        const auto& colours = velor::shell::ThemeColours();
        if (c.field == u"KOD") {
            if (t.integer(rec, fld::CariKart::DURUM) == 0)
                option.palette.setColor(QPalette::Text, colours.redText);
        } else if (c.field == u"BAKIYE") {
            const Amount b = t.amount(rec, fld::CariKart::BAKIYE);
            if (b < Amount())
                option.palette.setColor(QPalette::Text, colours.blueText);
            else if (b > Amount())
                option.palette.setColor(QPalette::Text, colours.redText);
        }
    });
    CK_DBGrid->setCellPainter(
        [](QPainter& p, const QRect& rect, int row, const GridColumn& c, GridCellState) {
            const auto& t = DM->T_CariKart;
            if (row < 0 || row >= t.rowCount())
                return;
            const RecordId rec = t.recordAt(row);
            if (t.integer(rec, fld::CariKart::ID) <= 0)
                return;
            const auto& colours = velor::shell::ThemeColours();
            if (c.field == u"KOD") {
                acc::DrawStateBar(p, rect,
                                  t.integer(rec, fld::CariKart::DURUM) == 0 ? colours.markRed
                                                                            : colours.markGreen);
            } else if (c.field == u"UNVAN") {
                acc::DrawStateBar(p, rect, colours.mark(t.integer(rec, fld::CariKart::RENK)));
                acc::DrawStateImages(p, rect, t.integer(rec, fld::CariKart::NOTE) == 1,
                                     t.integer(rec, fld::CariKart::HATIRLATMA) == 1);
            }
        });
}

void Tfrm_Cari::fillCategories() {
    const QSignalBlocker block(CK_ComboBox1);
    CK_ComboBox1->clear();
    CK_ComboBox1->addItem(QStringLiteral("Tümü"), 0);
    const auto& t = DM->T_Kategori;
    for (const RecordId rec : t.allRecords())
        CK_ComboBox1->addItem(t.text(rec, fld::Kategori::KATEGORI),
                              t.integer(rec, fld::Kategori::ID));
}

void Tfrm_Cari::selectDefaultCategory() {
    const int at = m_settings.Kategori == 0 ? 0 : CK_ComboBox1->findData(m_settings.Kategori);
    CK_ComboBox1->setCurrentIndex(at < 0 ? 0 : at);
}

// ---------------------------------------------------------------- card list

RecordId Tfrm_Cari::cardRecord(int cardId) const {
    const auto& t = DM->T_CariKart;
    const RecordId cur = t.currentRecord();
    if (cur != NoRecord && t.integer(cur, fld::CariKart::ID) == cardId)
        return cur;
    for (const RecordId rec : t.allRecords()) {
        if (t.integer(rec, fld::CariKart::ID) == cardId)
            return rec;
    }
    return NoRecord;
}

int Tfrm_Cari::currentCardId() const {
    const RecordId rec = DM->T_CariKart.currentRecord();
    return rec == NoRecord ? 0 : DM->T_CariKart.integer(rec, fld::CariKart::ID);
}

bool Tfrm_Cari::cardIsCurrent() const {
    return currentCardId() > 0;
}

void Tfrm_Cari::FilterCards() {
    if (m_cardSearch->takeSkip())
        return;
    auto& t = DM->T_CariKart;
    const bool startsWith = m_settings.FTSArama != 0;
    QString condition;
    if (!m_cardDetailed) {
        acc::CardQuickSearch s;
        s.text = CK_Edit1->text();
        s.placeholder = SearchCriteria[acc::SlotCardPlaceholder];
        s.field = CardSearchField;
        s.categoryId = CK_ComboBox1->currentData().toInt();
        s.balance = CK_ComboBox2->currentIndex();
        s.hidePassive = m_settings.PasifHesap == 1;
        s.startsWith = startsWith;
        condition = acc::QuickCardFilter(s);
    } else {
        condition = acc::DetailedCardFilter(SearchCriteria, startsWith);
    }
    t.setFilterCaseInsensitive(true);
    t.setFilter(condition);
    t.setFiltered(true);
    const int count = t.rowCount();
    if (m_cardDetailed) {
        CK_DButton1->setText(
            count > 0 ? QStringLiteral("Detaylı Arama Aktif - ") +
                            velor::widgets::FormatCount(QStringLiteral("##,##0"), count) +
                            QStringLiteral(" Kayıt Bulundu")
                      : QStringLiteral("Detaylı Arama Aktif -  Kayıt Bulunamadı"));
    }
    CK_LabelKayit->setText(acc::CountsText(count, DM->CariCardCount));
}

void Tfrm_Cari::SelectCardSearchField(int tag) {
    if (tag < 0 || tag > 7)
        return;
    const auto actions = m_cardFieldGroup->actions();
    actions[tag]->setChecked(true);
    CardSearchField = tag;
    SearchCriteria[acc::SlotCardPlaceholder] = QString::fromUtf8(CardFieldCaptions[tag]);
    m_cardSearch->setPlaceholder(SearchCriteria[acc::SlotCardPlaceholder]);
    if (CK_Edit1->isEnabled())
        FilterCards();
}

void Tfrm_Cari::OpenCardSearch() {
    CK_DBGrid->setFocus();
    if (cardSearchWindow()->exec() == QDialog::Accepted) {
        m_cardDetailed = true;
        CK_Edit1->hide();
        CK_ComboBox1->hide();
        CK_ComboBox2->hide();
        CK_DButton1->show();
        CK_DButton2->show();
        FilterCards();
    }
    CK_DBGrid->setFocus();
}

void Tfrm_Cari::resetQuickCardControls() {
    CK_Edit1->setEnabled(false);
    CK_ComboBox1->setEnabled(false);
    CK_ComboBox2->setEnabled(false);
    m_cardSearch->showPlaceholder();
    selectDefaultCategory();
    CK_ComboBox2->setCurrentIndex(0);
    CK_Edit1->setEnabled(true);
    CK_ComboBox1->setEnabled(true);
    CK_ComboBox2->setEnabled(true);
}

void Tfrm_Cari::EndCardSearch() {
    for (int i = acc::SlotKod; i <= acc::SlotTaraf; ++i)
        SearchCriteria[i].clear();
    resetQuickCardControls();
    m_cardDetailed = false;
    CK_DButton1->hide();
    CK_DButton2->hide();
    CK_Edit1->show();
    CK_ComboBox1->show();
    CK_ComboBox2->show();
    FilterCards();
}

void Tfrm_Cari::QuickSearchCards() {
    if (m_cardDetailed)
        EndCardSearch();
    CK_Edit1->setFocus();
    CK_Edit1->selectAll();
}

void Tfrm_Cari::RefreshCards() {
    auto& t = DM->T_CariKart;
    setEnabled(false);
    CK_Loading->showCentered();
    CK_GrigPanel->hide();
    CK_LabelKayit->setText(QStringLiteral("Yükleniyor..."));
    auto fail = [&](const QString& msg, const QString& title) {
        setEnabled(true);
        CK_Loading->hide();
        CK_GrigPanel->show();
        t.first();
        ShowMsg(msg, title, this, 1);
        CK_LabelKayit->setText(acc::CountsText(t.rowCount(), DM->CariCardCount));
    };
    if (!velor::shell::RunGuarded("the category list", [] { return DM->LoadCategories(); })) {
        fail(QStringLiteral("Bağlantı hatası nedeniyle Kategori listesi alınamadı. Lütfen internet "
                            "bağlantınızı kontrol edin ve tekrar deneyin."),
             QStringLiteral("Kategori Listesi Alınamadı !"));
        return;
    }
    if (!velor::shell::RunGuarded("the account cards",
                                  [this] { return DM->LoadCariCards(m_settings.Sirala); })) {
        fail(
            QStringLiteral("Bağlantı hatası nedeniyle Cari Kart listesi alınamadı. Lütfen internet "
                           "bağlantınızı kontrol edin ve tekrar deneyin."),
            QStringLiteral("Cari Kart Listesi Alınamadı !"));
        return;
    }
    setEnabled(true);
    CK_Loading->hide();
    CK_GrigPanel->show();
    FilterCards();
    CK_DBGrid->setFocus();
}

void Tfrm_Cari::SortCards(const QString& field) {
    const QString key = field == u"XKATEGORI" ? QStringLiteral("KID") : field;
    auto& t = DM->T_CariKart;
    const QStringList first =
        t.indexFieldNames().section(u',', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts);
    const bool ascendingNow =
        !first.isEmpty() && first[0].compare(key, Qt::CaseInsensitive) == 0 &&
        (first.size() < 2 || first[1].compare(u"ASC", Qt::CaseInsensitive) == 0);
    t.setIndexFieldNames(key + (ascendingNow ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    t.first();
}

void Tfrm_Cari::OpenCurrentMovements() {
    if (!cardIsCurrent())
        return;
    ReturnToQuickSearch = CK_Edit1->hasFocus();
    OpenAccountMovements(currentCardId());
}

void Tfrm_Cari::quickCardEnter() {
    if (cardIsCurrent()) {
        OpenCurrentMovements();
        return;
    }
    const int answer = ShowMsg(QStringLiteral("Aradığınız kayıt listede bulunamadı. Yeni kayıt "
                                              "olarak\reklemek ister misiniz ?"),
                               QStringLiteral("Kayıt Listede Bulunamadı"), this, 2);
    if (answer == 6 && CariWindowHooks().openCardEditor)
        CariWindowHooks().openCardEditor(*this, 0, CardSearchField);
}

void Tfrm_Cari::markCard(int colour) {
    if (!cardIsCurrent())
        return;
    CK_DBGrid->setFocus();
    DM->SetCariCardColour(colour);
}

bool Tfrm_Cari::carriedOver() {
    return frm_Main && frm_Main->RefuseCarriedOver(this);
}

void Tfrm_Cari::refuseOrDelete(const QString& kind) {
    if (carriedOver())
        return;
    if (CariWindowHooks().openDelete)
        CariWindowHooks().openDelete(*this, kind);
}

void Tfrm_Cari::setCardFlag(int cardId, int field, int value) {
    const RecordId rec = cardRecord(cardId);
    if (rec == NoRecord || DM->T_CariKart.integer(rec, field) == value)
        return;
    editCard(cardId,
             [field, value](velor::table::RecordTable& t) { t.field(field).setInteger(value); });
}

void Tfrm_Cari::editCard(int cardId,
                         const std::function<void(velor::table::RecordTable&)>& change) {
    auto& t = DM->T_CariKart;
    const RecordId rec = cardRecord(cardId);
    if (rec == NoRecord)
        return;
    // A local correction of a card that may be off the cursor or filtered out.
    const bool moved = t.currentRecord() != rec;
    velor::table::TableState state;
    if (moved) {
        state = t.saveState();
        t.disableControls();
        if (t.rowOf(rec) < 0)
            t.setFiltered(false);
        t.setRecNo(t.rowOf(rec) + 1);
    }
    t.edit();
    change(t);
    t.post();
    if (moved) {
        t.restoreState(state);
        t.enableControls();
    }
}

// ---------------------------------------------------------------- settings

void Tfrm_Cari::ApplySettings(const velor::shell::GeneralSettings& s) {
    const velor::shell::GeneralSettings old = m_settings;
    m_settings = s;
    if (s.Sorgu != old.Sorgu) {
        CK_Edit1->setEnabled(false);
        SelectCardSearchField(s.Sorgu);
        CK_Edit1->setEnabled(true);
    }
    if (s.Kategori != old.Kategori) {
        CK_ComboBox1->setEnabled(false);
        selectDefaultCategory();
        CK_ComboBox1->setEnabled(true);
    }
    if (s.Sorgu != old.Sorgu || s.Kategori != old.Kategori || s.PasifHesap != old.PasifHesap ||
        s.FTSArama != old.FTSArama)
        FilterCards();
    if (s.Sirala != old.Sirala) {
        DM->T_CariKart.setIndexFieldNames(s.Sirala);
        DM->T_CariKart.first();
    }
    if (s.AltToplam != old.AltToplam && movementsShown())
        ApplyTotalsSetting();
}

// ---------------------------------------------------------------- page and keys

Tfrm_CariKartAra* Tfrm_Cari::cardSearchWindow() {
    if (!m_cardSearchWindow)
        m_cardSearchWindow = new Tfrm_CariKartAra(this); // child
    return m_cardSearchWindow;
}

Tfrm_CariAra* Tfrm_Cari::movementSearchWindow() {
    if (!m_movementSearchWindow)
        m_movementSearchWindow = new Tfrm_CariAra(this); // child
    return m_movementSearchWindow;
}

bool Tfrm_Cari::movementsShown() const {
    return CH_Panel->isVisibleTo(this);
}

bool Tfrm_Cari::HandleScreenCommand(velor::shell::ScreenCommand command) {
    using velor::shell::ScreenCommand;
    const CariHooks& h = CariWindowHooks();
    const bool movements = movementsShown();
    switch (command) {
    case ScreenCommand::QuickSearch:
        movements ? QuickSearchMovements() : QuickSearchCards();
        return true;
    case ScreenCommand::Refresh:
        movements ? ReloadMovements() : RefreshCards();
        return true;
    case ScreenCommand::NewMovementF9:
    case ScreenCommand::NewMovementF10:
    case ScreenCommand::NewMovementF11:
    case ScreenCommand::NewMovementF12: {
        if (!movements)
            return false;
        static const char* const kinds[] = {"B", "TUV", "A", "OPR"};
        OpenMovementEntry(
            QString::fromLatin1(kinds[int(command) - int(ScreenCommand::NewMovementF9)]));
        return true;
    }
    case ScreenCommand::PrintList:
        if (!h.openPrint)
            return true;
        if (movements && movementIsCurrent()) {
            DM->T_Cari.disableControls();
            h.openPrint(*this, QStringLiteral("CariHesap"));
            DM->T_Cari.enableControls();
            DM->T_Cari.last();
        } else if (!movements && cardIsCurrent()) {
            DM->T_CariKart.disableControls();
            h.openPrint(*this, QStringLiteral("CariKart"));
            DM->T_CariKart.enableControls();
            DM->T_CariKart.first();
        }
        return true;
    case ScreenCommand::Reminders:
        if (movements && h.openAccountReminders)
            h.openAccountReminders(*this, DM->LoadedCariID);
        else if (!movements && h.openCardReminders && cardIsCurrent())
            h.openCardReminders(*this);
        return true;
    case ScreenCommand::Notes:
        if (!h.openNotes)
            return true;
        if (movements && CH_DBGrid->hasFocus() && movementIsCurrent())
            h.openNotes(*this, QStringLiteral("DH"), DM->T_Cari.current().integer(fld::Cari::ID));
        else if (movements)
            h.openNotes(*this, QStringLiteral("CK"), DM->LoadedCariID);
        else if (cardIsCurrent())
            h.openNotes(*this, QStringLiteral("CK"), currentCardId());
        return true;
    case ScreenCommand::Back:
        if (!movements)
            return false;
        LeaveMovements();
        return true;
    }
    return false;
}

void Tfrm_Cari::ScreenShown(bool focus) {
    if (movementsShown()) {
        CH_Panel->hide();
        CK_Panel->show();
        DM->CariMovementsShown = false;
    }
    if (focus)
        CK_DBGrid->setFocus();
}

void Tfrm_Cari::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void Tfrm_Cari::FrameResize() {
    FitGridColumn(CK_DBGrid, QStringLiteral("UNVAN"), width() - 17 - 32);
    FitGridColumn(CH_DBGrid, QStringLiteral("XACIKLAMA"), width() - 17 - 32);
    if (movementsShown()) {
        fitTitleLabel();
        if (ChartFrame && CH_PanelGrafik->isVisible())
            CH_PanelGrafik->setFixedHeight(CH_GrigPanel->height() / 3);
    }
}

bool Tfrm_Cari::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CH_LabelUnvan && event->type() == QEvent::MouseButtonRelease) {
        if (CariWindowHooks().openCardEditor)
            CariWindowHooks().openCardEditor(*this, DM->LoadedCariID, -1);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == CK_DBGrid || watched == CK_Edit1)
            return cardViewKey(watched, key);
        if (watched == CH_DBGrid || watched == CH_Edit1)
            return movementViewKey(watched, key);
    }
    return QWidget::eventFilter(watched, event);
}

bool Tfrm_Cari::cardViewKey(QObject* watched, QKeyEvent* event) {
    if (watched == CK_Edit1) {
        switch (event->key()) {
        case Qt::Key_Down:
            DM->T_CariKart.next();
            return true;
        case Qt::Key_Up:
            DM->T_CariKart.prior();
            return true;
        case Qt::Key_Escape:
            CK_DBGrid->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            quickCardEnter();
            return true;
        default:
            break;
        }
        if (QAction* a = acc::ShortcutAction(CK_PopupMenu1, event)) {
            if (a->isEnabled())
                a->trigger();
            return true;
        }
        return false;
    }
    // The grid: its menu's keys first, then the whole view's, then typing starts a search.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return true;
    for (QMenu* menu : {CK_PopupMenu2, CK_PopupMenu1}) {
        if (QAction* a = acc::ShortcutAction(menu, event)) {
            updateCardMenu();
            if (a->isEnabled())
                a->trigger();
            return true;
        }
    }
    if (CK_Edit1->isVisible() && CK_Edit1->isEnabled())
        return StartTypingInto(event, CK_Edit1);
    return false;
}
