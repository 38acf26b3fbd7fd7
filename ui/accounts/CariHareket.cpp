// The account page: the movements of one account.

#include "ui/accounts/Cari.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/CariDetay.h"
#include "ui/accounts/CollectionPayment.h"
#include "ui/accounts/Notes.h"
#include "ui/lists/AddMenu.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/lists/MovementRows.h"
#include "ui/records/Sil.h"
#include "ui/reports/Grafik.h"
#include "ui/reports/Total.h"
#include "ui/shell/Faults.h"
#include "ui/shell/GridSetting.h"
#include "ui/shell/Theme.h"

#include "printing/Print.h"

#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridColumn;
namespace fld = velor::data::fld;
namespace acc = velor::accounts;
namespace lists = velor::lists;

namespace {

// The movement fields of T_Cari handed to the shared list helpers, which sum the shown rows and
// remove or add the carry-over row; the order is the one lists::MovementFields takes.
const lists::MovementFields CariFields{fld::Cari::ID,       fld::Cari::CID,  fld::Cari::TARIH,
                                       fld::Cari::SAAT,     fld::Cari::KOD,  fld::Cari::TUR,
                                       fld::Cari::ACIKLAMA, fld::Cari::BORC, fld::Cari::ALACAK};

// Builds the movement grid's columns by field name; the setup code below formats and paints some
// of them by these same names (TARIH, XACIKLAMA, XTUTAR), so renaming a field here means renaming
// it there too.
velor::widgets::GridColumns movementColumns() {
    velor::widgets::GridColumns cols{
        lists::Column("TARIH", "Tarih", true, 100, 170, "dd.mm.yyyy"),
        lists::Column("SAAT", "Saat", false, 0, 150, "hh:mm:ss"),
        lists::Column("KOD", "İşlem No", true, 90, 170),
        lists::Column("OKOD", "Özel Kod", false, 0, 170),
        lists::Column("XTUR", "Tür", true, 120, 240),
        lists::Column("XACIKLAMA", "Açıklama", true, 215, 0),
        lists::Column("MIKTAR", "Miktar", false, 0, 130, "##,###.###"),
        lists::Column("BFIYAT", "B.Fiyat", false, 0, 200, "#,##0.00"),
        lists::Column("XTUTAR", "Tutar", true, 130, 240, "#,##0.00"),
        lists::Column("BORC", "Borç", false, 0, 230, "#,##0.00"),
        lists::Column("ALACAK", "Alacak", false, 0, 230, "#,##0.00"),
        lists::Column("XBAKIYE", "Bakiye", true, 150, 280, "#,##0.00"),
    };
    // MIKTAR and XBAKIYE get the shared finishing; MIKTAR's visibility is read back in
    // OpenAccountMovements into DM->CariMiktarColumnShown.
    lists::FinishColumns(cols, {QStringLiteral("MIKTAR")}, QStringLiteral("XBAKIYE"));
    return cols;
}

// Describes the movement list panel: the "CH" prefix matches the CH_ controls that takeControls
// hands back, and the table is T_Cari, the movements of the loaded account.
lists::ListDescription movementList() {
    lists::ListDescription d;
    d.prefix = QStringLiteral("CH");
    d.table = &DM->T_Cari;
    d.columns = movementColumns();
    d.stretchedField = QStringLiteral("XACIKLAMA");
    // The order is that of MovementQuickSearch::field (0 Kod, 1 Özel Kod, 2 Açıklama);
    // OpenAccountMovements selects index 2 and uses its text as the quick-search placeholder.
    d.searchFields = {QStringLiteral("Kod ile Hızlı Ara"), QStringLiteral("Özel Kod ile Hızlı Ara"),
                      QStringLiteral("Açıklama ile Hızlı Ara")};
    d.fieldMenuOffset = 289;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The type list is "Tümü" plus 12 entries, matching MovementTypeCondition's indexes 1-12, and
    // the period list is "Tümü" plus 14 presets, matching PeriodPresetKey's 1-14; adding an entry
    // here needs a matching case there. The period combo's last value is 13 when the primary
    // screen is at most 800 pixels high, and 15 otherwise, which includes the case where there is
    // no primary screen.
    d.filters = {
        lists::FilterCombo{
            {QStringLiteral("Tümü"), QStringLiteral("Borç"), QStringLiteral("Nakit Tahsilat"),
             QStringLiteral("K.Kartı ile Tahsilat"), QStringLiteral("Gelen Hvl / Eft"),
             QStringLiteral("Alacak"), QStringLiteral("Nakit Ödeme"),
             QStringLiteral("K.Kartı ile Ödeme"), QStringLiteral("Gönderilen Hvl / Eft"),
             QStringLiteral("Açılış Borç"), QStringLiteral("Açılış Alacak"),
             QStringLiteral("Tüm Tahsilatlar"), QStringLiteral("Tüm Ödemeler")},
            170},
        lists::FilterCombo{
            {QStringLiteral("Tümü"), QStringLiteral("Bugün"), QStringLiteral("Dün"),
             QStringLiteral("Bu Hafta"), QStringLiteral("Geçen Hafta"), QStringLiteral("Bu Ay"),
             QStringLiteral("Geçen Ay"), QStringLiteral("Bu Yıl"), QStringLiteral("Geçen Yıl"),
             QStringLiteral("Son 1 Ay"), QStringLiteral("Son 2 Ay"), QStringLiteral("Son 3 Ay"),
             QStringLiteral("Son 6 Ay"), QStringLiteral("Son 9 Ay"), QStringLiteral("Son 12 Ay")},
            140,
            screen && screen->size().height() <= 800 ? 13 : 15},
    };
    d.menuOffset = 164;
    return d;
}

// The add-movement drop-up of the account page.
QList<lists::AddMenuItem> addMenuItems() {
    // The last string of each row is its kind. The menu's chosen signal passes it to
    // OpenMovementEntry, and openAddMenu prefixes it with "Add" to find the command that decides
    // whether the row is enabled. So each kind here needs an Add<kind> command in
    // declareMovementCommands.
    return {
        {QStringLiteral("Borç Ekle"), QStringLiteral("F9"), QStringLiteral("Müşteri"),
         QStringLiteral("Borç Ekle - F9"),
         QStringLiteral("Müşteri için yeni bir borç kaydı oluşturur.##Örneğin, herhangi bir ürün "
                        "satışından sonra müşterinize#borç eklemek için kullanılır."),
         QStringLiteral("B")},
        {QStringLiteral("Tahsilat Yap"), QStringLiteral("F10"), QStringLiteral("Müşteri"),
         QStringLiteral("Tahsilat Yap - F10"),
         QStringLiteral("Müşteriden alınan geri ödemeler için bir tahsilat kaydı oluşturur.##"
                        "Örneğin, herhangi bir borç işlemine karşılık Nakit, Kredi Kartı veya "
                        "Gelen#Havale / EFT şeklinde tahsilatlar yapmak için kullanılır."),
         QStringLiteral("TUV")},
        {QStringLiteral("Alacak Ekle"), QStringLiteral("F11"), QStringLiteral("Tedarikçi"),
         QStringLiteral("Alacak Ekle - F11"),
         QStringLiteral("Tedarikçi veya personel için yeni bir alacak kaydı oluşturur.##Örneğin "
                        "herhangi bir ürün alımından sonra tedarikçinize alacak#eklemek için "
                        "kullanılır."),
         QStringLiteral("A")},
        {QStringLiteral("Ödeme Yap"), QStringLiteral("F12"), QStringLiteral("Tedarikçi"),
         QStringLiteral("Ödeme Yap - F12"),
         QStringLiteral("Tedarikçi veya personele yapılan ödemeler için bir ödeme kaydı "
                        "oluşturur.##Örneğin, herhangi bir alacak işlemine karşılık Nakit, Kredi "
                        "Kartı veya Gönderilen#Havale / EFT şeklinde ödemeler yapmak için "
                        "kullanılır."),
         QStringLiteral("OPR")},
        {QStringLiteral("Açılış Borç"), QString(), QString(), QStringLiteral("Açılış Borç"),
         QStringLiteral("Müşteri için ilk bir borç kaydı oluşturur.##Borç Ekle ile aynı işlemi "
                        "yapar."),
         QStringLiteral("X")},
        {QStringLiteral("Açılış Alacak"), QString(), QString(), QStringLiteral("Açılış Alacak"),
         QStringLiteral("Tedarikçi veya personel için ilk alacak kaydını oluşturur.##Alacak Ekle "
                        "ile aynı işlemi yapar."),
         QStringLiteral("Y")},
    };
}

// The movement's type code, as lists::TypeOf reads it from the TUR field.
char16_t typeOf(const velor::table::RecordTable& t, RecordId rec) {
    return lists::TypeOf(t, rec, fld::Cari::TUR);
}

// The movement types an entry window opens on: debits and credits ("B", "A", "X", "Y") the
// debit/credit window, collections and payments ("T", "U", "V", "O", "P", "R") their own.
bool hasEntryWindow(char16_t type) {
    // True only for the ten codes listed; any other code, such as the carry-over row's 'Z', has no
    // window to edit in.
    return velor::IsOneOf(type, u"BAXYTUVOPR");
}

// The subset that goes to the collection/payment window instead of the debit/credit detail window.
bool isCollectionOrPayment(char16_t type) {
    return velor::IsOneOf(type, u"TUVOPR");
}

// The open reminders of an account (not yet turned into a movement) and their sums by
// direction.
struct OpenReminders {
    // Reminders passing every test in openRemindersOf, including those whose code is neither a
    // collection nor a payment.
    int count = 0;
    // Sum of TUTAR over reminders whose code is in velor::ReminderCollections.
    Amount collections;
    // Sum of TUTAR over reminders whose code is in velor::ReminderPayments.
    Amount payments;
};

// Scans every reminder on each call. A reminder counts when its ID is positive, it belongs to
// cardId, its DURUM is 1 and its TODID is 0. Its amount goes to one of the two sums by its code,
// and to neither when the code is in neither list.
OpenReminders openRemindersOf(int cardId) {
    namespace H = fld::XHatirlatma;
    const auto& r = DM->X_Hatirlatma;
    OpenReminders open;
    for (const RecordId rec : r.allRecords()) {
        if (r.integer(rec, H::ID) <= 0 || r.integer(rec, H::CID) != cardId ||
            r.integer(rec, H::DURUM) != 1 || r.integer(rec, H::TODID) != 0)
            continue;
        // Counted before the code check, so count can be positive while both sums stay zero;
        // UpdateReminderBanner has a case for that.
        ++open.count;
        const char16_t code = lists::TypeOf(r, rec, H::TUR);
        if (velor::IsOneOf(code, velor::ReminderCollections))
            open.collections += r.amount(rec, H::TUTAR);
        else if (velor::IsOneOf(code, velor::ReminderPayments))
            open.payments += r.amount(rec, H::TUTAR);
    }
    return open;
}

} // namespace

