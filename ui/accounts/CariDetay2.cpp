/*
 * Runs a modal window that books a collection or payment on an account, against a cash box or a
 * bank card, in two steps: a chooser of three kinds, then an entry panel. A new movement takes a
 * source first: the loaded account, or the current reminder row of T_Hatirlatma or X_Hatirlatma,
 * whose account, text and amount prefill the entry. A change or copy opens the current T_Cari row
 * directly on the entry panel. The Kinds table gives each letter its button text, cash or bank
 * booking, quick-text contexts and settings section. m_kind holds a set ("TUV" or "OPR") while the
 * chooser shows and a single letter once Ileri has run. Onayla checks the fields, then save sends
 * the movement, writes the account page's T_Cari list when that account is loaded, and settles the
 * reminder it came from.
 */
#include "ui/accounts/CariDetay2.h"

#include "printing/Print.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "ui/accounts/Cari.h"
#include "ui/accounts/FormData.h"
#include "ui/accounts/MovementFollow.h"
#include "ui/lists/MovementRows.h"
#include "ui/lists/MovementSave.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace velor;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
namespace C = velor::data::fld::Cari;
namespace H = velor::data::fld::Hatirlatma;
namespace XH = velor::data::fld::XHatirlatma;

// The single window, created on first use by window() and reused by every later open; the QPointer
// becomes null if the window is destroyed, so the next open builds a new one.
QPointer<Tfrm_CariDetay2> frm_CariDetay2;

namespace {

// One kind of the window: its chooser button, where it is booked, its quick-text contexts and
// the Setting.ini section of its remembered choice (+ the company's number).
struct CollectionKind {
    // The value saved into T_Cari's TUR column; openRow reopens only rows whose TUR starts with
    // one of these letters.
    char16_t letter;
    const char* button;
    // True books against a cash-box card (KID, X_KasaKart); false books against a bank card (BID,
    // X_BankaKart).
    bool cash;
    const char* codeContext;
    const char* descriptionContext;
    // Prefix only: rememberSection appends the company's number to it.
    const char* section;
};

// The first three rows are the collections and the last three the payments; Ileri indexes this
// array as set offset (0 or 3) plus the pushed button (0 to 2), so the order of the rows must
// match the button order. Example: payment set with the second button pushed gives Kinds[3 + 1],
// the letter P.
constexpr CollectionKind Kinds[] = {
    {u'T', "Nakit Tahsilat", true, "KTK", "KTA", "VKasa-"},
    {u'U', "Kredi Kartı ile Tahsilat", false, "BUK", "BUA", "VBanka-KK-"},
    {u'V', "Gelen Havale / EFT", false, "BVK", "BVA", "VBanka-HVL-"},
    {u'O', "Nakit Ödeme", true, "KOK", "KOA", "VKasa-"},
    {u'P', "Kredi Kartı ile Ödeme", false, "BPK", "BPA", "VBanka-KK-"},
    {u'R', "Gönderilen Havale / EFT", false, "BRK", "BRA", "VBanka-HVL-"},
};

// The kind of a letter, or of a kind set's first letter.
const CollectionKind* kindOf(const QString& kind) {
    // An empty kind has no row, so cashKind is false and the section and contexts are empty.
    if (kind.isEmpty())
        return nullptr;
    // Only the first character is compared, so the set "TUV" reads as T and "OPR" as O.
    for (const CollectionKind& k : Kinds)
        if (k.letter == kind[0].unicode())
            return &k;
    return nullptr;
}

// The kind set a letter (or set) belongs to: the three collections or the three payments.
bool isCollection(const QString& kind) {
    // Any other text, including the payment letters and unknown letters, counts as a payment.
    return !kind.isEmpty() && QStringLiteral("TUV").contains(kind[0]);
}

// The column map StoreMovement uses to write a saved movement into the account page's T_Cari list.
const velor::lists::MovementTableFields CariTable{
    C::ID,  C::CID,      C::KID,    C::BID,    C::TARIH, C::SAAT, C::KOD,    C::OKOD,
    C::TUR, C::ACIKLAMA, C::MIKTAR, C::BFIYAT, C::RENK,  C::BORC, C::ALACAK, C::NOTE};

// Uses the main window's settings folder when it exists, otherwise the global one.
QString settingFile() {
    return velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder());
}

// Opening functions go through here so every open reuses the same window and its remembered state.
Tfrm_CariDetay2* window() {
    // Parented to the main window, so Qt deletes it together with the main window.
    if (!frm_CariDetay2)
        frm_CariDetay2 = new Tfrm_CariDetay2(frm_Main); // owned by the main window
    return frm_CariDetay2;
}

