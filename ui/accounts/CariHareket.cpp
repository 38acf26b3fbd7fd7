// The account page: the movements of one account.

#include "ui/accounts/Cari.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/ListParts.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Msg.h"
#include "ui/shell/Theme.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/WindowUtils.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridCellState;
using velor::widgets::GridColumn;
namespace fld = velor::data::fld;
namespace acc = velor::accounts;

namespace {

constexpr int CarryOverId = 99999999;

const char* const MovementFieldCaptions[] = {"Kod ile Hızlı Ara", "Özel Kod ile Hızlı Ara",
                                             "Açıklama ile Hızlı Ara"};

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

velor::widgets::GridColumns movementColumns() {
    velor::widgets::GridColumns cols{
        column("TARIH", "Tarih", true, 100, 170, "dd.mm.yyyy"),
        column("SAAT", "Saat", false, 0, 150, "hh:mm:ss"),
        column("KOD", "İşlem No", true, 90, 170),
        column("OKOD", "Özel Kod", false, 0, 170),
        column("XTUR", "Tür", true, 120, 240),
        column("XACIKLAMA", "Açıklama", true, 215, 0),
        column("MIKTAR", "Miktar", false, 0, 130, "##,###.###"),
        column("BFIYAT", "B.Fiyat", false, 0, 200, "#,##0.00"),
        column("XTUTAR", "Tutar", true, 130, 240, "#,##0.00"),
        column("BORC", "Borç", false, 0, 230, "#,##0.00"),
        column("ALACAK", "Alacak", false, 0, 230, "#,##0.00"),
        column("XBAKIYE", "Bakiye", true, 150, 280, "#,##0.00"),
    };
    for (GridColumn& c : cols) {
        if (c.field == u"MIKTAR") {
            c.alignment = Qt::AlignCenter;
            c.titleAlignment = Qt::AlignCenter;
        }
        if (c.field == u"XBAKIYE")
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

char16_t typeOf(const velor::table::RecordTable& t, RecordId rec) {
    const QString tur = t.text(rec, fld::Cari::TUR);
    return tur.size() == 1 ? tur[0].unicode() : 0;
}

} // namespace

void Tfrm_Cari::buildMovementsView() {
    using namespace velor::widgets;
    CH_Panel = new QWidget(this);
    CH_Panel->setObjectName(QStringLiteral("CH_Panel"));
    auto* v = new QVBoxLayout(CH_Panel);
    v->setContentsMargins(16, 10, 16, 10);

    auto* top = new QHBoxLayout;
    CH_SButton0 =
        new ImageButton(QStringLiteral("back"), QStringLiteral("Geri ( Backspace )"), CH_Panel);
    CH_LabelUnvan = new QLabel(CH_Panel);
    CH_LabelUnvan->setObjectName(QStringLiteral("CH_LabelUnvan"));
    CH_LabelUnvan->setCursor(Qt::PointingHandCursor);
    QFont tf = CH_LabelUnvan->font();
    tf.setPointSizeF(tf.pointSizeF() + 4);
    tf.setBold(true);
    CH_LabelUnvan->setFont(tf);
    CH_LabelUnvan->installEventFilter(this);
    CH_LabelBakiye = new QLabel(CH_Panel);
    CH_LabelBakiye->setFont(tf);
    CH_Button1 = new ImageButton(QStringLiteral("search-detail"),
                                 QStringLiteral("Detaylı Ara ( Ctrl+F3 )"), CH_Panel);
    CH_Button2 =
        new ImageButton(QStringLiteral("print"), QStringLiteral("Yazdır ( Ctrl+Y )"), CH_Panel);
    CH_Button3 = new ImageButton(QStringLiteral("menu"), QStringLiteral("Menu"), CH_Panel);
    top->addWidget(CH_SButton0);
    top->addWidget(CH_LabelUnvan);
    top->addStretch(1);
    top->addWidget(CH_LabelBakiye);
    top->addSpacing(20);
    top->addWidget(CH_Button1);
    top->addWidget(CH_Button2);
    top->addWidget(CH_Button3);
    v->addLayout(top);

    auto* search = new QHBoxLayout;
    CH_Edit1 = new SearchEdit(CH_Panel);
    CH_Edit1->setObjectName(QStringLiteral("CH_Edit1"));
    CH_ComboBox1 = new QComboBox(CH_Panel);
    CH_ComboBox1->addItems(
        {QStringLiteral("Tümü"), QStringLiteral("Borç"), QStringLiteral("Nakit Tahsilat"),
         QStringLiteral("K.Kartı ile Tahsilat"), QStringLiteral("Gelen Hvl / Eft"),
         QStringLiteral("Alacak"), QStringLiteral("Nakit Ödeme"),
         QStringLiteral("K.Kartı ile Ödeme"), QStringLiteral("Gönderilen Hvl / Eft"),
         QStringLiteral("Açılış Borç"), QStringLiteral("Açılış Alacak"),
         QStringLiteral("Tüm Tahsilatlar"), QStringLiteral("Tüm Ödemeler")});
    CH_ComboBox2 = new QComboBox(CH_Panel);
    CH_ComboBox2->addItems(
        {QStringLiteral("Tümü"), QStringLiteral("Bugün"), QStringLiteral("Dün"),
         QStringLiteral("Bu Hafta"), QStringLiteral("Geçen Hafta"), QStringLiteral("Bu Ay"),
         QStringLiteral("Geçen Ay"), QStringLiteral("Bu Yıl"), QStringLiteral("Geçen Yıl"),
         QStringLiteral("Son 1 Ay"), QStringLiteral("Son 2 Ay"), QStringLiteral("Son 3 Ay"),
         QStringLiteral("Son 6 Ay"), QStringLiteral("Son 9 Ay"), QStringLiteral("Son 12 Ay")});
    const QScreen* screen = QGuiApplication::primaryScreen();
    CH_ComboBox2->setMaxVisibleItems(screen && screen->size().height() <= 800 ? 13 : 15);
    CH_ComboBox1->setMinimumWidth(170);
    CH_ComboBox2->setMinimumWidth(140);
    CH_DButton1 = new FlatButton(QStringLiteral("Detaylı Arama Aktif - 0 Kayıt Bulundu"), CH_Panel);
    CH_DButton2 = new FlatButton(QString(), CH_Panel);
    CH_DButton2->setIcon(Picture(QStringLiteral("close")));
    CH_DButton2->setHint(QStringLiteral("Detaylı Aramayı Kapat"));
    CH_DButton1->hide();
    CH_DButton2->hide();
    search->addWidget(CH_Edit1, 1);
    search->addWidget(CH_ComboBox1);
    search->addWidget(CH_ComboBox2);
    search->addWidget(CH_DButton1, 1);
    search->addWidget(CH_DButton2);
    v->addLayout(search);

    CH_GrigPanel = new QWidget(CH_Panel);
    auto* gl = new QVBoxLayout(CH_GrigPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(4);
    CH_PanelPasif = new QWidget(CH_GrigPanel);
    auto* pl = new QHBoxLayout(CH_PanelPasif);
    pl->setContentsMargins(0, 0, 0, 0);
    CH_ButtonPasif = new FlatButton(
        QStringLiteral("Hesap Durumu PASİF. Bu Hesaba Borç Eklenemez ! "), CH_PanelPasif);
    pl->addWidget(CH_ButtonPasif);
    pl->addStretch(1);
    CH_DBGrid = new DBGrid(CH_GrigPanel);
    CH_DBGrid->setObjectName(QStringLiteral("CH_DBGrid"));
    CH_PanelGrafik = new QWidget(CH_GrigPanel);
    auto* chartLayout = new QVBoxLayout(CH_PanelGrafik);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    CH_PanelGrafik->hide();
    CH_PanelHatirlatma = new QWidget(CH_GrigPanel);
    auto* hl = new QHBoxLayout(CH_PanelHatirlatma);
    hl->setContentsMargins(0, 0, 0, 0);
    CH_ButtonHatirlatma =
        new FlatButton(QStringLiteral("Tahsilat veya Ödemesi Bekleyen Hatırlatmalar Mevcut !"),
                       CH_PanelHatirlatma);
    CH_ButtonHatirlatma->setIcon(Picture(QStringLiteral("bell")));
    hl->addWidget(CH_ButtonHatirlatma);
    hl->addStretch(1);
    gl->addWidget(CH_PanelPasif);
    gl->addWidget(CH_DBGrid, 1);
    gl->addWidget(CH_PanelGrafik);
    gl->addWidget(CH_PanelHatirlatma);
    v->addWidget(CH_GrigPanel, 1);

    CH_PanelTotal = new acc::TotalsStrip(QStringLiteral("Toplam Borç : "),
                                         QStringLiteral("Toplam Alacak : "), CH_Panel);
    CH_TotalDivider = new QFrame(CH_Panel);
    CH_TotalDivider->setFrameShape(QFrame::HLine);
    CH_TotalDivider->hide();
    v->addWidget(CH_PanelTotal);
    v->addWidget(CH_TotalDivider);

    auto* bottom = new QHBoxLayout;
    CH_LabelKayit = new QLabel(QStringLiteral("0 / 0"), CH_Panel);
    CH_Button4 = new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), CH_Panel);
    CH_Button5 =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), CH_Panel);
    CH_Button6 = new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), CH_Panel);
    CH_Button7 = new ImageButton(QStringLiteral("bell"), QStringLiteral("Hatırlatmalar ( Ctrl+H )"),
                                 CH_Panel);
    CH_Button7->setCheckable(true);
    CH_Button8 = new ImageButton(QStringLiteral("notes"), QStringLiteral("Notlar"), CH_Panel);
    CH_Button8->setCheckable(true);
    CH_Button9 =
        new ImageButton(QStringLiteral("chart"), QStringLiteral("İstatistik ( Ctrl+I )"), CH_Panel);
    CH_Button9->setCheckable(true);
    CH_Button10 =
        new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Backspace )"), CH_Panel);
    bottom->addWidget(CH_LabelKayit);
    bottom->addStretch(1);
    bottom->addWidget(CH_Button7);
    bottom->addWidget(CH_Button8);
    bottom->addWidget(CH_Button9);
    bottom->addSpacing(12);
    bottom->addWidget(CH_Button4);
    bottom->addWidget(CH_Button5);
    bottom->addWidget(CH_Button6);
    bottom->addWidget(CH_Button10);
    v->addLayout(bottom);

    CH_Loading = new LoadingPicture(this);
    CH_Loading->hide();

    m_movementSearch = new acc::QuickSearch(CH_Edit1, this);
    connect(m_movementSearch, &acc::QuickSearch::filterRequested, this,
            &Tfrm_Cari::ApplyMovementFilter);
    CH_Edit1->setLeftButton(QStringLiteral("dropdown"));
    CH_Edit1->setRightButton(QStringLiteral("clear"));
    CH_Edit1->setClearVisible(false);
    CH_Edit1->installEventFilter(this);
    for (QComboBox* box : {CH_ComboBox1, CH_ComboBox2}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            if (box->isEnabled())
                ApplyMovementFilter();
        });
    }
    connect(CH_DButton1, &QPushButton::clicked, this, &Tfrm_Cari::OpenMovementSearch);
    connect(CH_DButton2, &QPushButton::clicked, this, &Tfrm_Cari::EndMovementSearch);
    connect(CH_Button1, &QToolButton::clicked, this, &Tfrm_Cari::OpenMovementSearch);
    connect(CH_SButton0, &QToolButton::clicked, this, &Tfrm_Cari::LeaveMovements);
    connect(CH_Button10, &QPushButton::clicked, this, &Tfrm_Cari::LeaveMovements);
    connect(CH_Button9, &QToolButton::clicked, this, &Tfrm_Cari::toggleChart);

    buildMovementMenus();
    setupMovementGrid();
}