// Registers the movement page's commands with their keys and availability tests. movement requires
// a real row that is not the carry-over row. editable additionally requires a type with an entry
// window. Commands given {} as their test carry no row condition.
void Tfrm_Cari::declareMovementCommands() {
    using lists::MakeCommand;
    using QKS = QKeySequence;
    auto movement = [this] {
        return movementIsCurrent();
    };
    auto editable = [this] {
        return movementIsCurrent() &&
               hasEntryWindow(typeOf(DM->T_Cari, DM->T_Cari.currentRecord()));
    };
    // Returns a command action bound to one add kind; the kind is a string literal, so the pointer
    // captured here outlives every call.
    auto add = [this](const char* kind) {
        return [this, kind] {
            OpenMovementEntry(QString::fromLatin1(kind));
        };
    };
    // Ctrl+E opens the add menu in mode 'K', while the Ekle button opens it in mode 'M' (see
    // buildMovementsView).
    m_movementCommands->add({
        MakeCommand(QStringLiteral("PCHEkle"), QStringLiteral("Ekle"), {QKS(Qt::CTRL | Qt::Key_E)},
                    {}, [this] { openAddMenu(u'K'); }),
        MakeCommand(QStringLiteral("PCHDegistir"), QStringLiteral("Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, editable, [this] { editMovement(false); }),
        MakeCommand(QStringLiteral("PCHKopyala"), QStringLiteral("Kopyala"),
                    {QKS(Qt::CTRL | Qt::Key_C)}, editable, [this] { editMovement(true); }),
        // The account's reminders and the chart arrive with their screens.
        MakeCommand(QStringLiteral("PCHSil"), QStringLiteral("Sil"), {QKS(Qt::CTRL | Qt::Key_S)},
                    movement,
                    [this] {
                        CH_DBGrid->setFocus();
                        DeleteCurrentRecord(this, DeleteKind::CariHareket);
                    }),
        MakeCommand(QStringLiteral("PCHNotlar"), QStringLiteral("Notlar"),
                    {QKS(Qt::CTRL | Qt::Key_N)}, movement,
                    [this] {
                        // Movement notes are keyed by the current row's ID with "DH"; the card's
                        // notes (CardNotes below) use LoadedCariID with "CK".
                        OpenNotes(this, DM->T_Cari.current().integer(fld::Cari::ID),
                                  QStringLiteral("DH"));
                    }),
        MakeCommand(QStringLiteral("PCHHatirlatmalar"), QStringLiteral("Hatırlatmalar"),
                    {QKS(Qt::CTRL | Qt::Key_H)}, {},
                    CariReminders().accountReminders ? std::function<void()>([this] {
                        // The action exists only when an account-reminders handler is set;
                        // otherwise the command gets an empty std::function.
                        CariReminders().accountReminders(this, DM->LoadedCariID);
                    })
                                                     : std::function<void()>()),
        MakeCommand(QStringLiteral("PCHKartBilgileri"), QStringLiteral("Kart Bilgileri"),
                    {QKS(Qt::CTRL | Qt::Key_K)}, {},
                    [this] { openCardEditor(DM->LoadedCariID, false); }),
        MakeCommand(QStringLiteral("PCHGeri"), QStringLiteral("Geri"), {QKS(Qt::Key_Backspace)}, {},
                    [this] { LeaveMovements(); }),
        // Not in the menu: the buttons and page keys that reach them.
        MakeCommand(QStringLiteral("CardNotes"), QStringLiteral("Notlar"), {}, {},
                    [this] { OpenNotes(this, DM->LoadedCariID, QStringLiteral("CK")); }),
        MakeCommand(QStringLiteral("Istatistik"), QStringLiteral("İstatistik"),
                    {QKS(Qt::CTRL | Qt::Key_I)}, {}, [this] { ToggleChart(); }),
        MakeCommand(QStringLiteral("AddB"), QStringLiteral("Borç Ekle"), {}, {}, add("B")),
        MakeCommand(QStringLiteral("AddA"), QStringLiteral("Alacak Ekle"), {}, {}, add("A")),
        MakeCommand(QStringLiteral("AddX"), QStringLiteral("Açılış Borç"), {}, {}, add("X")),
        MakeCommand(QStringLiteral("AddY"), QStringLiteral("Açılış Alacak"), {}, {}, add("Y")),
        MakeCommand(QStringLiteral("AddTUV"), QStringLiteral("Tahsilat Yap"), {}, {}, add("TUV")),
        MakeCommand(QStringLiteral("AddOPR"), QStringLiteral("Ödeme Yap"), {}, {}, add("OPR")),
    });
}

// Builds the movement page on a ListPanel, then adds the title, balance, banners, totals footer
// and buttons to the panel's layouts. It wires the add menu, list actions, popup menu and button
// bindings to the commands that declareMovementCommands registered, and finishes with the grid
// setup.
void Tfrm_Cari::buildMovementsView() {
    using namespace velor::widgets;
    m_movements = new lists::ListPanel(movementList(), m_movementCommands, this);
    CH_Panel = m_movements;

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
    CH_LabelBakiye = new lists::BalanceLabel(CH_Panel);
    CH_LabelBakiye->setObjectName(QStringLiteral("CH_LabelBakiye"));
    CH_LabelBakiye->setFont(tf);
    QHBoxLayout* top = m_movements->TopLayout;
    // TopLayout positions after these inserts: 0 back button, 1 title, 2 the panel's own stretch,
    // 3 balance, 4 the 20-pixel gap.
    top->insertWidget(0, CH_SButton0);
    top->insertWidget(1, CH_LabelUnvan);
    // After the stretch: the balance, 20 pixels before the buttons.
    top->insertWidget(3, CH_LabelBakiye);
    top->insertSpacing(4, 20);

    // Fills the CH_ members from the panel; CH_GrigPanel, CH_DBGrid and the combo boxes used below
    // are null until this runs.
    takeControls(m_movements, CH_Button1, CH_Button2, CH_Button3, CH_Edit1, CH_ComboBox1,
                 CH_ComboBox2, CH_DButton1, CH_DButton2, CH_GrigPanel, CH_DBGrid, CH_PopupMenu1,
                 CH_PopupMenu2, CH_LabelKayit, CH_Loading);

    // The passive-account banner; RefreshAccountHeader shows it when the card's DURUM is 0.
    CH_PanelPasif = new QWidget(CH_GrigPanel);
    auto* pl = new QHBoxLayout(CH_PanelPasif);
    pl->setContentsMargins(0, 0, 0, 0);
    CH_ButtonPasif = new FlatButton(
        QStringLiteral("Hesap Durumu PASİF. Bu Hesaba Borç Eklenemez ! "), CH_PanelPasif);
    pl->addWidget(CH_ButtonPasif);
    pl->addStretch(1);
    // The chart container stays hidden; ToggleChart builds the chart inside it on demand.
    CH_PanelGrafik = new QWidget(CH_GrigPanel);
    CH_PanelGrafik->setObjectName(QStringLiteral("CH_PanelGrafik"));
    auto* chartLayout = new QVBoxLayout(CH_PanelGrafik);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    CH_PanelGrafik->hide();
    // The open-reminders banner; UpdateReminderBanner sets its text and shows or hides it.
    CH_PanelHatirlatma = new QWidget(CH_GrigPanel);
    auto* hl = new QHBoxLayout(CH_PanelHatirlatma);
    hl->setContentsMargins(0, 0, 0, 0);
    CH_ButtonHatirlatma =
        new FlatButton(QStringLiteral("Tahsilat veya Ödemesi Bekleyen Hatırlatmalar Mevcut !"),
                       CH_PanelHatirlatma);
    CH_ButtonHatirlatma->setIcon(Picture(QStringLiteral("bell")));
    hl->addWidget(CH_ButtonHatirlatma);
    hl->addStretch(1);
    // The passive banner goes above the grid, and the chart and reminders panels go below it.
    QVBoxLayout* gl = m_movements->GridLayout;
    gl->insertWidget(0, CH_PanelPasif);
    gl->addWidget(CH_PanelGrafik);
    gl->addWidget(CH_PanelHatirlatma);

    // ShowTotals fills this strip with currency, credit and debit, in that argument order.
    CH_PanelTotal = new lists::TotalsStrip(QStringLiteral("Toplam Borç : "),
                                           QStringLiteral("Toplam Alacak : "), CH_Panel);
    CH_TotalDivider = new QFrame(CH_Panel);
    CH_TotalDivider->setFrameShape(QFrame::HLine);
    CH_TotalDivider->hide();
    m_movements->FooterLayout->addWidget(CH_PanelTotal);
    m_movements->FooterLayout->addWidget(CH_TotalDivider);
    setTotals(CH_PanelTotal, CH_TotalDivider);

    CH_Button4 = new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), CH_Panel);
    CH_Button5 =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), CH_Panel);
    CH_Button6 = new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), CH_Panel);
    CH_Button7 = new ImageButton(QStringLiteral("bell"), QStringLiteral("Hatırlatmalar ( Ctrl+H )"),
                                 CH_Panel);
    // Checkable, so the bell shows whether reminders are open; UpdateReminderBanner sets its
    // checked state.
    CH_Button7->setCheckable(true);
    CH_Button8 = new ImageButton(QStringLiteral("notes"), QStringLiteral("Notlar"), CH_Panel);
    CH_Button8->setCheckable(true);
    CH_Button9 =
        new ImageButton(QStringLiteral("chart"), QStringLiteral("İstatistik ( Ctrl+I )"), CH_Panel);
    // Its checked state follows ToggleChart and HideChart, not the click itself.
    CH_Button9->setCheckable(true);
    CH_Button10 =
        new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Backspace )"), CH_Panel);
    QHBoxLayout* bottom = m_movements->BottomLayout;
    for (QWidget* b : {static_cast<QWidget*>(CH_Button7), static_cast<QWidget*>(CH_Button8),
                       static_cast<QWidget*>(CH_Button9)})
        bottom->addWidget(b);
    bottom->addSpacing(12);
    for (QWidget* b : {static_cast<QWidget*>(CH_Button4), static_cast<QWidget*>(CH_Button5),
                       static_cast<QWidget*>(CH_Button6), static_cast<QWidget*>(CH_Button10)})
        bottom->addWidget(b);

    // A chosen row's kind string goes straight to OpenMovementEntry.
    m_addMenu = new Tfrm_CMenu(addMenuItems(), this);
    connect(m_addMenu, &Tfrm_CMenu::chosen, this, &Tfrm_Cari::OpenMovementEntry);
    connect(CH_Button4, &QPushButton::clicked, this, [this] { openAddMenu(u'M'); });
    // The card's note flag draws the notes button, not the click that opens the notes.
    connect(CH_Button8, &QAbstractButton::clicked, this,
            [this] { CH_Button8->setChecked(!CH_Button8->isChecked()); });

    lists::ListActions actions;
    actions.refresh = [this] {
        ReloadMovements();
    };
    actions.quickSearch = [this] {
        QuickSearchMovements();
    };
    actions.detailedSearch = [this] {
        OpenMovementSearch();
    };
    actions.print = [this] {
        OpenPrint(this, velor::printing::kind::CariHesap, CH_DBGrid);
    };
    actions.total = [this] {
        OpenTotals(this, velor::reports::TotalKind::CariHesap, CH_DBGrid);
    };
    // Unlike canMark, this test does not exclude the 'Z' carry-over row; it only needs a current
    // record with a positive ID.
    actions.hasRow = [] {
        const RecordId rec = DM->T_Cari.currentRecord();
        return rec != NoRecord && DM->T_Cari.integer(rec, fld::Cari::ID) > 0;
    };
    actions.canMark = [this] {
        return movementIsCurrent();
    };
    actions.mark = [this](int colour) {
        markMovement(colour);
    };
    // Registers the shared list commands under "PCH". The popup menu and bindings below refer to
    // them by name (PCHYenile, PCHListeyiYazdir and the others not declared in
    // declareMovementCommands), so this call comes first.
    m_movements->addListCommands(QStringLiteral("PCH"), actions);
    m_movementCommands->fillMenu(
        CH_PopupMenu2,
        {QStringLiteral("PCHEkle"), QStringLiteral("PCHDegistir"), QStringLiteral("PCHKopyala"),
         QStringLiteral("PCHSil"), QStringLiteral("-"), QStringLiteral("PCHNotlar"),
         QStringLiteral("PCHHatirlatmalar"), QStringLiteral("PCHKartBilgileri"),
         QStringLiteral("-"), QStringLiteral("PCHYenile"), QStringLiteral("PCHHizliAra"),
         QStringLiteral("PCHDetayliAra"), QStringLiteral("-"), QStringLiteral("PCHListeyiTopla"),
         QStringLiteral("PCHListeyiYazdir"), QStringLiteral("PCHAyrintilar"),
         QStringLiteral("PCHisaretle"), QStringLiteral("-"), QStringLiteral("PCHGeri")});
    // Bound buttons run the named command. The reminders bell and the banner's button share
    // PCHHatirlatmalar, and both Geri buttons share PCHGeri.
    m_movementCommands->bind(CH_Button2, QStringLiteral("PCHListeyiYazdir"));
    m_movementCommands->bind(CH_Button5, QStringLiteral("PCHDegistir"));
    m_movementCommands->bind(CH_Button6, QStringLiteral("PCHSil"));
    m_movementCommands->bind(CH_Button7, QStringLiteral("PCHHatirlatmalar"));
    m_movementCommands->bind(CH_ButtonHatirlatma, QStringLiteral("PCHHatirlatmalar"));
    m_movementCommands->bind(CH_Button8, QStringLiteral("CardNotes"));
    m_movementCommands->bind(CH_Button9, QStringLiteral("Istatistik"));
    m_movementCommands->bind(CH_Button10, QStringLiteral("PCHGeri"));
    m_movementCommands->bind(CH_SButton0, QStringLiteral("PCHGeri"));
    m_movementCommands->refresh();

    // The panel's filter requests all end in ApplyMovementFilter, which rebuilds the condition
    // from the current quick controls or from the detailed criteria.
    connect(m_movements, &lists::ListPanel::filterRequested, this, &Tfrm_Cari::ApplyMovementFilter);
    connect(m_movements, &lists::ListPanel::detailedSearchRequested, this,
            &Tfrm_Cari::OpenMovementSearch);
    connect(m_movements, &lists::ListPanel::endDetailedRequested, this,
            &Tfrm_Cari::EndMovementSearch);
    // Last, because it connects to CH_DBGrid and m_movements, which exist only after the steps
    // above.
    setupMovementGrid();
}