// The account page, which keeps the accounts' reminder marks and the banner.
Tfrm_Cari* accountPage(QWidget* window) {
    // Prefers the main window's screen 1 when that is an account page, then the page holding the
    // window; the result may be null.
    if (frm_Main)
        if (auto* page = dynamic_cast<Tfrm_Cari*>(frm_Main->Screen(1)))
            return page;
    // dynamic_cast gives null when the page is not a Tfrm_Cari, so callers must check.
    return dynamic_cast<Tfrm_Cari*>(velor::lists::PageOf(window));
}

} // namespace

// True only when the dialog ends accepted, that is after a save; a source without an account
// returns Rejected without showing the window.
bool OpenCollectionPayment(QWidget* owner, const QString& kindSet, CollectionSource source) {
    Tfrm_CariDetay2* w = window();
    w->setOpener(owner);
    return w->OpenNewMovement(kindSet, source) == QDialog::Accepted;
}

// Mode "C" opens a copy of the current T_Cari row; any other mode opens it for change.
bool OpenCollectionPaymentRow(QWidget* owner, const QString& mode) {
    Tfrm_CariDetay2* w = window();
    w->setOpener(owner);
    const int result =
        mode == QLatin1String("C") ? w->OpenMovementCopy() : w->OpenMovementForEdit();
    return result == QDialog::Accepted;
}

// Both panels sit in one layout and showPanel keeps only one visible; the window starts on the
// chooser.
Tfrm_CariDetay2::Tfrm_CariDetay2(QWidget* parent)
    : EntryWindowBase(parent) {
    setObjectName(QStringLiteral("frm_CariDetay2"));
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(20, 8, 20, 16);
    m_chooser = buildChooser();
    m_entry = buildEntryPanel();
    layout->addWidget(m_chooser);
    layout->addWidget(m_entry);
    // Button5 (Notlar) is handed to the base as the notes button.
    setNotesButton(Button5);
    velor::shell::AttachInputPopups(this);
    showPanel(Panel::Chooser);
    resize(644, 451);
}

QWidget* Tfrm_CariDetay2::buildChooser() {
    auto* panel = new QWidget(inputPanel());
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(60, 16, 60, 0);
    v->setSpacing(12);
    m_choices = new QButtonGroup(panel);
    m_choices->setExclusive(true);
    int id = 0;
    // The group ids 0 to 2 are the offsets into Kinds that Ileri adds to the set's start.
    for (widgets::Button** b : {&SButton1, &SButton2, &SButton3}) {
        *b = new widgets::Button(QString(), QString(), panel);
        (*b)->setObjectName(QStringLiteral("SButton") + QString::number(id + 1));
        (*b)->setCheckable(true);
        (*b)->setAutoDefault(false);
        (*b)->setMinimumHeight(64);
        QFont f = (*b)->font();
        f.setPointSizeF(f.pointSizeF() + 3);
        f.setBold(true);
        (*b)->setFont(f);
        m_choices->addButton(*b, id++);
        v->addWidget(*b);
        // The pushed-down button carries the accent, as a radio group shows its choice.
        connect(*b, &QAbstractButton::toggled, *b,
                [button = *b](bool on) { button->setAccent(on); });
        // A click chooses and goes on at once.
        connect(*b, &QAbstractButton::clicked, this, [this, button = *b] {
            // Checking the button before Ileri makes pushedButton read this button even if the
            // group had not yet updated.
            button->setChecked(true);
            Ileri();
        });
    }
    v->addStretch(1);
    Button1 =
        new widgets::Button(QStringLiteral("İleri"), QStringLiteral("İleri ( Ctrl+L )"), panel);
    Button1->setAccent(true);
    // Button2 closes the window from the chooser.
    Button2 = widgets::MakeCloseButton(this, panel);
    v->addLayout(widgets::MakeButtonRow({}, {Button2, Button1}));
    connect(Button1, &QPushButton::clicked, this, &Tfrm_CariDetay2::Ileri);
    return panel;
}