void Tfrm_Cari::buildMovementMenus() {
    CH_PopupMenu1 = new QMenu(this);
    m_movementFieldGroup = new QActionGroup(CH_PopupMenu1);
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = CH_PopupMenu1->addAction(QString::fromUtf8(MovementFieldCaptions[tag]));
        a->setCheckable(true);
        m_movementFieldGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { SelectMovementSearchField(tag); });
    }
    CH_PopupMenu1->addSeparator();
    QAction* detailed = addItem(CH_PopupMenu1, QStringLiteral("Detaylı Arama Yap"));
    connect(detailed, &QAction::triggered, this, &Tfrm_Cari::OpenMovementSearch);
    connect(CH_Edit1, &velor::widgets::SearchEdit::leftButtonClicked, this, [this] {
        velor::widgets::ShowPopupMenu(CH_PopupMenu1, CH_Edit1, QPoint(CH_Edit1->width() - 289, 32));
    });

    CH_PopupMenu2 = new QMenu(CH_DBGrid);
    CH_PopupMenu2->setObjectName(QStringLiteral("CH_PopupMenu2"));
    const CariHooks& h = CariWindowHooks();
    auto row = [this](QAction* a) {
        m_movementItemsNeedingRow << a;
        return a;
    };
    auto movement = [this](QAction* a) {
        m_movementItemsNeedingMovement << a;
        return a;
    };
    QAction* ekle =
        addItem(CH_PopupMenu2, QStringLiteral("Ekle"), {QKeySequence(Qt::CTRL | Qt::Key_E)});
    connect(ekle, &QAction::triggered, this, [this] {
        if (m_addMenu)
            velor::widgets::ShowPopupMenu(m_addMenu, CH_Button4, QPoint(0, -6),
                                          velor::widgets::PopupDirection::Up);
    });
    QAction* degistir = movement(
        addItem(CH_PopupMenu2, QStringLiteral("Değiştir"), {QKeySequence(Qt::CTRL | Qt::Key_D)}));
    connect(degistir, &QAction::triggered, this, [this] { editMovement(false); });
    QAction* kopyala = movement(
        addItem(CH_PopupMenu2, QStringLiteral("Kopyala"), {QKeySequence(Qt::CTRL | Qt::Key_C)}));
    connect(kopyala, &QAction::triggered, this, [this] { editMovement(true); });
    QAction* sil = movement(
        addItem(CH_PopupMenu2, QStringLiteral("Sil"), {QKeySequence(Qt::CTRL | Qt::Key_S)}));
    connect(sil, &QAction::triggered, this, [this] {
        if (movementIsCurrent())
            refuseOrDelete(QStringLiteral("Cari Hareket"));
    });
    CH_PopupMenu2->addSeparator();
    QAction* notlar = movement(
        addItem(CH_PopupMenu2, QStringLiteral("Notlar"), {QKeySequence(Qt::CTRL | Qt::Key_N)}));
    connect(notlar, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openNotes && movementIsCurrent())
            CariWindowHooks().openNotes(*this, QStringLiteral("DH"),
                                        DM->T_Cari.current().integer(fld::Cari::ID));
    });
    QAction* hatirlatma = addItem(CH_PopupMenu2, QStringLiteral("Hatırlatmalar"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_H)});
    connect(hatirlatma, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openAccountReminders)
            CariWindowHooks().openAccountReminders(*this, DM->LoadedCariID);
    });
    QAction* kart = addItem(CH_PopupMenu2, QStringLiteral("Kart Bilgileri"),
                            {QKeySequence(Qt::CTRL | Qt::Key_K)});
    connect(kart, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openCardEditor)
            CariWindowHooks().openCardEditor(*this, DM->LoadedCariID, -1);
    });
    CH_PopupMenu2->addSeparator();
    QAction* yenile = addItem(CH_PopupMenu2, QStringLiteral("Yenile"), {QKeySequence(Qt::Key_F5)});
    connect(yenile, &QAction::triggered, this, &Tfrm_Cari::ReloadMovements);
    QAction* hizli =
        addItem(CH_PopupMenu2, QStringLiteral("Hızlı Ara"), {QKeySequence(Qt::Key_F3)});
    connect(hizli, &QAction::triggered, this, &Tfrm_Cari::QuickSearchMovements);
    QAction* detayli = addItem(CH_PopupMenu2, QStringLiteral("Detaylı Ara"),
                               {QKeySequence(Qt::CTRL | Qt::Key_F3)});
    connect(detayli, &QAction::triggered, this, &Tfrm_Cari::OpenMovementSearch);
    CH_PopupMenu2->addSeparator();
    QAction* topla = movement(addItem(CH_PopupMenu2, QStringLiteral("Listeyi Topla"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_T)}));
    connect(topla, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openTotals && DM->T_Cari.currentRecord() != NoRecord &&
            DM->T_Cari.current().integer(fld::Cari::ID) > 0)
            CariWindowHooks().openTotals(*this, QStringLiteral("Cari Hesap"));
    });
    QAction* yazdir =
        movement(addItem(CH_PopupMenu2, QStringLiteral("Listeyi Yazdır"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_P)}));
    connect(yazdir, &QAction::triggered, this, [this] {
        if (!CariWindowHooks().openPrint || DM->T_Cari.currentRecord() == NoRecord ||
            DM->T_Cari.current().integer(fld::Cari::ID) <= 0)
            return;
        DM->T_Cari.disableControls();
        CariWindowHooks().openPrint(*this, QStringLiteral("CariHesap"));
        DM->T_Cari.enableControls();
        DM->T_Cari.last();
    });
    QAction* ayrinti =
        addItem(CH_PopupMenu2, QStringLiteral("Ayrıntılar"), {QKeySequence(Qt::CTRL | Qt::Key_A)});
    connect(ayrinti, &QAction::triggered, this, [this] {
        if (CariWindowHooks().openGridSettings)
            CariWindowHooks().openGridSettings(*this, CH_DBGrid, QStringLiteral("XACIKLAMA"));
        CH_DBGrid->setFocus();
    });
    QMenu* isaret = CH_PopupMenu2->addMenu(QStringLiteral("İşaretle"));
    movement(isaret->menuAction());
    const char* marks[] = {"Yok", "Kırmızı", "Turuncu", "Yeşil", "Mor"};
    for (int i = 0; i < 5; ++i) {
        QAction* m = isaret->addAction(QString::fromUtf8(marks[i]));
        connect(m, &QAction::triggered, this, [this, i] { markMovement(i); });
    }
    CH_PopupMenu2->addSeparator();
    QAction* geri =
        addItem(CH_PopupMenu2, QStringLiteral("Geri"), {QKeySequence(Qt::Key_Backspace)});
    connect(geri, &QAction::triggered, this, &Tfrm_Cari::LeaveMovements);
    Q_UNUSED(row);

    // The add-movement drop-up: the six kinds of the entry windows.
    m_addMenu = new QMenu(CH_Button4);
    struct Kind {
        const char* caption;
        const char* kind;
    };
    const Kind kinds[] = {{"Borç Ekle\tF9", "B"},    {"Tahsilat Yap\tF10", "TUV"},
                          {"Alacak Ekle\tF11", "A"}, {"Ödeme Yap\tF12", "OPR"},
                          {"Açılış Borç", "X"},      {"Açılış Alacak", "Y"}};
    for (const Kind& k : kinds) {
        const QString kind = QString::fromLatin1(k.kind);
        QAction* a = m_addMenu->addAction(QString::fromUtf8(k.caption));
        connect(a, &QAction::triggered, this, [this, kind] { OpenMovementEntry(kind); });
    }

    connect(CH_PopupMenu2, &QMenu::aboutToShow, this, &Tfrm_Cari::updateMovementMenu);
    connect(CH_Button3, &QToolButton::clicked, this, [this] {
        velor::widgets::ShowPopupMenu(CH_PopupMenu2, CH_Button3, QPoint(-164, 53),
                                      velor::widgets::PopupDirection::Down, CH_Button3);
    });
    CH_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CH_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        CH_PopupMenu2->popup(CH_DBGrid->viewport()->mapToGlobal(at));
    });
    connect(CH_Button2, &QToolButton::clicked, yazdir, &QAction::trigger);
    connect(CH_Button4, &QPushButton::clicked, this, [this] {
        velor::widgets::ShowPopupMenu(m_addMenu, CH_Button4, QPoint(0, -6),
                                      velor::widgets::PopupDirection::Up);
    });
    connect(CH_Button5, &QPushButton::clicked, degistir, &QAction::trigger);
    connect(CH_Button6, &QPushButton::clicked, sil, &QAction::trigger);
    connect(CH_Button7, &QToolButton::clicked, hatirlatma, &QAction::trigger);
    connect(CH_ButtonHatirlatma, &QPushButton::clicked, hatirlatma, &QAction::trigger);
    connect(CH_Button8, &QToolButton::clicked, this, [this] {
        CH_Button8->setChecked(!CH_Button8->isChecked()); // the flag draws it, not the click
        if (CariWindowHooks().openNotes)
            CariWindowHooks().openNotes(*this, QStringLiteral("CK"), DM->LoadedCariID);
    });
    Q_UNUSED(h);
    updateMovementMenu();
}

