/*
 * Adds, copies or edits one movement of the loaded account, in a single reused window. The window
 * holds three panels, entry, risk-limit warning and reminder, and showPanel keeps exactly one of
 * them visible. OpenCariDetay picks one of the Open functions, and Onayla validates the entry and
 * may divert to the risk panel. goToReminderStep then either saves at once or shows the reminder
 * panel, whose ReminderOnayla saves. save sends the movement and, for new entries, any reminders
 * and pending note, writes the row into DM->T_Cari and refreshes the opener page. m_kind decides
 * the debit or credit side throughout, and m_panel decides which shortcuts apply.
 */
#include "ui/accounts/CariDetay.h"

#include "printing/Print.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/ReminderRows.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "ui/accounts/CariVade.h"
#include "ui/accounts/FormData.h"
#include "ui/accounts/Notes.h"
#include "ui/accounts/Notes2.h"
#include "ui/lists/MovementRows.h"
#include "ui/lists/MovementSave.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace velor;
namespace C = velor::data::fld::Cari;
namespace K = velor::data::fld::CariKart;

// The QPointer turns null if the window is destroyed, so OpenCariDetay builds a new one on the
// next call.
QPointer<Tfrm_CariDetay> frm_CariDetay;

// Mode "D" edits the current row of DM->T_Cari and "C" copies it. Any other mode opens an empty
// movement of the given kind. The opener is set first so that save can refresh that page.
void OpenCariDetay(QWidget* page, const QString& kind, const QString& mode) {
    if (!frm_CariDetay)
        frm_CariDetay = new Tfrm_CariDetay(frm_Main); // owned by the main window
    frm_CariDetay->setOpener(page);
    if (mode == QLatin1String("D"))
        frm_CariDetay->OpenMovementForEdit();
    else if (mode == QLatin1String("C"))
        frm_CariDetay->OpenMovementCopy();
    else
        frm_CariDetay->OpenNewMovement(kind);
}

namespace {

// The column order StoreMovement uses to write a saved movement into DM->T_Cari.
const velor::lists::MovementTableFields MovementTable{
    C::ID,  C::CID,      C::KID,    C::BID,    C::TARIH, C::SAAT, C::KOD,    C::OKOD,
    C::TUR, C::ACIKLAMA, C::MIKTAR, C::BFIYAT, C::RENK,  C::BORC, C::ALACAK, C::NOTE};

// The quantity setting comes from the main window's settings folder when that window exists,
// otherwise from SettingsFolder().
QString miktarSettingFile() {
    return velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder());
}

// The text a stored amount and a shown one are compared by.
QString amountText(Amount value) {
    return AmountToWire(value);
}

