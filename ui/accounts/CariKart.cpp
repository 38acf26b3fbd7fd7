/*
 * Runs the current-account card dialog for adding a new card or editing the current row of the
 * card table. OpenCariKart creates one shared form on first use and opens it in add or edit mode;
 * each open method fills the widgets and runs the dialog modally. Confirming goes through Onayla,
 * which trims and validates the input and asks about duplicate codes or titles. It then calls
 * save, which posts the fields to the server and, once a positive id comes back, has updateTables
 * write the same values into the local card table and, on edits, the reminder table.
 */
#include "ui/accounts/CariKart.h"

#include "ui/lists/ListParts.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "data/DataModule.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/Msg.h"
#include "ui/accounts/FormData.h"
#include "ui/accounts/Notes.h"
#include "ui/accounts/Notes2.h"
#include "ui/shell/Categories.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velor;
namespace F = velor::data::fld::CariKart;

// Shared instance of the form; the QPointer goes null if the form is destroyed, so the next
// OpenCariKart builds a new one.
QPointer<Tfrm_CariKart> frm_CariKart;

// Mode "D" edits the card at the table's current record; any other mode opens an empty card, with
// prefill and searchText passed through to choose a field to fill.
void OpenCariKart(QWidget* page, const QString& mode, int prefill, const QString& searchText) {
    if (!frm_CariKart)
        frm_CariKart = new Tfrm_CariKart(frm_Main); // owned by the main window
    frm_CariKart->setOpener(page);
    if (mode == QLatin1String("D"))
        frm_CariKart->OpenCardForEdit();
    else
        frm_CariKart->OpenNewCard(prefill, searchText);
}

namespace {

// Appended to warning texts so each one ends by asking whether to continue, and the answer is read
// from ShowMsg's result.
const QString QuestionTail = QStringLiteral("\r\rİşleme Devam Edilsin mi?");

// Builds the display format for the amount fields with the currency code as a suffix, e.g. "USD"
// gives "##,##0.00 USD".
QString amountFormat(const QString& code) {
    return QStringLiteral("##,##0.00 ") + code;
}

} // namespace