void Tfrm_Cari::updateMovementMenu() {
    const CariHooks& h = CariWindowHooks();
    const bool isMovement = movementIsCurrent();
    for (QAction* a : m_movementItemsNeedingMovement)
        a->setEnabled(isMovement);
    for (QAction* a : CH_PopupMenu2->actions()) {
        const QString t = a->text();
        bool available = true;
        if (t == u"Ekle" || t == u"Değiştir" || t == u"Kopyala")
            available = bool(h.openMovementEntry);
        else if (t == u"Sil")
            available = bool(h.openDelete);
        else if (t == u"Notlar")
            available = bool(h.openNotes);
        else if (t == u"Hatırlatmalar")
            available = bool(h.openAccountReminders);
        else if (t == u"Kart Bilgileri")
            available = bool(h.openCardEditor);
        else if (t == u"Listeyi Topla")
            available = bool(h.openTotals);
        else if (t == u"Listeyi Yazdır")
            available = bool(h.openPrint);
        else if (t == u"Ayrıntılar")
            available = bool(h.openGridSettings);
        if (!available)
            a->setEnabled(false);
    }
    CH_Button2->setEnabled(bool(h.openPrint));
    CH_Button4->setEnabled(bool(h.openMovementEntry));
    CH_Button5->setEnabled(bool(h.openMovementEntry));
    CH_Button6->setEnabled(bool(h.openDelete));
    CH_Button7->setEnabled(bool(h.openAccountReminders));
    CH_ButtonHatirlatma->setEnabled(bool(h.openAccountReminders));
    CH_Button8->setEnabled(bool(h.openNotes));
    CH_Button9->setEnabled(bool(h.makeChart));
}