// The movement head (date, time, code, special code) comes from the base; the rest is this
// window's card list, description and amount.
QWidget* Tfrm_CariDetay2::buildEntryPanel() {
    auto* panel = new QWidget(inputPanel());
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const MovementHead head = addMovementHead(grid, panel, row);
    DateTimeEdit1 = head.date;
    DateTimeEdit2 = head.time;
    Edit1 = head.code;
    Edit2 = head.specialCode;
    // ComboBox1 holds card IDs as item data, with an empty first item of data 0 that means no
    // card.
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    LabelKasaBanka = new QLabel(panel);
    LabelKasaBanka->setObjectName(QStringLiteral("LabelKasaBanka"));
    LabelBilgi = new QLabel(panel);
    LabelBilgi->setObjectName(QStringLiteral("LabelBilgi"));
    QFont small = LabelBilgi->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    small.setItalic(true);
    LabelBilgi->setFont(small);
    // Ticking this stores the chosen card per company and currency in the settings file, so the
    // next entry preselects it.
    CheckBox1 = new QCheckBox(QStringLiteral("Seçimi Hatırla"), panel);
    widgets::SetHint(CheckBox1, QStringLiteral("Hatırlatma ( Alt+H )"));
    Edit3 = new widgets::ButtonEdit(panel);
    Edit3->setMaxLength(250);
    CurrencyEdit1 = new widgets::CurrencyEdit(panel);
    CurrencyEdit1->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit1->setMaxEditLength(15);
    // The quick-text contexts follow the current kind and are empty off the entry panel.
    AttachQuickTexts(this, Edit2, [this] { return QStringList{quickCode()}; });
    AttachQuickTexts(this, Edit3, [this] { return QStringList{quickDescription()}; });

    auto label = [panel](const QString& text) {
        return new QLabel(text, panel);
    };
    grid->addWidget(LabelKasaBanka, row, 0);
    grid->addWidget(ComboBox1, row++, 1, 1, 3);
    grid->addWidget(LabelBilgi, row, 1, 1, 2);
    grid->addWidget(CheckBox1, row++, 3);
    grid->addWidget(label(QStringLiteral("Açıklama")), row, 0);
    grid->addWidget(Edit3, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("İşlem Tutarı")), row, 0);
    grid->addWidget(CurrencyEdit1, row++, 1);
    grid->setRowStretch(row++, 1);
    Button4 =
        new widgets::Button(QStringLiteral("Yazdır"), QStringLiteral("Yazdır ( Ctrl+Y )"), panel);
    Button5 =
        new widgets::Button(QStringLiteral("Notlar"), QStringLiteral("Notlar ( Ctrl+N )"), panel);
    Button6 = new widgets::Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), panel);
    Button3 =
        new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), panel);
    Button3->setAccent(true);
    for (widgets::Button* b : {Button3, Button4, Button5, Button6})
        b->setAutoDefault(false);
    grid->addLayout(widgets::MakeButtonRow({Button4, Button5}, {Button6, Button3}), row, 0, 1, 4);

    connect(Button3, &QPushButton::clicked, this, &Tfrm_CariDetay2::Onayla);
    connect(Button4, &QPushButton::clicked, this, &Tfrm_CariDetay2::PrintClick);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_CariDetay2::NotesClick);
    connect(Button6, &QPushButton::clicked, this, &Tfrm_CariDetay2::Geri);
    // The code button puts back the suggested code for a new movement, or the code the row holds
    // for a change.
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        Edit1->setText(isNew() ? suggestedCode()
                               : DM->T_Cari.text(DM->T_Cari.currentRecord(), C::KOD));
    });
    // The user's own picks only: filling and selecting by the program changes nothing here.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            listPicked();
    });
    connect(CheckBox1, &QCheckBox::clicked, this, &Tfrm_CariDetay2::rememberClicked);
    return panel;
}

// ---------------------------------------------------------------- opening

bool Tfrm_CariDetay2::takeSource(CollectionSource source) {
    // Reminder state is reset on every open so an account-page open carries no leftover text or
    // amount from an earlier reminder.
    m_source = source;
    m_hid = 0;
    m_reminderText.clear();
    m_reminderAmount = Amount();
    if (source == CollectionSource::Cari) {
        // From the account page the movement goes to the loaded account.
        m_account = DM->LoadedCariID;
    } else {
        // The reminder the movement settles: its account, type, description and amount.
        const bool full = source == CollectionSource::Hatirlatma;
        const RecordTable& r = full ? DM->T_Hatirlatma : DM->X_Hatirlatma;
        const RecordId rec = r.currentRecord();
        // Without a current reminder row the open fails and OpenNewMovement returns Rejected.
        if (rec == NoRecord)
            return false;
        // The two reminder tables have separate field enums, so each read picks the enum by full.
        m_hid = r.integer(rec, full ? int(H::ID) : int(XH::ID));
        m_account = r.integer(rec, full ? int(H::CID) : int(XH::CID));
        const QString type = r.text(rec, full ? int(H::XTUR) : int(XH::XTUR)).trimmed();
        const QString text = r.text(rec, full ? int(H::ACIKLAMA) : int(XH::ACIKLAMA));
        const int part = r.integer(rec, full ? int(H::TAKSIT) : int(XH::TAKSIT));
        const QString typeAndText = type + QStringLiteral(" - ") + text;
        const int parts = r.integer(rec, full ? int(H::TAKSITTOP) : int(XH::TAKSITTOP));
        // Example: instalment 2 of 5 gives "2/5 - " followed by type and text; a part below 1
        // leaves only "type - text".
        m_reminderText = part < 1
                             ? typeAndText
                             : QString::number(part) + QStringLiteral("/") +
                                   QString::number(parts) + QStringLiteral(" - ") + typeAndText;
        m_reminderAmount = r.amount(rec, full ? int(H::TUTAR) : int(XH::TUTAR));
        // Only T_Hatirlatma carries its own currency and returns here; X_Hatirlatma rows take the
        // currency from the account card below.
        if (full) {
            m_currency = r.text(rec, H::PBIRIM);
            return m_account > 0;
        }
    }
    // Without an account card the currency stays empty.
    const RecordId card = DM->CariCardRecord(m_account);
    m_currency = card == NoRecord ? QString()
                                  : DM->T_CariKart.text(card, velor::data::fld::CariKart::PBIRIM);
    // A non-positive account ID makes the open fail.
    return m_account > 0;
}