// Builds the grid of labelled fields, the currency and category row, the active check box and the
// card buttons, then wires the buttons, field buttons and currency box to their handlers.
Tfrm_CariKart::Tfrm_CariKart(QWidget* parent)
    : EntryWindowBase(parent, QStringLiteral("Cari Kart Ekle")) {
    setObjectName(QStringLiteral("frm_CariKart"));
    auto* outer = new QVBoxLayout(inputPanel());
    outer->setContentsMargins(20, 8, 20, 16);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    outer->addLayout(grid);

    Edit1 = new widgets::ButtonEdit(inputPanel());
    Edit1->setRightButton(QStringLiteral("reset"));
    Edit2 = new widgets::ButtonEdit(inputPanel());
    Edit2->setRightButton(QStringLiteral("list"));
    int row = 0;
    addRow(grid, row++, QStringLiteral("Kod"), Edit1, 25);
    addRow(grid, row++, QStringLiteral("Özel Kod"), Edit2, 25);
    Edit3 = addRow(grid, row++, QStringLiteral("Unvan"), new QLineEdit(inputPanel()), 250);
    Edit4 = addRow(grid, row++, QStringLiteral("Yetkili"), new QLineEdit(inputPanel()), 50);
    Edit5 = addRow(grid, row++, QStringLiteral("Gsm"), new QLineEdit(inputPanel()), 50);
    Edit6 = addRow(grid, row++, QStringLiteral("Telefon"), new QLineEdit(inputPanel()), 50);
    Edit7 = addRow(grid, row++, QStringLiteral("Faks"), new QLineEdit(inputPanel()), 50);
    Edit8 = addRow(grid, row++, QStringLiteral("Adres"), new QLineEdit(inputPanel()), 250);
    Edit9 = addRow(grid, row++, QStringLiteral("İl"), new QLineEdit(inputPanel()), 50);
    Edit10 = addRow(grid, row++, QStringLiteral("İlçe"), new QLineEdit(inputPanel()), 50);
    const int firstOther = row;
    Edit11 = addRow(grid, row++, QStringLiteral("V.Daire"), new QLineEdit(inputPanel()), 50);
    Edit12 = addRow(grid, row++, QStringLiteral("TC - V.No"), new QLineEdit(inputPanel()), 50);
    Edit13 = addRow(grid, row++, QStringLiteral("E-Posta"), new QLineEdit(inputPanel()), 50);
    Edit14 = addRow(grid, row++, QStringLiteral("Web"), new QLineEdit(inputPanel()), 50);
    // Collects the label in column 0 and the edit in column 1 of each extra row (tax office to
    // web), so setExtended can show or hide them together; addRow puts every edit in column 1
    // spanning three columns.
    for (int r = firstOther; r < row; ++r)
        for (int c = 0; c < 2; ++c)
            m_otherRow << grid->itemAtPosition(r, c)->widget();

    LinkLabelDiger =
        new widgets::FlatButton(QStringLiteral("[    Diğer Alanları Göster    ]"), inputPanel());
    LinkLabelDiger->setHint(QStringLiteral("Göster / Gizle ( Ctrl+G )"));
    LinkLabelDiger->setAutoDefault(false);
    grid->addWidget(LinkLabelDiger, row++, 1);

    ComboBox1 = new QComboBox(inputPanel());
    ComboBox2 = new QComboBox(inputPanel());
    ComboBox2->setEditable(true);
    ComboBox2->addItems(CurrencyItems());
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->completer()->setCompletionMode(QCompleter::InlineCompletion);
    CurrencyEdit1 = new widgets::CurrencyEdit(inputPanel());
    CurrencyEdit1->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit2 = new widgets::CurrencyEdit(inputPanel());
    CurrencyEdit2->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit2->setAllowNegative(true);
    grid->addWidget(new QLabel(QStringLiteral("Kategori"), inputPanel()), row, 0);
    grid->addWidget(ComboBox1, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Risk Limiti"), inputPanel()), row, 2);
    grid->addWidget(CurrencyEdit1, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("P.Birim"), inputPanel()), row, 0);
    grid->addWidget(ComboBox2, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bakiye"), inputPanel()), row, 2);
    grid->addWidget(CurrencyEdit2, row++, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("Aktif / Pasif"), inputPanel());
    grid->addWidget(CheckBox1, row++, 1);
    outer->addStretch(1);

    outer->addLayout(makeCardButtons(Button2, Button3, Button1));

    connect(Button1, &QPushButton::clicked, this, &Tfrm_CariKart::Onayla);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_CariKart::NotesClick);
    connect(LinkLabelDiger, &QPushButton::clicked, this, &Tfrm_CariKart::ToggleOtherFields);
    // The reset button restores the server-suggested code on a new card, or the code loaded from
    // the table when editing.
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this,
            [this] { Edit1->setText(isNew() ? suggestedCode() : m_storedCode); });
    connect(Edit2, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        if (!QuickTextsShowing())
            OpenQuickTexts(this, Edit2, QuickTextMode::List, {QStringLiteral("CK")});
    });
    // A new currency shows in the amount fields once the box is left.
    connect(ComboBox2->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Blank currency text is skipped, so the amount fields keep the format of the last applied
        // code.
        if (!ComboBox2->currentText().trimmed().isEmpty())
            applyCurrency(currencyCode());
    });
    velor::shell::AttachInputPopups(this);
    resize(560, 616);
}

// Caps the edit's length, places a label in column 0 and the edit across columns 1 to 3, and
// returns the same edit so the constructor can store it in one step.
QLineEdit* Tfrm_CariKart::addRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit,
                                 int maxLength) {
    edit->setMaxLength(maxLength);
    grid->addWidget(new QLabel(label, inputPanel()), row, 0);
    grid->addWidget(edit, row, 1, 1, 3);
    return edit;
}

void Tfrm_CariKart::fillCategories(int categoryId) {
    FillCategoryCombo(ComboBox1);
    SelectCategoryCombo(ComboBox1, categoryId);
}

void Tfrm_CariKart::setCurrencyText(const QString& code) {
    velor::lists::SelectCurrency(ComboBox2, code);
}

// The stored and posted currency is the code derived from the combo's text, not the raw text.
QString Tfrm_CariKart::currencyCode() const {
    return CurrencyCode(ComboBox2->currentText());
}

void Tfrm_CariKart::applyCurrency(const QString& code) {
    CurrencyEdit1->setDisplayFormat(amountFormat(code));
    CurrencyEdit2->setDisplayFormat(amountFormat(code));
}

// Extended mode shows the extra rows and hides the link that reveals them, growing the window from
// 616 to 700 pixels high; collapsing reverses both.
void Tfrm_CariKart::setExtended(bool extended) {
    m_extended = extended;
    for (QWidget* w : m_otherRow)
        w->setVisible(extended);
    LinkLabelDiger->setVisible(!extended);
    resize(width(), extended ? 700 : 616);
}