// Header clicks are disabled. A double-click goes through the PCHDegistir command, so its editable
// test still applies: double-clicking the carry-over row or a row without an entry window does
// nothing.
void Tfrm_Cari::setupMovementGrid() {
    CH_DBGrid->horizontalHeader()->setSectionsClickable(false);
    connect(CH_DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { m_movementCommands->run(QStringLiteral("PCHDegistir")); });
    // Carry-over rows ('Z') get the theme's carry-over background. The XTUTAR cell is coloured by
    // the sign of BORC minus ALACAK; for example, BORC 0 and ALACAK 250 give -250.
    m_movements->setRecordFormat([](RecordId rec, const GridColumn& c,
                                    QStyleOptionViewItem& option) {
        const auto& t = DM->T_Cari;
        if (typeOf(t, rec) == u'Z')
            option.backgroundBrush = velor::shell::ThemeColours().carryOverRow;
        if (c.field == u"XTUTAR")
            lists::ColourBySign(option,
                                t.amount(rec, fld::Cari::BORC) - t.amount(rec, fld::Cari::ALACAK));
    });
    // Paints state marks on the rows. On TARIH it draws a red bar for debit/credit codes (BAXY)
    // and a green bar for collection/payment codes (TUVOPR); other codes get no bar. On XACIKLAMA
    // it draws a bar in the colour chosen by RENK, which markMovement sets, plus a note image when
    // NOTE is 1.
    m_movements->setRecordPainter(
        fld::Cari::ID, [](QPainter& p, const QRect& rect, RecordId rec, const GridColumn& c) {
            const auto& t = DM->T_Cari;
            const auto& colours = velor::shell::ThemeColours();
            if (c.field == u"TARIH") {
                const char16_t code = typeOf(t, rec);
                if (velor::IsOneOf(code, u"BAXY"))
                    lists::DrawStateBar(p, rect, colours.markRed);
                else if (velor::IsOneOf(code, u"TUVOPR"))
                    lists::DrawStateBar(p, rect, colours.markGreen);
            } else if (c.field == u"XACIKLAMA") {
                lists::DrawStateBar(p, rect, colours.mark(t.integer(rec, fld::Cari::RENK)));
                lists::DrawStateImages(p, rect, t.integer(rec, fld::Cari::NOTE) == 1, false);
            }
        });
}