void Tfrm_Cari::setupMovementGrid() {
    CH_DBGrid->setTable(&DM->T_Cari);
    CH_DBGrid->setDesignedColumns(movementColumns());
    CH_DBGrid->installEventFilter(this);
    CH_DBGrid->horizontalHeader()->setSectionsClickable(false);
    connect(CH_DBGrid, &QAbstractItemView::doubleClicked, this, [this] { editMovement(false); });
    CH_DBGrid->setCellFormat([](int row, const GridColumn& c, QStyleOptionViewItem& option) {
        const auto& t = DM->T_Cari;
        if (row < 0 || row >= t.rowCount())
            return;
        const RecordId rec = t.recordAt(row);
        const auto& colours = velor::shell::ThemeColours();
        if (typeOf(t, rec) == u'Z')
            option.backgroundBrush = colours.carryOverRow;
        if (c.field == u"XTUTAR") {
            const Amount a = t.amount(rec, fld::Cari::BORC) - t.amount(rec, fld::Cari::ALACAK);
            if (a < Amount())
                option.palette.setColor(QPalette::Text, colours.blueText);
            else if (a > Amount())
                option.palette.setColor(QPalette::Text, colours.redText);
        }
    });
    CH_DBGrid->setCellPainter(
        [](QPainter& p, const QRect& rect, int row, const GridColumn& c, GridCellState) {
            const auto& t = DM->T_Cari;
            if (row < 0 || row >= t.rowCount())
                return;
            const RecordId rec = t.recordAt(row);
            if (t.integer(rec, fld::Cari::ID) <= 0)
                return;
            const auto& colours = velor::shell::ThemeColours();
            if (c.field == u"TARIH") {
                const char16_t code = typeOf(t, rec);
                if (QStringView(u"BAXY").contains(QChar(code)) && code != 0)
                    acc::DrawStateBar(p, rect, colours.markRed);
                else if (QStringView(u"TUVOPR").contains(QChar(code)) && code != 0)
                    acc::DrawStateBar(p, rect, colours.markGreen);
            } else if (c.field == u"XACIKLAMA") {
                acc::DrawStateBar(p, rect, colours.mark(t.integer(rec, fld::Cari::RENK)));
                acc::DrawStateImages(p, rect, t.integer(rec, fld::Cari::NOTE) == 1, false);
            }
        });
}