void Tfrm_CariKart::ToggleOtherFields() {
    // The link is visible only while collapsed, so this extends when collapsed and collapses when
    // extended; once the link is hidden, only Ctrl+G can collapse again.
    setExtended(LinkLabelDiger->isVisible());
}

// Resets the ids and the pending note, blanks the form and fills defaults from the main window's
// settings and company currency before running the dialog modally.
void Tfrm_CariKart::OpenNewCard(int prefill, const QString& searchText) {
    setMode(QStringLiteral("E"));
    m_cardId = 0;
    m_savedId = 0;
    m_noteId = 0;
    setBusy(false);
    setCaption(QStringLiteral("Cari Kart Ekle"));
    // Edit1 is left out because startCodeSuggestion fills it with a code fetched from the server
    // and shows the given texts while fetching or on failure.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edit2), Edit3, Edit4, Edit5, Edit6, Edit7, Edit8,
                         Edit9, Edit10, Edit11, Edit12, Edit13, Edit14})
        e->clear();
    startCodeSuggestion(Edit1, QStringLiteral("Kod Alınıyor..."),
                        QStringLiteral("islem=velor.get_carikart_kod"),
                        QStringLiteral("Cari Kart için kod alınamadı. Lütfen internet "
                                       "bağlantınızı kontrol edin ve tekrar deneyin."));
    // Without a main window, category id 0 and an empty currency are used.
    fillCategories(frm_Main ? frm_Main->Settings.Kategori : 0);
    const QString currency = frm_Main ? frm_Main->CompanyCurrency : QString();
    setCurrencyText(currency);
    applyCurrency(currency);
    CurrencyEdit1->setValue({});
    CurrencyEdit2->setValue({});
    CurrencyEdit2->setEnabled(true);
    CheckBox1->setChecked(true);
    CheckBox1->hide();
    setExtended(false);
    // prefill 1 to 7 picks a field in this order: special code, title, contact, GSM, phone,
    // province, district; e.g. prefill 2 puts the trimmed search text into the title. Any other
    // value fills nothing.
    QLineEdit* const targets[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit9, Edit10};
    if (prefill >= 1 && prefill <= 7)
        targets[prefill - 1]->setText(searchText.trimmed());
    Button2->show();
    SetNoteMark(false);
    pendingNote().clear();
    setCentreOver(frm_Main);
    Edit3->setFocus();
    exec();
}

// Loads every field of the current card record into the form, locks the balance and runs the
// dialog; with an empty table it returns without showing anything.
void Tfrm_CariKart::OpenCardForEdit() {
    table::RecordTable& t = DM->T_CariKart;
    if (t.isEmpty())
        return;
    const table::RecordId r = t.currentRecord();
    setMode(QStringLiteral("D"));
    stopCodeSuggestion();
    setBusy(false);
    m_savedId = 0;
    m_noteId = 0;
    m_cardId = t.integer(r, F::ID);
    const QDate date = t.date(r, F::TARIH);
    // The record date appears in the caption only if it is valid and after the year 2000.
    setCaption(date.isValid() && date.year() > 2000
                   ? QStringLiteral("Cari Kart - ") + date.toString(QStringLiteral("dd.MM.yyyy"))
                   : QStringLiteral("Cari Kart"));
    // The loaded code is kept so Edit1's reset button can restore it.
    m_storedCode = t.text(r, F::KOD);
    Edit1->setText(m_storedCode);
    Edit1->setEnabled(true);
    const std::pair<QLineEdit*, int> fields[] = {
        {Edit2, F::OKOD},  {Edit3, F::UNVAN},   {Edit4, F::YETKILI}, {Edit5, F::GSM},
        {Edit6, F::TEL},   {Edit7, F::FAKS},    {Edit8, F::ADRES},   {Edit9, F::IL},
        {Edit10, F::ILCE}, {Edit11, F::VDAIRE}, {Edit12, F::VNO},    {Edit13, F::EPOSTA},
        {Edit14, F::WEB}};
    for (const auto& [edit, field] : fields)
        edit->setText(t.text(r, field));
    fillCategories(t.integer(r, F::KID));
    const QString currency = t.text(r, F::PBIRIM);
    setCurrencyText(currency);
    applyCurrency(currency);
    CurrencyEdit1->setValue(t.amount(r, F::LIMIT));
    CurrencyEdit2->setValue(t.amount(r, F::BAKIYE));
    // In edit mode the balance is shown but cannot be changed; it is also left out of changed and
    // of the table update.
    CurrencyEdit2->setEnabled(false);
    CheckBox1->show();
    CheckBox1->setChecked(t.integer(r, F::DURUM) == 1);
    // Opens extended if any of the four extra fields holds text, so stored values are not hidden.
    setExtended(!Edit11->text().isEmpty() || !Edit12->text().isEmpty() ||
                !Edit13->text().isEmpty() || !Edit14->text().isEmpty());
    Button2->hide();
    pendingNote().clear();
    setCentreOver(frm_Main);
    Button3->setFocus();
    exec();
}