// The preset items only offer choices. Typed text is never inserted as an item, so callers read
// the number from currentText.
QComboBox* numberBox(QWidget* parent, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

Tfrm_CariDetay::Tfrm_CariDetay(QWidget* parent)
    : EntryWindowBase(parent) {
    setObjectName(QStringLiteral("frm_CariDetay"));
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(20, 8, 20, 16);
    // Button3 comes from buildEntryPanel, so the panels must be built before setNotesButton and
    // the popups are attached.
    m_entry = buildEntryPanel();
    m_risk = buildRiskPanel();
    m_reminder = buildReminderPanel();
    layout->addWidget(m_entry);
    layout->addWidget(m_risk);
    layout->addWidget(m_reminder);
    setNotesButton(Button3);
    velor::shell::AttachInputPopups(this);
    // One panel shows at a time; the hidden ones must not add to the window's height.
    showPanel(Panel::Entry);
    resize(644, 471);
}

// Builds the entry panel on a grid. The shared movement head supplies the date, time, code and
// special-code edits. Edit3 only shows the account's title.
QWidget* Tfrm_CariDetay::buildEntryPanel() {
    auto* panel = new QWidget(inputPanel());
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const MovementHead head = addMovementHead(grid, panel, row);
    DateTimeEdit1 = head.date;
    DateTimeEdit2 = head.time;
    Edit1 = head.code;
    Edit2 = head.specialCode;
    Edit2->setRightButton(QStringLiteral("list"));
    Edit3 = new QLineEdit(panel);
    Edit3->setEnabled(false);
    Edit4 = new widgets::ButtonEdit(panel);
    Edit4->setRightButton(QStringLiteral("list"));
    Edit4->setMaxLength(250);
    CurrencyEdit1 = new widgets::CurrencyEdit(panel);
    CurrencyEdit1->setRightButton(QStringLiteral("calculator"));
    // Quantities take three decimals, and money fields are set to two in showEvent.
    CurrencyEdit1->setDecimals(3);
    CurrencyEdit1->setMaxEditLength(8);
    CurrencyEdit2 = new widgets::CurrencyEdit(panel);
    CurrencyEdit2->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit3 = new widgets::CurrencyEdit(panel);
    CurrencyEdit3->setRightButton(QStringLiteral("calculator"));
    m_titleLabel = new QLabel(QStringLiteral("Unvan"), panel);
    grid->addWidget(m_titleLabel, row, 0);
    grid->addWidget(Edit3, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Açıklama"), panel), row, 0);
    grid->addWidget(Edit4, row++, 1, 1, 3);
    m_quantityLabel = new QLabel(QStringLiteral("Miktar"), panel);
    m_priceLabel = new QLabel(QStringLiteral("Birim Fiyat"), panel);
    grid->addWidget(m_quantityLabel, row, 0);
    grid->addWidget(CurrencyEdit1, row, 1);
    grid->addWidget(m_priceLabel, row, 2);
    grid->addWidget(CurrencyEdit2, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("İşlem Tutarı"), panel), row, 0);
    grid->addWidget(CurrencyEdit3, row++, 1);
    LinkLabelMiktar =
        new widgets::FlatButton(QStringLiteral("Miktar ve Birim Fiyatı Göster"), panel);
    LinkLabelMiktar->setHint(QStringLiteral("Göster / Gizle ( Ctrl+M )"));
    LinkLabelMiktar->setAutoDefault(false);
    grid->addWidget(LinkLabelMiktar, row, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Hatırlatma Ekle"), panel);
    widgets::SetHint(CheckBox1, QStringLiteral("Hatırlatma ( Ctrl+H )"));
    grid->addWidget(CheckBox1, row++, 3);
    grid->setRowStretch(row++, 1);
    Button2 =
        new widgets::Button(QStringLiteral("Yazdır"), QStringLiteral("Yazdır ( Ctrl+Y )"), panel);
    Button3 =
        new widgets::Button(QStringLiteral("Notlar"), QStringLiteral("Notlar ( Ctrl+N )"), panel);
    Button4 = widgets::MakeCloseButton(this, panel);
    Button1 =
        new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), panel);
    grid->addLayout(widgets::MakeButtonRow({Button2, Button3}, {Button4, Button1}), row, 0, 1, 4);

    connect(Button1, &QPushButton::clicked, this, &Tfrm_CariDetay::Onayla);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_CariDetay::PrintClick);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_CariDetay::NotesClick);
    connect(LinkLabelMiktar, &QPushButton::clicked, this, &Tfrm_CariDetay::ToggleQuantity);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrm_CariDetay::updateConfirmButton);
    updateConfirmButton();
    // Edit1's button puts back a suggested code for a new movement, or the stored code of the
    // current row when editing.
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        Edit1->setText(isNew() ? suggestedCode()
                               : DM->T_Cari.text(DM->T_Cari.currentRecord(), C::KOD));
    });
    connect(Edit2, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        if (!QuickTextsShowing())
            OpenQuickTexts(this, Edit2, QuickTextMode::List, {quickCode()});
    });
    connect(Edit4, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        if (!QuickTextsShowing())
            OpenQuickTexts(this, Edit4, QuickTextMode::List, {quickDescription()});
    });
    // textEdited fires only for user typing. couple's own setValue calls therefore do not start it
    // again.
    for (widgets::CurrencyEdit* e : {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3})
        connect(e, &QLineEdit::textEdited, this, [this, e] { couple(e); });
    return panel;
}

// Builds the read-only warning shown when a new debit would push the balance past the card's
// limit. Negatives are allowed because a balance can be below zero.
QWidget* Tfrm_CariDetay::buildRiskPanel() {
    auto* panel = new QWidget(inputPanel());
    auto* grid = new QGridLayout(panel);
    auto* title = new QLabel(QStringLiteral("Dikkat ! Risk Limiti Aşılıyor..."), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 2);
    int row = 1;
    // Each pair fills one of the four Risk* members through its address and adds its labelled row.
    for (auto [edit, label] :
         {std::pair{&RiskLimit, "Risk Limiti"}, std::pair{&RiskBalance, "Mevcut Bakiye"},
          std::pair{&RiskAmount, "Girilen Tutar"}, std::pair{&RiskNewBalance, "Yeni Bakiye"}}) {
        *edit = new widgets::CurrencyEdit(panel);
        (*edit)->setReadOnly(true);
        (*edit)->setAllowNegative(true);
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), row, 0);
        grid->addWidget(*edit, row++, 1);
    }
    grid->addWidget(
        new QLabel(QStringLiteral("İşleme devam etmek istediğinizden EMİN MİSİNİZ ?"), panel),
        row++, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    auto* buttons = new QHBoxLayout;
    Button5 = new widgets::Button(QStringLiteral("Evet"), QStringLiteral("Evet ( Ctrl+E )"), panel);
    Button6 =
        new widgets::Button(QStringLiteral("Hayır"), QStringLiteral("Hayır ( Ctrl+H )"), panel);
    // Without auto-default, a focused Yes or No button does not take the Return key.
    Button5->setAutoDefault(false);
    Button6->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button6);
    buttons->addWidget(Button5);
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_CariDetay::RiskEvet);
    connect(Button6, &QPushButton::clicked, this, &Tfrm_CariDetay::RiskHayir);
    return panel;
}