// The first letter of kindSet decides collections or payments; the result is exec's, or Rejected
// when the source gives no account.
int Tfrm_CariDetay2::OpenNewMovement(const QString& kindSet, CollectionSource source) {
    if (!takeSource(source))
        return QDialog::Rejected;
    m_copy = false;
    setMode(QStringLiteral("E"));
    setBusy(false);
    pendingNote().clear();
    SetNoteMark(false);
    m_did = 0;
    m_noteId = 0;
    // m_kind holds the whole set until Ileri picks one letter.
    m_kind = isCollection(kindSet) ? QStringLiteral("TUV") : QStringLiteral("OPR");
    startNewMovement(DateTimeEdit1, DateTimeEdit2, Edit1);
    // 0 starts at the collection rows of Kinds, 3 at the payment rows.
    const int first = m_kind == u"TUV" ? 0 : 3;
    for (int i = 0; i < 3; ++i)
        m_choices->button(i)->setText(QString::fromUtf8(Kinds[first + i].button));
    // Every new open starts with the first button pushed down.
    pushButton(0);
    showChooser();
    setCentreOver(frm_Main);
    return exec();
}

// Fails when there is no current row, when its TUR letter is not in Kinds, or when the loaded
// account ID is not positive; the account always comes from the account page, not from the row.
bool Tfrm_CariDetay2::openRow(bool copy) {
    RecordTable& t = DM->T_Cari;
    const RecordId r = t.currentRecord();
    if (r == NoRecord || !kindOf(t.text(r, C::TUR)) || !takeSource(CollectionSource::Cari))
        return false;
    // m_kind is already a single letter here, so the chooser is skipped.
    m_kind = t.text(r, C::TUR);
    m_copy = copy;
    setBusy(false);
    pendingNote().clear();
    m_noteId = 0;
    // A copy is a new movement (mode "E") with fresh date, time and code, but card, description
    // and amount come from the row below.
    if (copy) {
        setMode(QStringLiteral("E"));
        m_did = 0;
        SetNoteMark(false);
        startNewMovement(DateTimeEdit1, DateTimeEdit2, Edit1);
        setCaption(kindName() + QStringLiteral(" - Kopyala"));
    } else {
        // A change keeps the row's own code, date, time and note mark.
        setMode(QStringLiteral("D"));
        stopCodeSuggestion();
        m_did = t.integer(r, C::ID);
        DateTimeEdit1->setDate(t.date(r, C::TARIH));
        DateTimeEdit2->setTime(t.time(r, C::SAAT));
        Edit1->setText(t.text(r, C::KOD));
        Edit1->setEnabled(true);
        SetNoteMark(t.integer(r, C::NOTE) == 1);
        setCaption(kindName());
    }
    Edit2->setText(t.text(r, C::OKOD));
    fillList();
    // The card is read from KID for cash kinds and BID for bank kinds, the same column save
    // writes.
    selectCard(t.integer(r, cashKind() ? C::KID : C::BID));
    // With the remember box hidden, listPicked ignores the user's picks during change and copy.
    CheckBox1->hide();
    Edit3->setText(t.text(r, C::ACIKLAMA));
    // A collection's amount sits in ALACAK and a payment's in BORC, as save writes them.
    CurrencyEdit1->setValue(t.amount(r, collectionKind() ? C::ALACAK : C::BORC));
    // The bottom button reads Kapat, and Geri then closes the window instead of going back.
    setBackButton(false);
    showPanel(Panel::Entry);
    return true;
}

// Rejected without showing the window when the row cannot be opened.
int Tfrm_CariDetay2::OpenMovementForEdit(CollectionSource) {
    if (!openRow(false))
        return QDialog::Rejected;
    setCentreOver(frm_Main);
    return exec();
}