// ---------------------------------------------------------------- opening an account

QString Tfrm_Cari::cardCurrency() const {
    const RecordId rec = cardRecord(DM->LoadedCariID);
    return rec == NoRecord ? QString() : DM->T_CariKart.text(rec, fld::CariKart::PBIRIM);
}

bool Tfrm_Cari::movementIsCurrent() const {
    const RecordId rec = DM->T_Cari.currentRecord();
    return rec != NoRecord && DM->T_Cari.integer(rec, fld::Cari::ID) > 0 &&
           typeOf(DM->T_Cari, rec) != u'Z';
}

void Tfrm_Cari::resetQuickMovementControls() {
    CH_Edit1->setEnabled(false);
    CH_ComboBox1->setEnabled(false);
    CH_ComboBox2->setEnabled(false);
    m_movementSearch->showPlaceholder();
    CH_ComboBox1->setCurrentIndex(0);
    CH_ComboBox2->setCurrentIndex(0);
    CH_Edit1->setEnabled(true);
    CH_ComboBox1->setEnabled(true);
    CH_ComboBox2->setEnabled(true);
}

void Tfrm_Cari::RefreshAccountHeader() {
    auto& cards = DM->T_CariKart;
    const RecordId rec = cardRecord(DM->LoadedCariID);
    if (rec == NoRecord)
        return;
    const QString pbirim = cards.text(rec, fld::CariKart::PBIRIM);
    auto& t = DM->T_Cari;
    t.setDisplayFormat(fld::Cari::MIKTAR, QStringLiteral("##,###.###"));
    for (const int f : {fld::Cari::BFIYAT, fld::Cari::BORC, fld::Cari::ALACAK, fld::Cari::XTUTAR,
                        fld::Cari::XBAKIYE})
        t.setDisplayFormat(f, QStringLiteral("##,##0.00 ") + pbirim);
    CH_LabelUnvan->setProperty("fullText", cards.text(rec, fld::CariKart::UNVAN));
    CH_PanelTotal->setLeftText(QStringLiteral("Kategori :"),
                               cards.text(rec, fld::CariKart::XKATEGORI));
    ShowTotals(pbirim, cards.amount(rec, fld::CariKart::ALACAK),
               cards.amount(rec, fld::CariKart::BORC));
    CH_PanelPasif->setVisible(cards.integer(rec, fld::CariKart::DURUM) == 0);
    fitTitleLabel();
}

void Tfrm_Cari::fitTitleLabel() {
    const QString full = CH_LabelUnvan->property("fullText").toString();
    const int room = CH_LabelBakiye->geometry().left() - 20 - CH_LabelUnvan->geometry().left();
    CH_LabelUnvan->setText(room > 40 ? FitText(full, CH_LabelUnvan, room) : full);
}