// Builds the reminder panel: due date and days, reminder kind, description, and a total split into
// monthly instalments.
QWidget* Tfrm_CariDetay::buildReminderPanel() {
    auto* panel = new QWidget(inputPanel());
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    DateTimeEdit3 = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Date, panel);
    ComboBox1 =
        numberBox(panel, {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                          QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("45"),
                          QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120")});
    ComboBox2 = new QComboBox(panel);
    Edit6 = new widgets::ButtonEdit(panel);
    Edit6->setRightButton(QStringLiteral("list"));
    Edit6->setMaxLength(250);
    CurrencyEdit8 = new widgets::CurrencyEdit(panel);
    CurrencyEdit8->setRightButton(QStringLiteral("calculator"));
    ComboBox3 = numberBox(panel, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("12"),
                                  QStringLiteral("18"), QStringLiteral("24")});
    CurrencyEdit9 = new widgets::CurrencyEdit(panel);
    CurrencyEdit9->setRightButton(QStringLiteral("calculator"));
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Vade"), panel), row, 0);
    grid->addWidget(DateTimeEdit3, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Gün"), panel), row, 2);
    grid->addWidget(ComboBox1, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("İşlem Türü"), panel), row, 0);
    grid->addWidget(ComboBox2, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Açıklama"), panel), row, 0);
    grid->addWidget(Edit6, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Toplam"), panel), row, 0);
    grid->addWidget(CurrencyEdit8, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Taksit"), panel), row, 0);
    grid->addWidget(ComboBox3, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Aylık"), panel), row, 2);
    grid->addWidget(CurrencyEdit9, row++, 3);
    grid->setRowStretch(row++, 1);
    auto* buttons = new QHBoxLayout;
    Button8 = new widgets::Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), panel);
    Button7 =
        new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), panel);
    Button7->setAccent(true);
    Button7->setAutoDefault(false);
    Button8->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button8);
    buttons->addWidget(Button7);
    grid->addLayout(buttons, row, 0, 1, 4);

    connect(Button7, &QPushButton::clicked, this, &Tfrm_CariDetay::ReminderOnayla);
    connect(Button8, &QPushButton::clicked, this, &Tfrm_CariDetay::ReminderGeri);
    // DueDateCoupling ties the days box and the due date together. OpenNewMovement clears it for
    // each new entry.
    m_dueDays = new velor::accounts::DueDateCoupling(ComboBox1, DateTimeEdit3, this); // child
    connect(ComboBox3, &QComboBox::editTextChanged, this, &Tfrm_CariDetay::updateMonthly);
    // While updateMonthly is writing CurrencyEdit9, the total must not recompute the monthly
    // amount.
    connect(CurrencyEdit8, &widgets::CurrencyEdit::valueChanged, this, [this] {
        if (!m_coupling)
            updateMonthly();
    });
    // Editing the monthly amount sets the total to monthly × instalments. For example, 100.00 over
    // 3 gives 300.00. The guard stops the total's handler from writing a rounded monthly value
    // back.
    connect(CurrencyEdit9, &widgets::CurrencyEdit::valueChanged, this, [this] {
        if (m_coupling)
            return;
        m_coupling = true;
        CurrencyEdit8->setValue(CurrencyEdit9->value().multiplied(instalmentDivisor()));
        m_coupling = false;
    });
    connect(Edit6, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        if (!QuickTextsShowing())
            OpenQuickTexts(this, Edit6, QuickTextMode::List, {QStringLiteral("HA")});
    });
    // Days take digits and "-", instalments digits only.
    ComboBox1->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), ComboBox1));
    ComboBox3->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ComboBox3));
    return panel;
}

// Callers compare the result with table::NoRecord before reading any card field.
table::RecordId Tfrm_CariDetay::account() const {
    // The account whose movements are loaded, wherever the card list's cursor is.
    return DM->CariCardRecord(DM->LoadedCariID);
}

// A kind longer than one character counts as the credit side everywhere debitKind decides.
bool Tfrm_CariDetay::debitKind() const {
    // Only debits and opening debits reach this window from the debit side.
    return m_kind.size() == 1 && IsOneOf(m_kind[0].unicode(), SidesOf(Ledger::Cari).plus);
}

// The quick-text list offered for the special code depends on the side of the kind.
QString Tfrm_CariDetay::quickCode() const {
    return debitKind() ? QStringLiteral("DK") : QStringLiteral("CAK");
}

QString Tfrm_CariDetay::quickDescription() const {
    return debitKind() ? QStringLiteral("DA") : QStringLiteral("CAA");
}

QString Tfrm_CariDetay::kindCaption() const {
    return TransactionTypeText(m_kind);
}

// m_panel also selects the set of Ctrl shortcuts that windowKey accepts.
void Tfrm_CariDetay::showPanel(Panel panel) {
    m_panel = panel;
    m_entry->setVisible(panel == Panel::Entry);
    m_risk->setVisible(panel == Panel::Risk);
    m_reminder->setVisible(panel == Panel::Reminder);
}

// Each item carries its code as data, and reminderCode reads it back. Only the copy list has a
// fourth entry, so "G" and "H" can be chosen only when copying.
void Tfrm_CariDetay::fillReminderKinds() {
    ComboBox2->clear();
    const bool debit = debitKind();
    // Codes of the kinds; the copy list's fourth entry sends the instalment code of its name.
    const QStringList codes =
        debit ? QStringList{"A", "C", "E", "G"} : QStringList{"B", "D", "F", "H"};
    QStringList names;
    if (m_copy)
        names =
            debit ? QStringList{QStringLiteral("Tahsilat"), QStringLiteral("Çek Tahsilat"),
                                QStringLiteral("Senet Tahsilat"), QStringLiteral("Taksit Tahsilat")}
                  : QStringList{QStringLiteral("Ödeme"), QStringLiteral("Çek Ödeme"),
                                QStringLiteral("Senet Ödeme"), QStringLiteral("Taksit Ödeme")};
    else
        names = debit ? QStringList{QStringLiteral("Tahsilat"), QStringLiteral("Alınan Çek"),
                                    QStringLiteral("Alınan Senet")}
                      : QStringList{QStringLiteral("Ödeme"), QStringLiteral("Verilen Çek"),
                                    QStringLiteral("Verilen Senet")};
    for (int i = 0; i < names.size(); ++i)
        ComboBox2->addItem(names[i], codes[i]);
    ComboBox2->setCurrentIndex(0);
}