int Tfrm_CariDetay2::OpenMovementCopy(CollectionSource) {
    if (!openRow(true))
        return QDialog::Rejected;
    setCentreOver(frm_Main);
    return exec();
}

// The amount's format is set on every show because the currency can differ between opens.
void Tfrm_CariDetay2::showEvent(QShowEvent* event) {
    CurrencyEdit1->setDecimals(2);
    CurrencyEdit1->setDisplayFormat(QStringLiteral("##,##0.00 ") + m_currency);
    EntryWindowBase::showEvent(event);
    // Focus goes to the pushed kind on the chooser, to the close button for a change, and to the
    // description otherwise.
    if (m_panel == Panel::Chooser)
        m_choices->checkedButton()->setFocus();
    else if (!isNew())
        Button6->setFocus();
    else
        Edit3->setFocus();
}

// ---------------------------------------------------------------- chooser

void Tfrm_CariDetay2::showPanel(Panel panel) {
    // m_panel gates Ileri, Onayla, PrintClick, NotesClick, the quick texts and the keys, so it
    // must change together with the visibility.
    m_panel = panel;
    m_chooser->setVisible(panel == Panel::Chooser);
    m_entry->setVisible(panel == Panel::Entry);
}

// Before exec the window is not visible yet, so showEvent sets the focus instead.
void Tfrm_CariDetay2::showChooser() {
    setCaption(isCollection(m_kind) ? QStringLiteral("Tahsilat Türünü Seçiniz")
                                    : QStringLiteral("Ödeme Türünü Seçiniz"));
    showPanel(Panel::Chooser);
    if (isVisible())
        m_choices->checkedButton()->setFocus();
}

// checkedId is -1 when no button is checked; that reads as the first button.
int Tfrm_CariDetay2::pushedButton() const {
    return std::max(0, m_choices->checkedId());
}

void Tfrm_CariDetay2::pushButton(int index) {
    // Wraps round for indexes from -3 upwards: -1 gives button 2 and 3 gives button 0.
    QAbstractButton* button = m_choices->button((index + 3) % 3);
    button->setChecked(true);
    if (isVisible())
        button->setFocus();
}

// Does nothing off the chooser. Example: collection set with button 1 pushed sets the letter of
// Kinds[1], U.
void Tfrm_CariDetay2::Ileri() {
    if (m_panel != Panel::Chooser)
        return;
    m_kind = QString(QChar(Kinds[(isCollection(m_kind) ? 0 : 3) + pushedButton()].letter));
    setCaption(kindName() + QStringLiteral(" Ekle"));
    showNow(DateTimeEdit1, DateTimeEdit2);
    Edit2->clear();
    // The list must be refilled first: the remembered card is looked up among the cash or bank
    // cards of the kind just chosen.
    fillList();
    applyRemembered();
    CheckBox1->show();
    // The code stays as it is: the suggestion arrives (or has arrived) on its own.
    Edit3->setText(m_reminderText);
    CurrencyEdit1->setValue(m_reminderAmount);
    setBackButton(true);
    showPanel(Panel::Entry);
    Edit3->setFocus();
}

// A change or a copy has no chooser to go back to, so Geri closes the window.
void Tfrm_CariDetay2::Geri() {
    if (!isNew() || m_copy) {
        reject();
        return;
    }
    // The kind goes back to its set; the button pushed down stays.
    m_kind = isCollection(m_kind) ? QStringLiteral("TUV") : QStringLiteral("OPR");
    showChooser();
}

// Back mode is used only after the chooser; change and copy show Kapat.
void Tfrm_CariDetay2::setBackButton(bool back) {
    Button6->setText(back ? QStringLiteral("Geri") : QStringLiteral("Kapat"));
    Button6->setHint(back ? QStringLiteral("Geri ( Ctrl+G )") : QStringLiteral("Kapat ( Esc )"));
}

// ---------------------------------------------------------------- kinds

bool Tfrm_CariDetay2::cashKind() const {
    // A set reads as its first kind, so "TUV" counts as cash.
    const CollectionKind* k = kindOf(m_kind);
    return k && k->cash;
}

bool Tfrm_CariDetay2::collectionKind() const {
    return isCollection(m_kind);
}

QString Tfrm_CariDetay2::kindName() const {
    return TransactionTypeText(m_kind);
}

// Empty while the chooser shows, so no quick texts are offered there.
QString Tfrm_CariDetay2::quickCode() const {
    const CollectionKind* k = m_panel == Panel::Entry ? kindOf(m_kind) : nullptr;
    return k ? QString::fromLatin1(k->codeContext) : QString();
}

QString Tfrm_CariDetay2::quickDescription() const {
    const CollectionKind* k = m_panel == Panel::Entry ? kindOf(m_kind) : nullptr;
    return k ? QString::fromLatin1(k->descriptionContext) : QString();
}