void Tfrm_Cari::OpenAccountMovements(int cardId) {
    auto& cards = DM->T_CariKart;
    if (currentCardId() != cardId)
        cards.locate(QStringLiteral("ID"), cardId);
    const RecordId rec = cardRecord(cardId);
    if (rec == NoRecord)
        return;
    DM->LoadedCariID = cardId;
    RefreshAccountHeader();
    CH_LabelBakiye->setText(cards.displayText(rec, fld::CariKart::BAKIYE));

    MovementSearchField = 2;
    m_movementFieldGroup->actions()[2]->setChecked(true);
    SearchCriteria[acc::SlotMovementPlaceholder] = QString::fromUtf8(MovementFieldCaptions[2]);
    CH_Edit1->setEnabled(false);
    m_movementSearch->setPlaceholder(SearchCriteria[acc::SlotMovementPlaceholder]);
    resetQuickMovementControls();
    if (m_movementDetailed) {
        m_movementDetailed = false;
        CH_DButton1->hide();
        CH_DButton2->hide();
        CH_Edit1->show();
        CH_ComboBox1->show();
        CH_ComboBox2->show();
        for (int i = acc::SlotDonem; i <= acc::SlotAciklama; ++i)
            SearchCriteria[i].clear();
    }
    UpdateReminderBanner(cardId);
    CH_Button8->setChecked(cards.integer(rec, fld::CariKart::NOTE) == 1);
    if (ChartFrame)
        toggleChart();

    setEnabled(false);
    CH_GrigPanel->hide();
    CH_Loading->showCentered(-10);
    ApplyTotalsSetting();
    CK_Panel->hide();
    CH_Panel->show();
    DM->CariMovementsShown = true;
    DM->CariMiktarColumnShown = [this] {
        const int c = CH_DBGrid->columnOfField(QStringLiteral("MIKTAR"));
        return c >= 0 && CH_DBGrid->column(c).visible;
    }();
    CH_LabelKayit->setText(QStringLiteral("Yükleniyor..."));
    fitTitleLabel();

    auto& t = DM->T_Cari;
    t.setFiltered(false);
    t.setFilter(QString());
    if (!velor::shell::RunGuarded("the account movements",
                                  [cardId] { return DM->LoadCariMovements(cardId); })) {
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Cari Hesap listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Cari Hesap Listesi Alınamadı !"), this, 1);
        setEnabled(true);
        CH_Loading->hide();
        CH_GrigPanel->show();
        CH_Panel->hide();
        CK_Panel->show();
        DM->CariMovementsShown = false;
        return;
    }
    const velor::data::AmountPair totals = DM->ComputeCariBalances();
    correctCardTotals(totals.first, totals.second);
    CH_LabelKayit->setText(acc::CountsText(DM->CariMovementCount, DM->CariMovementCount));
    t.last();
    setEnabled(true);
    CH_Loading->hide();
    CH_GrigPanel->show();
    FrameResize();
    CH_DBGrid->setFocus();
}

void Tfrm_Cari::correctCardTotals(Amount debit, Amount credit) {
    const int cardId = DM->LoadedCariID;
    const RecordId rec = cardRecord(cardId);
    auto& cards = DM->T_CariKart;
    if (rec == NoRecord || (cards.amount(rec, fld::CariKart::BORC) == debit &&
                            cards.amount(rec, fld::CariKart::ALACAK) == credit))
        return;
    editCard(cardId, [debit, credit](velor::table::RecordTable& t) {
        t.field(fld::CariKart::BORC).setAmount(debit);
        t.field(fld::CariKart::ALACAK).setAmount(credit);
        t.field(fld::CariKart::BAKIYE).setAmount(debit - credit);
    });
    const RecordId now = cardRecord(cardId);
    CH_LabelBakiye->setText(cards.displayText(now, fld::CariKart::BAKIYE));
    ShowTotals(cards.text(now, fld::CariKart::PBIRIM), credit, debit);
}

// ---------------------------------------------------------------- filter and totals

void Tfrm_Cari::removeCarryOverRow() {
    auto& t = DM->T_Cari;
    for (const RecordId rec : t.allRecords()) {
        if (typeOf(t, rec) == u'Z' && t.integer(rec, fld::Cari::ID) == CarryOverId) {
            t.setRecNo(t.rowOf(rec) + 1);
            t.deleteRecord();
            return;
        }
    }
}

void Tfrm_Cari::addCarryOverRow(const QDate& start) {
    auto& t = DM->T_Cari;
    Amount debit;
    Amount credit;
    for (const RecordId rec : t.allRecords()) {
        if (typeOf(t, rec) == u'Z' || !(t.date(rec, fld::Cari::TARIH) < start))
            continue;
        debit += t.amount(rec, fld::Cari::BORC);
        credit += t.amount(rec, fld::Cari::ALACAK);
    }
    if (debit - credit == Amount())
        return;
    t.append();
    t.field(fld::Cari::ID).setInteger(CarryOverId);
    t.field(fld::Cari::CID).setInteger(DM->LoadedCariID);
    t.field(fld::Cari::TARIH).setDate(start);
    t.field(fld::Cari::SAAT).setTime(QTime(0, 0));
    t.field(fld::Cari::KOD).setString(QStringLiteral("Devir"));
    t.field(fld::Cari::TUR).setString(QStringLiteral("Z"));
    t.field(fld::Cari::ACIKLAMA)
        .setString(start.toString(QStringLiteral("dd.MM.yyyy")) +
                   QStringLiteral(" - Önceki DEVİR"));
    if (debit > Amount())
        t.field(fld::Cari::BORC).setAmount(debit);
    if (credit > Amount())
        t.field(fld::Cari::ALACAK).setAmount(credit);
    t.post();
    if (DM->CariBalances.exists() && DM->CariBalances.size() > 0)
        DM->CariBalances.set(0, CarryOverId, debit - credit);
    t.notifyValuesChanged();
}

void Tfrm_Cari::showMovementCounts() {
    auto& t = DM->T_Cari;
    Amount debit;
    Amount credit;
    int count = 0;
    for (const RecordId rec : t.rows()) {
        debit += t.amount(rec, fld::Cari::BORC);
        credit += t.amount(rec, fld::Cari::ALACAK);
        if (typeOf(t, rec) != u'Z')
            ++count;
    }
    ShowTotals(cardCurrency(), credit, debit);
    CH_LabelKayit->setText(acc::CountsText(count, DM->CariMovementCount));
    if (m_movementDetailed)
        CH_DButton1->setText(
            count >= 1 ? QStringLiteral("Detaylı Arama Aktif - ") +
                             velor::widgets::FormatCount(QStringLiteral("##,##0"), count) +
                             QStringLiteral(" Kayıt Bulundu")
                       : QStringLiteral("Detaylı Arama Aktif -  Kayıt Bulunamadı"));
}