QString Tfrm_CariDetay::reminderCode() const {
    return ComboBox2->currentData().toString();
}

// The window is reused, so the movement, note and reminder ids left from an earlier use are
// cleared here. The reminder box is shown again and unchecked.
void Tfrm_CariDetay::prepareNew(bool copy) {
    m_copy = copy;
    setMode(QStringLiteral("E"));
    m_did = 0;
    m_noteId = 0;
    m_reminderIds.clear();
    pendingNote().clear();
    SetNoteMark(false);
    setBusy(false);
    startNewMovement(DateTimeEdit1, DateTimeEdit2, Edit1);
    table::RecordTable& cards = DM->T_CariKart;
    // The title stays blank when no card matches the loaded account.
    Edit3->setText(account() == table::NoRecord ? QString() : cards.text(account(), K::UNVAN));
    CheckBox1->show();
    CheckBox1->setChecked(false);
    fillReminderKinds();
    // The instalment box goes back to its first preset, "1".
    ComboBox3->setCurrentIndex(0);
    restoreEntryCaption();
}

void Tfrm_CariDetay::OpenNewMovement(const QString& kind) {
    m_kind = kind;
    prepareNew(false);
    Edit2->clear();
    Edit4->clear();
    CurrencyEdit1->setValue({});
    CurrencyEdit2->setValue({});
    CurrencyEdit3->setValue({});
    const velor::core::IniFile ini(miktarSettingFile());
    // Quantity fields show only when the VELOR/Miktar setting is 1. A missing setting reads as 0
    // and hides them.
    setQuantityShown(ini.ReadInteger(QStringLiteral("VELOR"), QStringLiteral("Miktar"), 0) == 1);
    m_dueDays->clear();
    setCentreOver(frm_Main);
    exec();
}

// Does nothing on an empty table. The kind and texts come from the current row, while date, time
// and code start fresh as for a new entry. The amount is read from BORC or ALACAK according to the
// kind's side.
void Tfrm_CariDetay::OpenMovementCopy() {
    table::RecordTable& t = DM->T_Cari;
    if (t.isEmpty())
        return;
    const table::RecordId r = t.currentRecord();
    m_kind = t.text(r, C::TUR);
    prepareNew(true);
    Edit2->setText(t.text(r, C::OKOD));
    Edit4->setText(t.text(r, C::ACIKLAMA));
    const Amount quantity = t.amount(r, C::MIKTAR);
    // Quantity and price are copied only when the stored quantity is positive, so hidden fields
    // never carry values into save.
    setQuantityShown(quantity > Amount());
    CurrencyEdit1->setValue(quantity > Amount() ? quantity : Amount());
    CurrencyEdit2->setValue(quantity > Amount() ? t.amount(r, C::BFIYAT) : Amount());
    CurrencyEdit3->setValue(t.amount(r, debitKind() ? C::BORC : C::ALACAK));
    DateTimeEdit3->setDate(velor::core::Today()); // the days box follows: "0"
    setCentreOver(frm_Main);
    exec();
}

// The row's ID becomes m_did, which save sends to update the existing movement. Code suggestion is
// stopped so the stored code stays.
void Tfrm_CariDetay::OpenMovementForEdit() {
    table::RecordTable& t = DM->T_Cari;
    if (t.isEmpty())
        return;
    const table::RecordId r = t.currentRecord();
    m_kind = t.text(r, C::TUR);
    m_copy = false;
    setMode(QStringLiteral("D"));
    stopCodeSuggestion();
    setBusy(false);
    m_did = t.integer(r, C::ID);
    m_noteId = 0;
    m_reminderIds.clear();
    pendingNote().clear();
    DateTimeEdit1->setDate(t.date(r, C::TARIH));
    DateTimeEdit2->setTime(t.time(r, C::SAAT));
    Edit1->setText(t.text(r, C::KOD));
    Edit1->setEnabled(true);
    Edit2->setText(t.text(r, C::OKOD));
    Edit4->setText(t.text(r, C::ACIKLAMA));
    table::RecordTable& cards = DM->T_CariKart;
    Edit3->setText(account() == table::NoRecord ? QString() : cards.text(account(), K::UNVAN));
    const Amount quantity = t.amount(r, C::MIKTAR);
    setQuantityShown(quantity > Amount());
    CurrencyEdit1->setValue(quantity > Amount() ? quantity : Amount());
    CurrencyEdit2->setValue(quantity > Amount() ? t.amount(r, C::BFIYAT) : Amount());
    CurrencyEdit3->setValue(t.amount(r, debitKind() ? C::BORC : C::ALACAK));
    CheckBox1->setChecked(false);
    // A hidden box tells goToReminderStep, save and windowKey that an edit never creates
    // reminders.
    CheckBox1->hide();
    SetNoteMark(t.integer(r, C::NOTE) == 1);
    setCaption(kindCaption() + QStringLiteral(" Değiştir"));
    setCentreOver(frm_Main);
    exec();
}