// Example: a cash kind in company 3 gives "VKasa-3". Card collections and card payments share one
// prefix, so they share one remembered card; without a main window the company reads 0.
QString Tfrm_CariDetay2::rememberSection() const {
    const CollectionKind* k = kindOf(m_kind);
    return (k ? QString::fromLatin1(k->section) : QString()) +
           QString::number(frm_Main ? frm_Main->CompanyID : 0);
}

// ---------------------------------------------------------------- the cash box or bank list

namespace {

namespace XK = velor::data::fld::XKasaKart;
namespace XB = velor::data::fld::XBankaKart;
// The helpers read both card tables with XKasaKart field numbers; this holds only while these
// columns coincide, and the build fails if they drift apart.
static_assert(int(XK::ID) == int(XB::ID) && int(XK::DURUM) == int(XB::DURUM) &&
              int(XK::PBIRIM) == int(XB::PBIRIM) && int(XK::KASAADI) == int(XB::BANKAADI));

const RecordTable& pickerCards(bool cash) {
    return cash ? DM->X_KasaKart : DM->X_BankaKart;
}

// The item shows currency and name; its data is the card ID that selectedCard returns.
void addCardEntry(QComboBox* box, const RecordTable& cards, RecordId rec) {
    box->addItem(cards.text(rec, XK::PBIRIM) + QStringLiteral(" - ") + cards.text(rec, XK::KASAADI),
                 cards.integer(rec, XK::ID));
}

} // namespace

// Lists only active cards (DURUM 1) in the account's currency, after the empty no-card item.
void Tfrm_CariDetay2::fillList() {
    const bool cash = cashKind();
    LabelKasaBanka->setText(m_currency +
                            (cash ? QStringLiteral(" Kasa") : QStringLiteral(" Banka")));
    LabelBilgi->setText(cash ? QStringLiteral("Eğer seçili ise bu işlemi kasaya aktarır")
                             : QStringLiteral("Eğer seçili ise bu işlemi bankaya aktarır"));
    // While this is set, index changes made by the program do not run listPicked against a
    // half-built list.
    m_filling = true;
    ComboBox1->setEnabled(false);
    ComboBox1->clear();
    ComboBox1->addItem(QString(), 0);
    const RecordTable& cards = pickerCards(cash);
    for (const RecordId rec : cards.allRecords()) {
        if (cards.integer(rec, XK::DURUM) == 1 && cards.text(rec, XK::PBIRIM) == m_currency)
            addCardEntry(ComboBox1, cards, rec);
    }
    // No card is chosen until the user or the remembered choice picks one.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    m_filling = false;
}

// A non-positive ID leaves the current selection as it is.
void Tfrm_CariDetay2::selectCard(int cardId) {
    if (cardId <= 0)
        return;
    m_filling = true;
    ComboBox1->setEnabled(false);
    int index = ComboBox1->findData(cardId);
    if (index < 0) {
        // A passive card, or one of another currency, that a movement still names.
        const RecordTable& cards = pickerCards(cashKind());
        for (const RecordId rec : cards.allRecords()) {
            if (cards.integer(rec, XK::ID) == cardId) {
                addCardEntry(ComboBox1, cards, rec);
                index = ComboBox1->count() - 1;
                break;
            }
        }
    }
    // A card that is nowhere to be found leaves the empty entry selected.
    ComboBox1->setCurrentIndex(std::max(0, index));
    ComboBox1->setEnabled(true);
    m_filling = false;
}

// 0 when the empty item is selected.
int Tfrm_CariDetay2::selectedCard() const {
    return ComboBox1->currentData().toInt();
}

// The key is the account's currency under the kind's section; -1 when nothing is stored.
int Tfrm_CariDetay2::rememberedCard() const {
    const velor::core::IniFile ini(settingFile());
    return ini.ReadInteger(rememberSection(), m_currency, -1);
}

// The box is ticked only when the remembered card was found and is now selected; a card missing
// from both tables leaves the empty item and an unticked box.
void Tfrm_CariDetay2::applyRemembered() {
    const int id = rememberedCard();
    if (id >= 1)
        selectCard(id);
    CheckBox1->setChecked(id >= 1 && selectedCard() == id);
}

// Ticking with a card selected stores it; ticking on the empty item, or unticking, deletes the
// key.
void Tfrm_CariDetay2::rememberClicked(bool checked) {
    velor::core::IniFile ini(settingFile());
    if (checked && selectedCard() > 0)
        ini.WriteInteger(rememberSection(), m_currency, selectedCard());
    else
        ini.DeleteKey(rememberSection(), m_currency);
}