// A new card always counts as changed. For an edit, each table value is compared with the form
// value in the form the save uses: code, special code and title upper-cased, amounts in wire form
// and status reduced to 0 or 1.
bool Tfrm_CariKart::changed() const {
    if (isNew())
        return true;
    table::RecordTable& t = DM->T_CariKart;
    const table::RecordId r = t.currentRecord();
    accounts::ChangeList c;
    c.add(t.text(r, F::KOD), upper(Edit1->text()))
        .add(t.text(r, F::OKOD), upper(Edit2->text()))
        .add(t.text(r, F::UNVAN), upper(Edit3->text()));
    const std::pair<QLineEdit*, int> plain[] = {
        {Edit4, F::YETKILI}, {Edit5, F::GSM},     {Edit6, F::TEL},   {Edit7, F::FAKS},
        {Edit8, F::ADRES},   {Edit9, F::IL},      {Edit10, F::ILCE}, {Edit11, F::VDAIRE},
        {Edit12, F::VNO},    {Edit13, F::EPOSTA}, {Edit14, F::WEB}};
    for (const auto& [edit, field] : plain)
        c.add(t.text(r, field), edit->text());
    c.add(QString::number(t.integer(r, F::KID)), ComboBox1->currentData().toString())
        .add(t.text(r, F::PBIRIM), currencyCode())
        .add(AmountToWire(t.amount(r, F::LIMIT)), AmountToWire(CurrencyEdit1->value()))
        .add(QString::number(t.integer(r, F::DURUM) == 1 ? 1 : 0),
             QString::number(CheckBox1->isChecked() ? 1 : 0));
    return c.any();
}

// Scans every record of the lookup table for an exact match of value in the given field. A new
// card is taken on any match. An edited card is taken unless the only match is itself, e.g. one
// match with this card's id gives false and two matches give true.
bool Tfrm_CariKart::taken(int field, const QString& value) const {
    table::RecordTable& x = DM->X_CariKart;
    int matches = 0;
    bool onlySelf = true;
    for (table::RecordId id : x.allRecords()) {
        if (x.text(id, field) != value)
            continue;
        ++matches;
        if (x.integer(id, velor::data::fld::XCariKart::ID) != m_cardId)
            onlySelf = false;
    }
    if (matches == 0)
        return false;
    return isNew() || !(matches == 1 && onlySelf);
}