void Tfrm_Cari::ApplyMovementFilter() {
    if (m_movementSearch->takeSkip())
        return;
    const bool startsWith = m_settings.FTSArama != 0;
    acc::MovementFilter f;
    if (!m_movementDetailed) {
        acc::MovementQuickSearch s;
        s.text = CH_Edit1->text();
        s.placeholder = SearchCriteria[acc::SlotMovementPlaceholder];
        s.field = MovementSearchField;
        s.type = CH_ComboBox1->currentIndex();
        s.period = CH_ComboBox2->currentIndex();
        s.startsWith = startsWith;
        f = acc::QuickMovementFilter(s);
    } else {
        f = acc::DetailedMovementFilter(SearchCriteria, startsWith);
    }
    auto& t = DM->T_Cari;
    t.disableControls();
    t.setFilterCaseInsensitive(true);
    t.setFilter(f.condition);
    t.setFiltered(false);
    removeCarryOverRow();
    t.setFiltered(true);
    if (f.carryOver)
        addCarryOverRow(f.carryOverStart);
    t.first();
    t.enableControls();
    showMovementCounts();
}

void Tfrm_Cari::RefreshMovements(int movementId) {
    auto& t = DM->T_Cari;
    const int recNo = t.recNo();
    const QString filter = t.filter();
    t.disableControls();
    t.setFiltered(false);
    DM->ComputeCariBalances();
    t.setFilter(filter);
    t.setFiltered(true);
    if (movementId != 0)
        t.locate(QStringLiteral("ID"), movementId);
    else if (recNo > 0)
        t.setRecNo(std::min(recNo, t.recordCount()));
    t.enableControls();
    showMovementCounts();
}

void Tfrm_Cari::ShowTotals(const QString& currency, Amount credit, Amount debit) {
    CH_PanelTotal->showTotals(currency, credit, debit);
}

void Tfrm_Cari::ApplyTotalsSetting() {
    CH_PanelTotal->setVisible(m_settings.AltToplam == 0);
    CH_TotalDivider->setVisible(m_settings.AltToplam != 0);
}

// ---------------------------------------------------------------- reminders

void Tfrm_Cari::UpdateReminderBanner(int cardId) {
    namespace H = fld::XHatirlatma;
    const auto& r = DM->X_Hatirlatma;
    Amount collections;
    Amount payments;
    int count = 0;
    for (const RecordId rec : r.allRecords()) {
        if (r.integer(rec, H::ID) <= 0 || r.integer(rec, H::CID) != cardId ||
            r.integer(rec, H::DURUM) != 1 || r.integer(rec, H::TODID) != 0)
            continue;
        ++count;
        const QString tur = r.text(rec, H::TUR);
        if (QStringList{"A", "C", "E", "G", "I"}.contains(tur))
            collections += r.amount(rec, H::TUTAR);
        else if (QStringList{"B", "D", "F", "H"}.contains(tur))
            payments += r.amount(rec, H::TUTAR);
    }
    if (count == 0) {
        CH_PanelHatirlatma->hide();
        CH_Button7->setChecked(false);
        setCardFlag(cardId, fld::CariKart::HATIRLATMA, 0);
        return;
    }
    const RecordId card = cardRecord(cardId);
    const QString pbirim =
        card == NoRecord ? QString() : DM->T_CariKart.text(card, fld::CariKart::PBIRIM);
    const QString n = QString::number(count);
    QString text;
    if (collections > Amount() && payments > Amount())
        text = QStringLiteral("Toplam ") + acc::AmountText(collections, pbirim) +
               QStringLiteral(" tahsilat ve ") + acc::AmountText(payments, pbirim) +
               QStringLiteral(" ödeme bekleyen ") + n + QStringLiteral(" hatırlatma mevcut");
    else if (payments > Amount())
        text = QStringLiteral("Toplam ") + acc::AmountText(payments, pbirim) +
               QStringLiteral(" ödeme bekleyen ") + n + QStringLiteral(" hatırlatma mevcut");
    else
        text = QStringLiteral("Toplam ") + acc::AmountText(collections, pbirim) +
               QStringLiteral(" tahsilat bekleyen ") + n + QStringLiteral(" hatırlatma mevcut");
    CH_ButtonHatirlatma->setText(text);
    CH_PanelHatirlatma->show();
    CH_Button7->setChecked(true);
    setCardFlag(cardId, fld::CariKart::HATIRLATMA, 1);
}

void Tfrm_Cari::UpdateCardReminderFlag(int cardId, bool relocate) {
    namespace H = fld::XHatirlatma;
    const auto& r = DM->X_Hatirlatma;
    bool open = false;
    for (const RecordId rec : r.allRecords()) {
        if (r.integer(rec, H::ID) > 0 && r.integer(rec, H::CID) == cardId &&
            r.integer(rec, H::DURUM) == 1 && r.integer(rec, H::TODID) == 0) {
            open = true;
            break;
        }
    }
    // setCardFlag finds the card whether or not it is current, so relocating is implicit.
    Q_UNUSED(relocate);
    setCardFlag(cardId, fld::CariKart::HATIRLATMA, open ? 1 : 0);
}

// ---------------------------------------------------------------- commands

void Tfrm_Cari::OpenMovementEntry(const QString& kind) {
    CH_DBGrid->setFocus();
    static const QStringList kinds{"B", "A", "X", "Y", "TUV", "OPR"};
    if (!kinds.contains(kind))
        return;
    if (kind == u"B") {
        const RecordId rec = cardRecord(DM->LoadedCariID);
        if (rec == NoRecord || DM->T_CariKart.integer(rec, fld::CariKart::DURUM) != 1) {
            ShowMsg(
                QStringLiteral("! ! !   Hesap Durumu PASİF. Bu Cari Hesaba Borç Eklenemez   ! ! !"),
                QStringLiteral("Pasif Hesap"), this, 1);
            return;
        }
    }
    if (CariWindowHooks().openMovementEntry)
        CariWindowHooks().openMovementEntry(*this, kind, 0, false);
}