// Hidden during change and copy; otherwise the box shows whether the pick equals the remembered
// card.
void Tfrm_CariDetay2::listPicked() {
    if (CheckBox1->isHidden())
        return;
    CheckBox1->setChecked(selectedCard() > 0 && selectedCard() == rememberedCard());
}

// ---------------------------------------------------------------- saving

bool Tfrm_CariDetay2::checkEntry(const DateTimeTexts& texts) {
    Edit2->setText(Edit2->text().trimmed());
    Edit3->setText(Edit3->text().trimmed());
    if (Edit1->isEnabled())
        Edit1->setText(Edit1->text().trimmed());
    return checkCodeDateTime(Edit1, DateTimeEdit1, DateTimeEdit2, texts);
}

// Codes are compared upper-cased as save stores them, dates and times as ISO strings, and amounts
// in wire form, so display formatting cannot count as a change.
bool Tfrm_CariDetay2::unchanged() const {
    const RecordTable& t = DM->T_Cari;
    const RecordId r = t.currentRecord();
    velor::accounts::ChangeList c;
    c.add(t.text(r, C::KOD), upper(Edit1->text()))
        .add(t.text(r, C::OKOD), upper(Edit2->text()))
        .add(t.text(r, C::ACIKLAMA), Edit3->text())
        .add(t.date(r, C::TARIH).toString(Qt::ISODate), DateTimeEdit1->date().toString(Qt::ISODate))
        .add(t.time(r, C::SAAT).toString(Qt::ISODate), DateTimeEdit2->time().toString(Qt::ISODate))
        .add(QString::number(t.integer(r, cashKind() ? C::KID : C::BID)),
             QString::number(selectedCard()))
        .add(AmountToWire(t.amount(r, collectionKind() ? C::ALACAK : C::BORC)),
             AmountToWire(CurrencyEdit1->value()));
    return !c.any();
}

// Nothing happens off the entry panel, or when a check or the amount limit fails.
void Tfrm_CariDetay2::Onayla() {
    if (m_panel != Panel::Entry || !checkEntry(SaveTexts) || !amountsWithinLimit({CurrencyEdit1}))
        return;
    // An unchanged row is accepted without sending anything.
    if (!isNew() && unchanged()) {
        accept();
        return;
    }
    save();
}

void Tfrm_CariDetay2::save() {
    // When refuseCarriedOver returns true the window stays open and nothing is sent.
    if (refuseCarriedOver())
        return;
    using Payload = velor::lists::MovementPayload;
    Payload movement;
    // New movements and copies send ID 0; a change sends the row's ID.
    movement.did = isNew() ? 0 : m_did;
    movement.cid = m_account;
    const bool cash = cashKind();
    // Only one card column is filled: KID for cash kinds, BID for bank kinds.
    movement.cards = cash ? Payload::Cards::CashOnly : Payload::Cards::BankOnly;
    (cash ? movement.kid : movement.bid) = selectedCard();
    movement.when = QDateTime(DateTimeEdit1->date(), DateTimeEdit2->time());
    movement.kod = upper(Edit1->text());
    movement.okod = upper(Edit2->text());
    movement.tur = m_kind;
    movement.aciklama = Edit3->text();
    (collectionKind() ? movement.alacak : movement.borc) = CurrencyEdit1->value();
    // Only a new movement carries the reminder ID; a change never settles a reminder.
    movement.hid = isNew() ? m_hid : 0;
    velor::lists::SavedMovement saved;
    // runBusy returns false when the send fails; the window then stays on the entry panel with
    // focus on the description.
    if (!runBusy(
            [&] {
                saved = velor::lists::SendMovement(movement, mode());
                // The send counts as done only when the reply carries a movement ID of 1 or more.
                return saved.did >= 1;
            },
            Edit3)) {
        showPanel(Panel::Entry);
        Edit3->setFocus();
        return;
    }
    m_did = saved.did;
    // A note written before the first save waits as pending and is sent only now, once the
    // movement has its ID.
    const bool noted = isNew() && hasPendingNote();
    if (noted)
        m_noteId = sendPendingNote(m_did, QStringLiteral("DH"));
    // From the account page (and the reminders of its account) the window writes the page's
    // list itself; from the reminder list the account's list follows only when it is loaded.
    RecordTable* written = nullptr;
    if (m_source != CollectionSource::Hatirlatma && m_account == DM->LoadedCariID) {
        velor::lists::StoreMovement(DM->T_Cari, CariTable, movement, m_did, isNew(), noted);
        // The page's movement count grows only for new rows; a change replaces a row already
        // counted.
        if (isNew())
            ++DM->CariMovementCount;
        written = &DM->T_Cari;
    }
    velor::accounts::ShowSavedMovement(this,
                                       {movement, m_did, isNew(), noted, saved.reply, written});
    // Only a new movement opened from a reminder settles it.
    if (isNew() && m_hid > 0)
        settleReminder();
    if (noted)
        indexNote(m_noteId, m_did, QStringLiteral("DH"));
    // Busy state is cleared before accept so the next open starts idle.
    setBusy(false);
    accept();
}