// ---------------------------------------------------------------- opening an account

QString Tfrm_Cari::cardCurrency() const {
    // Empty when the loaded card is not in T_CariKart.
    const RecordId rec = cardRecord(DM->LoadedCariID);
    return rec == NoRecord ? QString() : DM->T_CariKart.text(rec, fld::CariKart::PBIRIM);
}

// True only for a current row with a positive ID that is not the 'Z' carry-over row. Most movement
// commands and marking depend on this test.
bool Tfrm_Cari::movementIsCurrent() const {
    const RecordId rec = DM->T_Cari.currentRecord();
    return rec != NoRecord && DM->T_Cari.integer(rec, fld::Cari::ID) > 0 &&
           typeOf(DM->T_Cari, rec) != u'Z';
}

// Handed to endDetailedSearch, which runs it to put both filter combos back on "Tümü".
std::function<void()> Tfrm_Cari::resetMovementFilters() {
    return [this] {
        CH_ComboBox1->setCurrentIndex(0);
        CH_ComboBox2->setCurrentIndex(0);
    };
}

// Re-reads the header values from the loaded card and does nothing when the card is not found.
// Money fields are displayed with the card's currency code appended; a PBIRIM of "USD" gives
// "##,##0.00 USD". ShowTotals takes credit before debit, hence ALACAK before BORC.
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
    // A save changes the balance; the header shows the card's balance as it now stands.
    showCardBalance();
    fitTitleLabel();
}