// Formats are set again on every showing because the currency suffix depends on the account
// currently loaded.
void Tfrm_CariDetay::showEvent(QShowEvent* event) {
    showPanel(Panel::Entry);
    CurrencyEdit1->setDecimals(3);
    CurrencyEdit1->setDisplayFormat(QStringLiteral("##,##0.###"));
    table::RecordTable& cards = DM->T_CariKart;
    const QString currency =
        account() == table::NoRecord ? QString() : cards.text(account(), K::PBIRIM);
    for (widgets::CurrencyEdit* e : {CurrencyEdit2, CurrencyEdit3, CurrencyEdit8, CurrencyEdit9,
                                     RiskLimit, RiskBalance, RiskAmount, RiskNewBalance}) {
        e->setDecimals(2);
        e->setDisplayFormat(QStringLiteral("##,##0.00 ") + currency);
    }
    EntryWindowBase::showEvent(event);
    // A new entry starts in the description, while an edit starts on the close button.
    if (isNew())
        Edit4->setFocus();
    else
        Button4->setFocus();
}

void Tfrm_CariDetay::restoreEntryCaption() {
    if (!isNew())
        setCaption(kindCaption() + QStringLiteral(" Değiştir"));
    else
        setCaption(kindCaption() +
                   (m_copy ? QStringLiteral(" - Kopyala") : QStringLiteral(" Ekle")));
}

// The quantity row and the title row swap places: showing quantity and price hides the Unvan line.
void Tfrm_CariDetay::setQuantityShown(bool shown) {
    m_quantityShown = shown;
    for (QWidget* w : {static_cast<QWidget*>(CurrencyEdit1), static_cast<QWidget*>(CurrencyEdit2),
                       static_cast<QWidget*>(m_quantityLabel), static_cast<QWidget*>(m_priceLabel)})
        w->setVisible(shown);
    m_titleLabel->setVisible(!shown);
    Edit3->setVisible(!shown);
    LinkLabelMiktar->setText(shown ? QStringLiteral("Miktar ve Birim Fiyat Gizle")
                                   : QStringLiteral("Miktar ve Birim Fiyat Göster"));
}

// The choice is stored first, so the next new movement opens the same way. Focus moves only for
// new entries. It goes to quantity when a description is typed and quantity is still zero,
// otherwise to the description.
void Tfrm_CariDetay::ToggleQuantity() {
    const bool show = !m_quantityShown;
    velor::core::IniFile ini(miktarSettingFile());
    ini.WriteInteger(QStringLiteral("VELOR"), QStringLiteral("Miktar"), show ? 1 : 0);
    setQuantityShown(show);
    if (!isNew())
        return;
    if (!Edit4->text().trimmed().isEmpty() && show && CurrencyEdit1->value() == Amount())
        CurrencyEdit1->setFocus();
    else
        Edit4->setFocus();
}

// With the reminder box checked, Button1 reads "İleri" and answers Ctrl+L, the same rule windowKey
// checks.
void Tfrm_CariDetay::updateConfirmButton() {
    if (CheckBox1->isChecked()) {
        Button1->setText(QStringLiteral("İleri"));
        Button1->setHint(QStringLiteral("İleri ( Ctrl+L )"));
        Button1->setAccent(false);
    } else {
        Button1->setText(QStringLiteral("Onayla"));
        Button1->setHint(QStringLiteral("Onayla ( Ctrl+O )"));
        Button1->setAccent(true);
    }
}

// Editing quantity or price sets amount = price × quantity, rounded to 2, when the other factor is
// positive. For example, 2.5 × 4.00 gives 10.00. Editing the amount sets price = amount /
// quantity, so 10.00 over 3 gives 3.33. A zero quantity leaves the price alone and avoids dividing
// by zero.
void Tfrm_CariDetay::couple(QWidget* source) {
    const Amount quantity = CurrencyEdit1->value();
    const Amount price = CurrencyEdit2->value();
    if (source == CurrencyEdit1 && price > Amount())
        CurrencyEdit3->setValue(price.multiplied(quantity).rounded(2));
    else if (source == CurrencyEdit2 && quantity > Amount())
        CurrencyEdit3->setValue(price.multiplied(quantity).rounded(2));
    else if (source == CurrencyEdit3 && quantity > Amount())
        CurrencyEdit2->setValue(
            Amount::fromDouble(CurrencyEdit3->value().toDouble() / quantity.toDouble()).rounded(2));
}