void Tfrm_CariKart::Onayla() {
    // Trims every enabled line edit in the form except the currency combo's own editor before any
    // check reads the text.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != ComboBox2->lineEdit() && e->isEnabled())
            e->setText(e->text().trimmed());
    if (!checkCode(Edit1))
        return;
    if (!checkFilled(Edit3->text(), QStringLiteral("Unvan"), Edit3) ||
        !checkFilled(ComboBox2->currentText().trimmed(), QStringLiteral("Para Birimi"), ComboBox2))
        return;
    if (!amountsWithinLimit({CurrencyEdit1, CurrencyEdit2}))
        return;
    // An edit with no differences closes the dialog as accepted without contacting the server.
    if (!isNew() && !changed()) {
        accept();
        return;
    }
    // E-mail is optional, but a non-empty one must pass IsValidEmail before saving.
    if (!Edit13->text().isEmpty() && !IsValidEmail(Edit13->text())) {
        ShowMsg(QStringLiteral("Lütfen E-Posta adresini eksiksiz ve Türkçe karakterler\r"
                               "kullanmadan yazınız."),
                QStringLiteral("Hatalı E-Posta"), this, 1);
        Edit13->selectAll();
        Edit13->setFocus();
        return;
    }
    // Duplicate code and title are warnings, not errors: answering Evet continues, and any other
    // answer returns focus to the field with its text selected.
    if (taken(velor::data::fld::XCariKart::KOD, upper(Edit1->text())) &&
        ShowMsg(QStringLiteral("Girilen ( Kod ) başka bir Cari Kart tarafından "
                               "kullanılmaktadır.") +
                    QuestionTail,
                QStringLiteral("Dikkat !"), this, 2) != Tfrm_Msg::Evet) {
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    if (taken(velor::data::fld::XCariKart::UNVAN, upper(Edit3->text())) &&
        ShowMsg(QStringLiteral("Aynı unvana sahip başka bir Cari Kart bulunmaktadır.") +
                    QuestionTail,
                QStringLiteral("Dikkat !"), this, 2) != Tfrm_Msg::Evet) {
        Edit3->selectAll();
        Edit3->setFocus();
        return;
    }
    save();
}

// Returns false and leaves the dialog open if refuseCarriedOver objects, the opening-balance
// question is declined, or the request fails or returns no positive id.
bool Tfrm_CariKart::save() {
    if (refuseCarriedOver())
        return false;
    const Amount balance = CurrencyEdit2->value();
    // A non-zero balance on a new card is confirmed first: positive is announced as an opening
    // debit, negative as an opening credit.
    if (isNew() && balance != Amount()) {
        const bool debit = balance > Amount();
        const QString question = QStringLiteral("Oluşturulan yeni hesaba ( ") +
                                 CurrencyEdit2->displayForm() +
                                 (debit ? QStringLiteral(" - Açılış Borç ) eklenecektir.")
                                        : QStringLiteral(" - Açılış Alacak ) eklenecektir.")) +
                                 QuestionTail;
        if (ShowMsg(question,
                    debit ? QStringLiteral("Borç Eklenecek") : QStringLiteral("Alacak Eklenecek"),
                    this, 2) != Tfrm_Msg::Evet)
            return false;
    }
    // Code, special code and title are posted upper-cased; tarih is the current Unix time for a
    // new card and "0" for an edit.
    const QStringList items{
        QStringLiteral("id=") + QString::number(isNew() ? 0 : m_cardId),
        QStringLiteral("tarih=") +
            (isNew() ? QString::number(ToUnixSeconds(velor::core::Now())) : QStringLiteral("0")),
        QStringLiteral("durum=") +
            (CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("kid=") + ComboBox1->currentData().toString(),
        QStringLiteral("pbirim=") + currencyCode(),
        QStringLiteral("kod=") + upper(Edit1->text()),
        QStringLiteral("okod=") + upper(Edit2->text()),
        QStringLiteral("unvan=") + upper(Edit3->text()),
        QStringLiteral("yetkili=") + Edit4->text(),
        QStringLiteral("gsm=") + Edit5->text(),
        QStringLiteral("tel=") + Edit6->text(),
        QStringLiteral("faks=") + Edit7->text(),
        QStringLiteral("adres=") + Edit8->text(),
        QStringLiteral("il=") + Edit9->text(),
        QStringLiteral("ilce=") + Edit10->text(),
        QStringLiteral("vd=") + Edit11->text(),
        QStringLiteral("vn=") + Edit12->text(),
        QStringLiteral("eposta=") + Edit13->text(),
        QStringLiteral("web=") + Edit14->text(),
        QStringLiteral("limit=") + AmountToWire(CurrencyEdit1->value()),
        QStringLiteral("bakiye=") + AmountToWire(balance)};
    // The dialog mode is sent as status so the same request serves both adding and updating.
    const QString body = QStringLiteral("islem=velor.add_set_carikart&data=") +
                         EncodeDataParam(items) + QStringLiteral("&status=") + mode();
    int id = 0;
    // runBusy runs the request with Edit3 passed along; the reply must carry an id above zero or
    // nothing is written locally.
    if (!runBusy(
            [&] {
                QString reply;
                if (!DM->PostRequest(body, reply))
                    return false;
                id = accounts::ReplyId(reply);
                return id > 0;
            },
            Edit3))
        return false;
    m_savedId = id;
    // Only a new card has a pending note to send, now that the server id exists.
    if (isNew())
        m_noteId = sendPendingNote(id, QStringLiteral("CK"));
    updateTables(id);
    setBusy(false);
    accept();
    return true;
}

// Mirrors the saved values into the local card table: a new card appends a row with the server id
// and today's date, an edit modifies the current row.
void Tfrm_CariKart::updateTables(int id) {
    table::RecordTable& t = DM->T_CariKart;
    const Amount balance = CurrencyEdit2->value();
    if (isNew()) {
        t.append();
        t.field(F::ID).setInteger(id);
        t.field(F::TARIH).setDate(velor::core::Today());
    } else {
        t.edit();
    }
    t.field(F::DURUM).setInteger(CheckBox1->isChecked() ? 1 : 0);
    t.field(F::KID).setInteger(ComboBox1->currentData().toInt());
    t.field(F::PBIRIM).setString(currencyCode());
    t.field(F::KOD).setString(upper(Edit1->text()));
    t.field(F::OKOD).setString(upper(Edit2->text()));
    t.field(F::UNVAN).setString(upper(Edit3->text()));
    const std::pair<QLineEdit*, int> plain[] = {
        {Edit4, F::YETKILI}, {Edit5, F::GSM},     {Edit6, F::TEL},   {Edit7, F::FAKS},
        {Edit8, F::ADRES},   {Edit9, F::IL},      {Edit10, F::ILCE}, {Edit11, F::VDAIRE},
        {Edit12, F::VNO},    {Edit13, F::EPOSTA}, {Edit14, F::WEB}};
    for (const auto& [edit, field] : plain)
        t.field(field).setString(edit->text());
    t.field(F::LIMIT).setAmount(CurrencyEdit1->value());
    if (isNew()) {
        t.field(F::RENK).setInteger(0);
        // Splits the opening balance into debit and credit, e.g. -150 gives debit 0, credit 150
        // and BAKIYE -150; the opening-balance date is set only for a non-zero balance.
        Amount debit, credit;
        if (balance > Amount())
            debit = balance;
        else
            credit = -balance;
        if (balance != Amount())
            t.field(F::STARIH).setDate(velor::core::Today());
        t.field(F::BORC).setAmount(debit);
        t.field(F::ALACAK).setAmount(credit);
        t.field(F::BAKIYE).setAmount(debit - credit);
        t.field(F::NOTE).setInteger(hasPendingNote() ? 1 : 0);
        t.field(F::HATIRLATMA).setInteger(0);
    }
    t.post();
    velor::lists::MovementPage* page = velor::lists::PageOf(this);
    if (isNew()) {
        // New cards register the sent note, increment the card count and refresh the page's
        // counters; the reminder pass below runs for edits only.
        indexNote(m_noteId, id, QStringLiteral("CK"));
        ++DM->CariCardCount;
        if (page)
            page->UpdateCardCounts();
        return;
    }
    // The account's reminders carry its title.
    namespace H = velor::data::fld::Hatirlatma;
    // Walks the reminder table unfiltered with its position and controls saved and restored,
    // rewriting the title on this card's reminders that differ from the new upper-cased title.
    table::RecordTable& reminders = DM->T_Hatirlatma;
    const QString title = upper(Edit3->text());
    const table::TableState state = reminders.saveState();
    reminders.disableControls();
    reminders.setFiltered(false);
    for (reminders.first(); !reminders.eof(); reminders.next()) {
        const table::RecordId r = reminders.currentRecord();
        if (reminders.integer(r, H::CID) != m_cardId || reminders.text(r, H::UNVAN) == title)
            continue;
        reminders.edit();
        reminders.field(H::UNVAN).setString(title);
        reminders.post();
    }
    reminders.restoreState(state);
    reminders.enableControls();
    // The movement page's account header is refreshed only while its movements are shown.
    if (page && page->MovementsShown())
        page->RefreshAccountHeader();
}

// Notes are opened for the current card id under the "CK" tag.
void Tfrm_CariKart::NotesClick() {
    openNotes(m_cardId, QStringLiteral("CK"));
}

// Ctrl+G toggles the extra fields, Ctrl+N opens notes and Ctrl+O confirms, each consuming the key;
// other events go to the base class.
bool Tfrm_CariKart::windowKey(QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress && event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_G:
            ToggleOtherFields();
            return true;
        case Qt::Key_N:
            NotesClick();
            return true;
        case Qt::Key_O:
            Onayla();
            return true;
        default:
            break;
        }
    }
    // Key releases in the special code field, other than Return and Enter, drive the quick-text
    // list for the "CK" tag before the base class handles the event.
    if (event->type() == QEvent::KeyRelease && QApplication::focusWidget() == Edit2 &&
        event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        QuickTextsOnKeyRelease(this, Edit2, event->key(), {QStringLiteral("CK")});
    return EntryWindowBase::windowKey(event);
}