void Tfrm_Cari::showCardBalance() {
    const RecordId rec = cardRecord(DM->LoadedCariID);
    if (rec == NoRecord)
        return;
    CH_LabelBakiye->setBalance(DM->T_CariKart.displayText(rec, fld::CariKart::BAKIYE),
                               DM->T_CariKart.amount(rec, fld::CariKart::BAKIYE));
}

void Tfrm_Cari::fitTitleLabel() {
    const QString full = CH_LabelUnvan->property("fullText").toString();
    // The space between the title's left edge and the balance, less the 20-pixel gap. For example,
    // a title at x 100 and a balance at x 600 leave 480 pixels. At 40 or less, which happens
    // before the layout has placed the labels, the full text is set unshortened.
    const int room = CH_LabelBakiye->geometry().left() - 20 - CH_LabelUnvan->geometry().left();
    CH_LabelUnvan->setText(room > 40 ? FitText(full, CH_LabelUnvan, room) : full);
}

// Locates the card only when it is not already current. LoadedCariID must be set before
// RefreshAccountHeader, which finds the card through it. While the movements load, the window is
// disabled with the loading picture on. On failure the window is re-enabled and the movements page
// closed; on success the card's totals are checked against the computed balances and the last
// movement is made current.
void Tfrm_Cari::OpenAccountMovements(int cardId) {
    auto& cards = DM->T_CariKart;
    if (currentCardId() != cardId)
        cards.locate(QStringLiteral("ID"), cardId);
    const RecordId rec = cardRecord(cardId);
    if (rec == NoRecord)
        return;
    DM->LoadedCariID = cardId;
    RefreshAccountHeader();

    // 2 is the Açıklama field, the default of the movement quick search.
    MovementSearchField = 2;
    SearchCriteria[acc::SlotMovementPlaceholder] = m_movements->description().searchFields[2];
    m_movements->resetQuickControls([this] {
        m_movements->selectSearchField(2);
        CH_ComboBox1->setCurrentIndex(0);
        CH_ComboBox2->setCurrentIndex(0);
    });
    // Leaving detailed mode also clears slots 17-24, so a later ApplyMovementFilter cannot reuse
    // the previous account's detailed criteria.
    if (m_movements->isDetailed()) {
        m_movements->setDetailed(false);
        for (int i = acc::SlotDonem; i <= acc::SlotAciklama; ++i)
            SearchCriteria[i].clear();
    }
    UpdateReminderBanner(cardId);
    SetCardNoteMark(cards.integer(rec, fld::CariKart::NOTE) == 1);
    HideChart();

    setEnabled(false);
    m_movements->setLoading(true, -10);
    ApplyTotalsSetting();
    showMovements(true);
    // Reads MIKTAR's visibility once; a missing column (index -1) counts as hidden.
    DM->CariMiktarColumnShown = [this] {
        const int c = CH_DBGrid->columnOfField(QStringLiteral("MIKTAR"));
        return c >= 0 && CH_DBGrid->column(c).visible;
    }();
    fitTitleLabel();

    auto& t = DM->T_Cari;
    // Clears the previous account's condition, so the rows of the new account are loaded and
    // counted without it.
    t.setFiltered(false);
    t.setFilter(QString());
    // RunGuarded's result is false when the load failed; that path puts the window back as it was
    // and leaves the page.
    if (!velor::shell::RunGuarded("the account movements",
                                  [cardId] { return DM->LoadCariMovements(cardId); })) {
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Cari Hesap listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Cari Hesap Listesi Alınamadı !"), this, 1);
        setEnabled(true);
        m_movements->setLoading(false);
        showMovements(false);
        return;
    }
    // first is the debit total and second the credit total, as correctCardTotals takes them.
    const velor::data::AmountPair totals = DM->ComputeCariBalances();
    correctCardTotals(totals.first, totals.second);
    // Shown and total are both the full count, because the filter was cleared before loading.
    m_movements->showCounts(DM->CariMovementCount, DM->CariMovementCount);
    t.last();
    setEnabled(true);
    m_movements->setLoading(false);
    frameResized();
    CH_DBGrid->setFocus();
}