// Reads at most the first three characters, so "12" gives 12 and "1234" gives 123. Empty text,
// text that is not a number, and zero or negative values all give 1.
int Tfrm_CariDetay::instalmentDivisor() const {
    bool ok = false;
    const int n = ComboBox3->currentText().trimmed().left(3).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// Monthly = total / instalments, rounded to 2. For example, 1000.00 over 3 gives 333.33. The flag
// makes CurrencyEdit9's handler skip, so the total is not recomputed from the rounded value.
void Tfrm_CariDetay::updateMonthly() {
    m_coupling = true;
    CurrencyEdit9->setValue(
        Amount::fromDouble(CurrencyEdit8->value().toDouble() / instalmentDivisor()).rounded(2));
    m_coupling = false;
}

// Compares the current row with the window as save would store it. Codes are uppercased and
// amounts compared by wire text. The amount is read from the column of the kind's side.
bool Tfrm_CariDetay::unchanged() const {
    table::RecordTable& t = DM->T_Cari;
    const table::RecordId r = t.currentRecord();
    accounts::ChangeList c;
    c.add(t.text(r, C::KOD), upper(Edit1->text()))
        .add(t.text(r, C::OKOD), upper(Edit2->text()))
        .add(t.text(r, C::ACIKLAMA), Edit4->text())
        .add(t.date(r, C::TARIH).toString(Qt::ISODate), DateTimeEdit1->date().toString(Qt::ISODate))
        .add(t.time(r, C::SAAT).toString(Qt::ISODate), DateTimeEdit2->time().toString(Qt::ISODate))
        .add(amountText(t.amount(r, C::MIKTAR)), amountText(CurrencyEdit1->value()))
        .add(amountText(t.amount(r, C::BFIYAT)), amountText(CurrencyEdit2->value()))
        .add(amountText(t.amount(r, debitKind() ? C::BORC : C::ALACAK)),
             amountText(CurrencyEdit3->value()));
    return !c.any();
}

// The trimmed text is written back into the edits, so both the checks and the later save see it.
bool Tfrm_CariDetay::checkEntry(const DateTimeTexts& texts) {
    Edit1->setText(Edit1->text().trimmed());
    Edit2->setText(Edit2->text().trimmed());
    Edit4->setText(Edit4->text().trimmed());
    return checkCodeDateTime(Edit1, DateTimeEdit1, DateTimeEdit2, texts);
}

// Order matters here. First the field checks and amount limits run. An unchanged edit then closes
// without sending anything. The risk check applies only to new debits with a positive limit. For
// example, limit 1000, balance 900 and amount 200 give 1100, which exceeds the limit and shows the
// warning. A limit of 0 never warns.
void Tfrm_CariDetay::Onayla() {
    if (!checkEntry(SaveTexts))
        return;
    if (!amountsWithinLimit({CurrencyEdit1, CurrencyEdit2, CurrencyEdit3}))
        return;
    if (!isNew() && unchanged()) {
        accept();
        return;
    }
    table::RecordTable& cards = DM->T_CariKart;
    const table::RecordId card = account();
    const bool none = card == table::NoRecord;
    const Amount limit = none ? Amount() : cards.amount(card, K::LIMIT);
    const Amount balance = none ? Amount() : cards.amount(card, K::BAKIYE);
    const Amount amount = CurrencyEdit3->value();
    if (limit > Amount() && isNew() && debitKind() && limit < balance + amount) {
        // The caption is blank while the warning shows. RiskHayir and ReminderGeri restore it.
        setCaption(QString());
        RiskLimit->setValue(limit);
        RiskBalance->setValue(balance);
        RiskAmount->setValue(amount);
        RiskNewBalance->setValue(balance + amount);
        showPanel(Panel::Risk);
        Button5->setFocus();
        return;
    }
    goToReminderStep();
}

void Tfrm_CariDetay::RiskEvet() {
    goToReminderStep();
}

// Goes back to the entry with the amount selected, ready to be lowered.
void Tfrm_CariDetay::RiskHayir() {
    restoreEntryCaption();
    showPanel(Panel::Entry);
    CurrencyEdit3->selectAll();
    CurrencyEdit3->setFocus();
}

void Tfrm_CariDetay::ReminderGeri() {
    restoreEntryCaption();
    showPanel(Panel::Entry);
}

// Saves at once unless this is a reminder-enabled entry. Otherwise the reminder description is
// prefilled: with a positive quantity it reads quantity, "x", unit price and the description, else
// just the description. The total is prefilled from the amount.
void Tfrm_CariDetay::goToReminderStep() {
    // isHidden, not isVisible: after the risk panel the entry panel (and the box) is not shown.
    if (CheckBox1->isHidden() || !CheckBox1->isChecked()) {
        save();
        return;
    }
    setCaption(QStringLiteral("Hatırlatma Ekle"));
    const Amount quantity = CurrencyEdit1->value();
    Edit6->setText(
        quantity > Amount()
            ? widgets::FormatAmount(QStringLiteral("##,###.###"), quantity) + QStringLiteral("x") +
                  widgets::FormatAmount(QStringLiteral("##,##0.00"), CurrencyEdit2->value()) +
                  QStringLiteral(" ") + Edit4->text()
            : Edit4->text());
    CurrencyEdit8->setValue(CurrencyEdit3->value());
    updateMonthly();
    showPanel(Panel::Reminder);
    DateTimeEdit3->setFocus();
}

// The due date must be filled and valid. Instalments are read from the whole trimmed text, not
// three characters as in instalmentDivisor. Text that is not a number counts as 1. More than 250
// is refused, and 2 or more asks for confirmation before saving.
void Tfrm_CariDetay::ReminderOnayla() {
    if (DateTimeEdit3->isBlank()) {
        ShowMsg(QStringLiteral("Lütfen Vade veya Gün alanını boş bırakmayınız."),
                QStringLiteral("Vade Yok"), this, 1);
        DateTimeEdit3->selectAll();
        DateTimeEdit3->setFocus();
        return;
    }
    if (!IsValidDateText(DateTimeEdit3->maskedText())) {
        ShowMsg(QStringLiteral("Vade bilgisi eksik veya hatalı. Lütfen kontrol edin."),
                QStringLiteral("Vade Eksik veya Hatalı"), this, 1);
        DateTimeEdit3->selectAll();
        DateTimeEdit3->setFocus();
        return;
    }
    bool ok = false;
    int n = ComboBox3->currentText().trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    if (n > 250) {
        ShowMsg(QStringLiteral("Taksit sayısı en fazla 250 adet olabilir. Lütfen kontrol ediniz"),
                QStringLiteral("Taksit Sayısı"), this, 1);
        ComboBox3->setFocus();
        return;
    }
    if (n >= 2 && ShowMsg(QStringLiteral("Seçilen taksit için ( ") + QString::number(n) +
                              QStringLiteral(" adet ) hatırlatma oluşturulacaktır.\r\rİşleme Devam "
                                             "Edilsin mi?"),
                          QStringLiteral("Hatırlatma Oluşturulacak !"), this, 2) != Tfrm_Msg::Evet)
        return;
    save();
}

// Nothing is sent when refuseCarriedOver refuses. The amount goes into borc or alacak according to
// the kind's side.
void Tfrm_CariDetay::save() {
    if (refuseCarriedOver())
        return;
    const bool debit = debitKind();
    const Amount amount = CurrencyEdit3->value();
    const QDateTime when(DateTimeEdit1->date(), DateTimeEdit2->time());
    velor::lists::MovementPayload movement;
    movement.did = isNew() ? 0 : m_did;
    movement.cid = DM->LoadedCariID;
    movement.when = when;
    movement.kod = upper(Edit1->text());
    movement.okod = upper(Edit2->text());
    movement.tur = m_kind;
    movement.aciklama = Edit4->text();
    movement.miktar = CurrencyEdit1->value();
    movement.bfiyat = CurrencyEdit2->value();
    (debit ? movement.borc : movement.alacak) = amount;
    velor::lists::SavedMovement saved;
    // The send counts as successful only when the service returns a movement ID of 1 or more. On
    // failure the window returns to the entry panel and stays open.
    if (!runBusy(
            [&] {
                saved = velor::lists::SendMovement(movement, mode());
                return saved.did >= 1;
            },
            Edit4)) {
        showPanel(Panel::Entry);
        restoreEntryCaption();
        Edit4->setFocus();
        return;
    }
    const int did = saved.did;
    const QString& reply = saved.reply;
    m_did = did;
    int reminderCount = 0;
    // Saving happens from the reminder panel, where the entry panel's box is not visible.
    const bool withReminder = isNew() && !CheckBox1->isHidden() && CheckBox1->isChecked();
    if (withReminder) {
        bool ok = false;
        int n = ComboBox3->currentText().trimmed().toInt(&ok);
        if (!ok || n < 1)
            n = 1;
        velor::lists::ReminderPayload reminders;
        reminders.cid = DM->LoadedCariID;
        reminders.when = when;
        reminders.due = DateTimeEdit3->date();
        reminders.tur = reminderCode();
        reminders.aciklama = Edit6->text().trimmed();
        reminders.tutar = CurrencyEdit8->value();
        reminders.movementId = did;
        reminders.count = n;
        m_reminderIds = velor::lists::SendReminders(reminders);
        // An empty ID list means no reminders were stored, so none are added locally and
        // reminderCount stays 0.
        if (m_reminderIds.isEmpty())
            ShowMsg(QStringLiteral("Hatırlatma Eklenemedi. Lütfen internet bağlantınızı kontrol "
                                   "edin."),
                    accounts::ConnectionFailedTitle, this, 1);
        else
            reminderCount = n;
    }
    // The pending note is sent only for new movements, tagged "DH" with the ID just returned.
    if (isNew())
        m_noteId = sendPendingNote(did, QStringLiteral("DH"));

    // The local row is written only after the service accepted the movement, so DM->T_Cari mirrors
    // the saved data.
    velor::lists::StoreMovement(DM->T_Cari, MovementTable, movement, did, isNew(),
                                hasPendingNote());
    if (isNew())
        ++DM->CariMovementCount;
    // The service always names the totals; a reply without them keeps the card's totals as
    // they are rather than writing zeros over them.
    if (velor::lists::ApplyAccountTotals(reply, DM->LoadedCariID))
        if (velor::lists::MovementPage* page = velor::lists::PageOf(this))
            page->RefreshAccountHeader();
    if (reminderCount > 0)
        appendReminders(reminderCount, when);
    if (isNew() && hasPendingNote())
        indexNote(m_noteId, did, QStringLiteral("DH"));
    // A new movement's ID is passed so the page can select it. An edit passes 0. The chart is
    // hidden because the balances changed.
    if (velor::lists::MovementPage* page = velor::lists::PageOf(this)) {
        page->RefreshMovements(isNew() ? did : 0);
        page->HideChart();
    }
    setBusy(false);
    accept();
}

// Builds local reminder rows from the IDs the service returned. Title, GSM and currency come from
// the card. When no card matches, the title comes from Edit3 and the GSM and currency are blank.
// The account's banner and the main window's notification count are then updated.
void Tfrm_CariDetay::appendReminders(int count, const QDateTime& when) {
    table::RecordTable& cards = DM->T_CariKart;
    const table::RecordId card = account();
    const bool none = card == table::NoRecord;
    velor::data::NewReminders n;
    n.ids = m_reminderIds;
    n.count = count;
    n.cid = DM->LoadedCariID;
    n.date = when.date();
    n.time = when.time();
    n.due = DateTimeEdit3->date();
    n.tur = reminderCode();
    n.aciklama = Edit6->text().trimmed();
    n.unvan = none ? Edit3->text() : cards.text(card, K::UNVAN);
    n.gsm = none ? QString() : cards.text(card, K::GSM);
    n.pbirim = none ? QString() : cards.text(card, K::PBIRIM);
    n.total = CurrencyEdit8->value();
    n.caridid = m_did;
    velor::data::AppendReminders(*DM, n);
    if (velor::lists::MovementPage* page = velor::lists::PageOf(this))
        page->UpdateReminderBanner(DM->LoadedCariID);
    if (frm_Main)
        frm_Main->UpdateNotificationCount();
}

void Tfrm_CariDetay::PrintClick() {
    // Printing saves nothing: the receipt shows the movement as it stands in the window.
    if (!checkEntry(PrintTexts))
        return;
    OpenPrint(this, velor::printing::kind::DataDetay);
}

// Quantity and price go on the receipt only while their fields are shown. For an edit, the amount
// stored in the current row is passed next to the typed one.
velor::printing::ReceiptInput Tfrm_CariDetay::receiptInput() const {
    using velor::printing::BalanceEffect;
    velor::printing::ReceiptInput in;
    in.dep = QStringLiteral("CARI");
    in.card = velor::printing::ReceiptCard::Cari;
    in.cardId = DM->LoadedCariID;
    fillReceipt(in, DateTimeEdit1, DateTimeEdit2, Edit1, Edit2, Edit4, m_did);
    in.type = m_kind;
    if (m_quantityShown) {
        in.miktar = CurrencyEdit1->value();
        in.bfiyat = CurrencyEdit2->value();
    }
    in.tutar = CurrencyEdit3->value();
    in.effect = debitKind() ? BalanceEffect::Adds : BalanceEffect::Subtracts;
    in.change = !isNew();
    if (in.change) {
        const table::RecordId rec = DM->T_Cari.currentRecord();
        if (rec != table::NoRecord)
            in.stored = DM->T_Cari.amount(rec, debitKind() ? C::BORC : C::ALACAK);
    }
    return in;
}

void Tfrm_CariDetay::NotesClick() {
    openNotes(m_did, QStringLiteral("DH"));
}

// Handles Ctrl shortcuts by the visible panel. Ctrl+H means the reminder box on the entry panel
// but "Hayır" on the risk panel. Ctrl+O or Ctrl+L confirms, depending on whether a reminder step
// follows.
bool Tfrm_CariDetay::windowKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (press && event->modifiers() == Qt::ControlModifier) {
        const int key = event->key();
        switch (m_panel) {
        case Panel::Entry: {
            const bool reminderAhead = !CheckBox1->isHidden() && CheckBox1->isChecked();
            if (key == Qt::Key_M) {
                ToggleQuantity();
                return true;
            }
            if (key == Qt::Key_N) {
                NotesClick();
                return true;
            }
            if (key == Qt::Key_Y) {
                PrintClick();
                return true;
            }
            if ((key == Qt::Key_O && !reminderAhead) || (key == Qt::Key_L && reminderAhead)) {
                Onayla();
                return true;
            }
            if (key == Qt::Key_H) {
                // In edit mode Ctrl+H only clears the box, so an existing movement can never gain
                // a reminder.
                CheckBox1->setChecked(isNew() ? !CheckBox1->isChecked() : false);
                return true;
            }
            break;
        }
        case Panel::Risk:
            if (key == Qt::Key_E) {
                RiskEvet();
                return true;
            }
            if (key == Qt::Key_H) {
                RiskHayir();
                return true;
            }
            break;
        case Panel::Reminder:
            if (key == Qt::Key_O) {
                ReminderOnayla();
                return true;
            }
            if (key == Qt::Key_G) {
                ReminderGeri();
                return true;
            }
            break;
        }
    }
    // Releasing any key other than Return or Enter updates the quick-text suggestions of the
    // focused field, each with its own list.
    if (event->type() == QEvent::KeyRelease && m_panel != Panel::Risk) {
        QWidget* focus = QApplication::focusWidget();
        const int key = event->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            if (focus == Edit2)
                QuickTextsOnKeyRelease(this, Edit2, key, {quickCode()});
            else if (focus == Edit4)
                QuickTextsOnKeyRelease(this, Edit4, key, {quickDescription()});
            else if (focus == Edit6)
                QuickTextsOnKeyRelease(this, Edit6, key, {QStringLiteral("HA")});
        }
    }
    // On the risk panel the base window's key handling is skipped, so only Ctrl+E and Ctrl+H act
    // there.
    if (m_panel == Panel::Risk)
        return false;
    return EntryWindowBase::windowKey(event);
}