// Stores the new movement's ID in the reminder's TODID, stopping at the first row with that ID;
// when no row matches, nothing is edited but the page and the count below are still updated.
void Tfrm_CariDetay2::settleReminder() {
    RecordTable& r = DM->T_Hatirlatma;
    for (const RecordId rec : r.allRecords()) {
        if (r.integer(rec, H::ID) != m_hid)
            continue;
        // Posting the reminder brings its copy in X_Hatirlatma along.
        velor::lists::EditRecord(r, rec,
                                 [this](RecordTable& t) { t.field(H::TODID).setInteger(m_did); });
        break;
    }
    if (Tfrm_Cari* page = accountPage(this)) {
        page->UpdateCardReminderFlag(m_account, true);
        // The banner is refreshed only when the settled account is the one loaded.
        if (m_account == DM->LoadedCariID)
            page->UpdateReminderBanner(m_account);
    }
    if (frm_Main)
        frm_Main->UpdateNotificationCount();
}

// ---------------------------------------------------------------- print, notes, keys

void Tfrm_CariDetay2::PrintClick() {
    // Printing saves nothing: the receipt shows the movement as it stands in the window.
    if (m_panel != Panel::Entry || !checkEntry(PrintTexts))
        return;
    // PrintTexts, not SaveTexts, is the check used for printing.
    OpenPrint(this, velor::printing::kind::DataDetay);
}

// Builds the receipt from the window's fields, not from the stored row.
velor::printing::ReceiptInput Tfrm_CariDetay2::receiptInput() const {
    using velor::printing::BalanceEffect;
    velor::printing::ReceiptInput in;
    in.dep = QStringLiteral("CARI");
    in.card = velor::printing::ReceiptCard::Cari;
    in.cardId = m_account;
    fillReceipt(in, DateTimeEdit1, DateTimeEdit2, Edit1, Edit2, Edit3, m_did);
    in.type = m_kind;
    // The cash box or bank account is a line of the account's receipt.
    (cashKind() ? in.kasa : in.banka) = selectedCard() > 0 ? ComboBox1->currentText() : QString();
    in.tutar = CurrencyEdit1->value();
    // A collection is the account's credit, so its balance falls.
    in.effect = collectionKind() ? BalanceEffect::Subtracts : BalanceEffect::Adds;
    in.change = !isNew();
    // A change also carries the amount the row holds now, read from the same column that save
    // writes.
    if (in.change) {
        const RecordId rec = DM->T_Cari.currentRecord();
        if (rec != NoRecord)
            in.stored = DM->T_Cari.amount(rec, collectionKind() ? C::ALACAK : C::BORC);
    }
    return in;
}

// For a new movement m_did is 0 here, so notes go to the pending note sent after the save.
void Tfrm_CariDetay2::NotesClick() {
    if (m_panel == Panel::Entry)
        openNotes(m_did, QStringLiteral("DH"));
}

// Enter moves the focus on only on the entry panel.
bool Tfrm_CariDetay2::enterMovesOn(QWidget* focus) const {
    return m_panel == Panel::Entry && EntryWindowBase::enterMovesOn(focus);
}

// On the chooser the arrows, Tab and Enter return true for both press and release, so only the
// release acts. Example: Up on the first button gives pushButton(-1), which pushes button 2.
bool Tfrm_CariDetay2::windowKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const int key = event->key();
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    if (m_panel == Panel::Chooser) {
        switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Up:
        case Qt::Key_Backtab:
            // On release, wrapping round; the press must not move the focus on its own.
            if (!press)
                pushButton(pushedButton() + (key == Qt::Key_Down || key == Qt::Key_Tab ? 1 : -1));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!press)
                Ileri();
            return true;
        case Qt::Key_L:
            // Ctrl+L acts on the press, not on the release.
            if (press && ctrl) {
                Ileri();
                return true;
            }
            break;
        default:
            break;
        }
        // Any other key on the chooser returns false without reaching the base handler.
        return false;
    }
    if (press && ctrl) {
        switch (key) {
        case Qt::Key_O:
            Onayla();
            return true;
        case Qt::Key_Y:
            PrintClick();
            return true;
        case Qt::Key_N:
            NotesClick();
            return true;
        case Qt::Key_G:
            // Ctrl+G works only for new movements; for a copy Geri then closes the window.
            if (isNew()) {
                Geri();
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Keys not handled here, including Ctrl+G during a change, go to the base window.
    return EntryWindowBase::windowKey(event);
}