// Writes the computed totals into the card only when either differs, and sets BAKIYE to debit
// minus credit; debit 500 and credit 200 give 300. On a match it returns before touching the
// labels.
void Tfrm_Cari::correctCardTotals(Amount debit, Amount credit) {
    const RecordId rec = cardRecord(DM->LoadedCariID);
    auto& cards = DM->T_CariKart;
    if (rec == NoRecord || (cards.amount(rec, fld::CariKart::BORC) == debit &&
                            cards.amount(rec, fld::CariKart::ALACAK) == credit))
        return;
    lists::EditRecord(cards, rec, [debit, credit](velor::table::RecordTable& t) {
        t.field(fld::CariKart::BORC).setAmount(debit);
        t.field(fld::CariKart::ALACAK).setAmount(credit);
        t.field(fld::CariKart::BAKIYE).setAmount(debit - credit);
    });
    showCardBalance();
    ShowTotals(cards.text(rec, fld::CariKart::PBIRIM), credit, debit);
}

// ---------------------------------------------------------------- filter and totals

void Tfrm_Cari::showMovementCounts() {
    // Sums only the rows the filter shows. minus goes in as credit and plus as debit, and the
    // shown count is set against every loaded movement.
    const lists::ShownTotals s = lists::SumShownRows(DM->T_Cari, CariFields);
    ShowTotals(cardCurrency(), s.minus, s.plus);
    m_movements->showCounts(s.count, DM->CariMovementCount);
    m_movements->showDetailedCount(s.count);
}