void Tfrm_Cari::editMovement(bool copy) {
    if (!movementIsCurrent() || !CariWindowHooks().openMovementEntry)
        return;
    const auto row = DM->T_Cari.current();
    const QString tur = row.text(fld::Cari::TUR);
    QString kind;
    if (QStringLiteral("BAXY").contains(tur))
        kind = tur;
    else if (QStringLiteral("TUV").contains(tur))
        kind = QStringLiteral("TUV");
    else if (QStringLiteral("OPR").contains(tur))
        kind = QStringLiteral("OPR");
    if (!kind.isEmpty())
        CariWindowHooks().openMovementEntry(*this, kind, row.integer(fld::Cari::ID), copy);
}

void Tfrm_Cari::markMovement(int colour) {
    if (!movementIsCurrent())
        return;
    CH_DBGrid->setFocus();
    DM->SetCariMovementColour(colour);
}

void Tfrm_Cari::toggleChart() {
    if (ChartFrame) {
        delete ChartFrame.data();
        CH_PanelGrafik->hide();
        CH_Button9->setChecked(false);
        return;
    }
    if (!CariWindowHooks().makeChart) {
        CH_Button9->setChecked(false);
        return;
    }
    CH_PanelGrafik->setFixedHeight(CH_GrigPanel->height() / 3);
    ChartFrame = CariWindowHooks().makeChart(*this, CH_PanelGrafik);
    if (ChartFrame)
        CH_PanelGrafik->layout()->addWidget(ChartFrame);
    CH_PanelGrafik->show();
    CH_Button9->setChecked(true);
}

void Tfrm_Cari::SelectMovementSearchField(int tag) {
    if (tag < 0 || tag > 2)
        return;
    m_movementFieldGroup->actions()[tag]->setChecked(true);
    MovementSearchField = tag;
    SearchCriteria[acc::SlotMovementPlaceholder] = QString::fromUtf8(MovementFieldCaptions[tag]);
    m_movementSearch->setPlaceholder(SearchCriteria[acc::SlotMovementPlaceholder]);
    if (CH_Edit1->isEnabled())
        ApplyMovementFilter();
}

void Tfrm_Cari::OpenMovementSearch() {
    CH_DBGrid->setFocus();
    if (movementSearchWindow()->exec() == QDialog::Accepted) {
        m_movementDetailed = true;
        CH_Edit1->hide();
        CH_ComboBox1->hide();
        CH_ComboBox2->hide();
        CH_DButton1->show();
        CH_DButton2->show();
        ApplyMovementFilter();
    }
    CH_DBGrid->setFocus();
}

void Tfrm_Cari::EndMovementSearch() {
    for (int i = acc::SlotDonem; i <= acc::SlotAciklama; ++i)
        SearchCriteria[i].clear();
    resetQuickMovementControls();
    m_movementDetailed = false;
    CH_DButton1->hide();
    CH_DButton2->hide();
    CH_Edit1->show();
    CH_ComboBox1->show();
    CH_ComboBox2->show();
    ApplyMovementFilter();
}

void Tfrm_Cari::QuickSearchMovements() {
    if (m_movementDetailed)
        EndMovementSearch();
    CH_Edit1->setFocus();
    CH_Edit1->selectAll();
}

void Tfrm_Cari::ReloadMovements() {
    setEnabled(false);
    CH_Loading->showCentered(-10);
    CH_LabelKayit->setText(QStringLiteral("Yükleniyor..."));
    auto& t = DM->T_Cari;
    const QString filter = t.filter();
    t.setFiltered(false);
    if (!velor::shell::RunGuarded("the account movements",
                                  [] { return DM->LoadCariMovements(DM->LoadedCariID); })) {
        // A reply read halfway leaves some rows; their running balances must match them.
        DM->ComputeCariBalances();
        t.setFiltered(true);
        setEnabled(true);
        CH_Loading->hide();
        CH_GrigPanel->show();
        showMovementCounts();
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Cari Hesap listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Cari Hesap Listesi Alınamadı !"), this, 1);
        return;
    }
    const velor::data::AmountPair totals = DM->ComputeCariBalances();
    correctCardTotals(totals.first, totals.second);
    const RecordId card = cardRecord(DM->LoadedCariID);
    if (card != NoRecord)
        CH_LabelBakiye->setText(DM->T_CariKart.displayText(card, fld::CariKart::BAKIYE));
    ApplyMovementFilter();
    setEnabled(true);
    CH_Loading->hide();
    CH_GrigPanel->show();
    CH_DBGrid->setFocus();
}

void Tfrm_Cari::LeaveMovements() {
    if (!movementsShown())
        return;
    CH_Panel->hide();
    CK_Panel->show();
    DM->CariMovementsShown = false;
    if (ReturnToQuickSearch && CK_Edit1->isVisible()) {
        CK_Edit1->setFocus();
        CK_Edit1->selectAll();
    } else {
        CK_DBGrid->setFocus();
    }
}

bool Tfrm_Cari::movementViewKey(QObject* watched, QKeyEvent* event) {
    if (watched == CH_Edit1) {
        switch (event->key()) {
        case Qt::Key_Down:
            DM->T_Cari.next();
            return true;
        case Qt::Key_Up:
            DM->T_Cari.prior();
            return true;
        case Qt::Key_Escape:
            CH_DBGrid->setFocus();
            return true;
        default:
            return false;
        }
    }
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return true;
    if (QAction* a = acc::ShortcutAction(CH_PopupMenu2, event)) {
        updateMovementMenu();
        if (a->isEnabled())
            a->trigger();
        return true;
    }
    if (CH_Edit1->isVisible() && CH_Edit1->isEnabled())
        return StartTypingInto(event, CH_Edit1);
    return false;
}