// Rebuilds the filter from the quick controls, or in detailed mode from slots 17-24. A nonzero
// FTSArama switches text matching to starts-with. When the panel reports a skip, nothing changes.
void Tfrm_Cari::ApplyMovementFilter() {
    if (m_movements->takeSkip())
        return;
    const bool startsWith = m_settings.FTSArama != 0;
    acc::MovementFilter f;
    if (!m_movements->isDetailed()) {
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
    // Filtering is turned off before the old carry-over row is removed, so the row is found even
    // when the new condition would hide it.
    t.setFiltered(false);
    lists::RemoveCarryOverRow(t, CariFields);
    t.setFiltered(true);
    // A carry-over row is added only when the period or detailed search asks for one.
    if (f.carryOver) {
        const lists::CarryOver c =
            lists::AddCarryOverRow(t, CariFields, DM->LoadedCariID, f.carryOverStart);
        // The carry-over balance is stored in row 0 of CariBalances, but only when that set exists
        // and has a row.
        if (c.added && DM->CariBalances.exists() && DM->CariBalances.size() > 0)
            DM->CariBalances.set(0, lists::CarryOverId, c.balance());
        t.notifyValuesChanged();
    }
    // The current row returns to the first shown row after every filter change.
    t.first();
    t.enableControls();
    showMovementCounts();
}

// Keeps the current condition and grid position while running balances are recomputed with
// filtering off. It then shows movementId again at the saved screen position.
void Tfrm_Cari::RefreshMovements(int movementId) {
    auto& t = DM->T_Cari;
    const lists::ScreenPosition position = lists::SaveGridPosition(t, CH_DBGrid);
    const QString filter = t.filter();
    t.disableControls();
    t.setFiltered(false);
    DM->ComputeCariBalances();
    t.setFilter(filter);
    t.setFiltered(true);
    t.enableControls();
    lists::ShowAgain(t, movementId, position);
    showMovementCounts();
}

void Tfrm_Cari::ShowTotals(const QString& currency, Amount credit, Amount debit) {
    CH_PanelTotal->showTotals(currency, credit, debit);
}

// ---------------------------------------------------------------- reminders and marks

void Tfrm_Cari::UpdateReminderBanner(int cardId) {
    // Builds the banner text from the open reminders. Collections 150 with payments 0 and a count
    // of 2 give "Toplam <150> tahsilat bekleyen 2 hatırlatma mevcut". When both sums are zero, the
    // zero collection sum is still written as tahsilat. The card's HATIRLATMA flag is set to 1 or
    // 0 to match.
    const OpenReminders open = openRemindersOf(cardId);
    // No open reminders: the banner and bell go off and the card flag is cleared.
    if (open.count == 0) {
        CH_PanelHatirlatma->hide();
        CH_Button7->setChecked(false);
        setCardFlag(cardId, fld::CariKart::HATIRLATMA, 0);
        return;
    }
    const QString pbirim = cardCurrency();
    const QString n = QString::number(open.count);
    const bool collections = open.collections > Amount();
    const bool payments = open.payments > Amount();
    QString text = QStringLiteral("Toplam ");
    if (collections)
        text += lists::AmountText(open.collections, pbirim) + QStringLiteral(" tahsilat ");
    if (collections && payments)
        text += QStringLiteral("ve ");
    if (payments)
        text += lists::AmountText(open.payments, pbirim) + QStringLiteral(" ödeme ");
    if (!collections && !payments)
        text += lists::AmountText(open.collections, pbirim) + QStringLiteral(" tahsilat ");
    text += QStringLiteral("bekleyen ") + n + QStringLiteral(" hatırlatma mevcut");
    CH_ButtonHatirlatma->setText(text);
    CH_PanelHatirlatma->show();
    CH_Button7->setChecked(true);
    setCardFlag(cardId, fld::CariKart::HATIRLATMA, 1);
}

void Tfrm_Cari::UpdateCardReminderFlag(int cardId, bool relocate) {
    // The card is found by its id whether or not it is current, so relocating is implicit.
    Q_UNUSED(relocate);
    // Updates only the card flag, not the banner or the bell.
    setCardFlag(cardId, fld::CariKart::HATIRLATMA, openRemindersOf(cardId).count > 0 ? 1 : 0);
}

void Tfrm_Cari::SetCardNoteMark(bool marked) {
    // The checked state here is the card's note flag, which the click handler in
    // buildMovementsView keeps unchanged.
    CH_Button8->setChecked(marked);
}

// ---------------------------------------------------------------- commands

void Tfrm_Cari::openAddMenu(QChar mode) {
    // The rows whose entry window is not part of the program yet stay off.
    const QList<lists::AddMenuItem>& items = m_addMenu->items();
    // Each row is enabled only when its Add<kind> command is available; kind "TUV", for example,
    // checks "AddTUV".
    for (int i = 0; i < items.size(); ++i)
        m_addMenu->Buttons[i]->setEnabled(
            m_movementCommands->isAvailable(QStringLiteral("Add") + items[i].kind));
    m_addMenu->Open(CH_Button4, mode);
}

// TUV and OPR open the collection/payment window. Any other kind must be a single code with an
// entry window that is not a collection or payment, which leaves B, A, X and Y. Anything else
// returns silently.
void Tfrm_Cari::OpenMovementEntry(const QString& kind) {
    CH_DBGrid->setFocus();
    if (kind == u"TUV" || kind == u"OPR") {
        OpenCollectionPayment(this, kind, CollectionSource::Cari);
        return;
    }
    if (kind.size() != 1 || !hasEntryWindow(kind[0].unicode()) ||
        isCollectionOrPayment(kind[0].unicode()))
        return;
    // A debit is refused when the card is missing or its DURUM is anything but 1. This is stricter
    // than the passive banner, which shows only for DURUM 0.
    if (kind == u"B") {
        const RecordId rec = cardRecord(DM->LoadedCariID);
        if (rec == NoRecord || DM->T_CariKart.integer(rec, fld::CariKart::DURUM) != 1) {
            ShowMsg(
                QStringLiteral("! ! !   Hesap Durumu PASİF. Bu Cari Hesaba Borç Eklenemez   ! ! !"),
                QStringLiteral("Pasif Hesap"), this, 1);
            return;
        }
    }
    OpenCariDetay(this, kind, QStringLiteral("E"));
}

// Opens the current movement in its entry window, mode "C" to copy or "D" to change. Collection
// and payment types go to the collection/payment row window, and the rest go to the detail window
// with their type code.
void Tfrm_Cari::editMovement(bool copy) {
    if (!movementIsCurrent())
        return;
    const auto row = DM->T_Cari.current();
    const QString tur = row.text(fld::Cari::TUR);
    if (tur.size() != 1 || !hasEntryWindow(tur[0].unicode()))
        return;
    const QString mode = copy ? QStringLiteral("C") : QStringLiteral("D");
    if (isCollectionOrPayment(tur[0].unicode()))
        OpenCollectionPaymentRow(this, mode);
    else
        OpenCariDetay(this, tur, mode);
}

// Does nothing on the carry-over row. The colour is stored through DM and drawn by the XACIKLAMA
// painter from RENK.
void Tfrm_Cari::markMovement(int colour) {
    if (!movementIsCurrent())
        return;
    CH_DBGrid->setFocus();
    DM->SetCariMovementColour(colour);
}

// Frees the chart only when one is shown, and unchecks the chart button.
void Tfrm_Cari::HideChart() {
    if (!ChartFrame)
        return;
    FreeChart(CH_PanelGrafik);
    CH_Button9->setChecked(false);
}

void Tfrm_Cari::ToggleChart() {
    CH_DBGrid->setFocus();
    // ::ToggleChart returns the new chart frame, or null when it closed the chart; the button's
    // checked state follows that result.
    ChartFrame = ::ToggleChart(CH_PanelGrafik, CH_GrigPanel);
    CH_Button9->setChecked(ChartFrame != nullptr);
}

void Tfrm_Cari::SelectMovementSearchField(int tag) {
    selectSearchField(m_movements, MovementSearchField, acc::SlotMovementPlaceholder, tag);
}

// The detailed search window's criteria end up in slots 17-24, which ApplyMovementFilter reads in
// detailed mode.
void Tfrm_Cari::OpenMovementSearch() {
    m_movements->runDetailedSearch(movementSearchWindow());
}

// Clears the detailed movement criteria before the panel leaves detailed mode, then resets both
// filter combos.
void Tfrm_Cari::EndMovementSearch() {
    for (int i = acc::SlotDonem; i <= acc::SlotAciklama; ++i)
        SearchCriteria[i].clear();
    m_movements->endDetailedSearch(resetMovementFilters());
}

void Tfrm_Cari::QuickSearchMovements() {
    m_movements->focusQuickSearch();
}

// Reloads the loaded account's movements while keeping the current condition. On success, it
// re-checks the card totals and re-runs ApplyMovementFilter, which also restores the carry-over
// row and the counts. showCardBalance runs even when correctCardTotals found nothing to change and
// returned without refreshing the label.
void Tfrm_Cari::ReloadMovements() {
    setEnabled(false);
    m_movements->setLoading(true, -10);
    auto& t = DM->T_Cari;
    t.setFiltered(false);
    if (!velor::shell::RunGuarded("the account movements",
                                  [] { return DM->LoadCariMovements(DM->LoadedCariID); })) {
        // A reply read halfway leaves some rows; their running balances must match them.
        DM->ComputeCariBalances();
        // Filtering goes back on over whatever rows arrived before the failure, and the counts are
        // taken from them.
        t.setFiltered(true);
        setEnabled(true);
        m_movements->setLoading(false);
        showMovementCounts();
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Cari Hesap listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Cari Hesap Listesi Alınamadı !"), this, 1);
        return;
    }
    const velor::data::AmountPair totals = DM->ComputeCariBalances();
    correctCardTotals(totals.first, totals.second);
    showCardBalance();
    // Re-applying the filter also sets the current row to the first shown movement.
    ApplyMovementFilter();
    setEnabled(true);
    m_movements->setLoading(false);
    CH_DBGrid->setFocus();
}
