/*
 * Runs a modal entry window for adding or changing one reminder, kept as a single instance through
 * entryWindow. OpenForAdd and OpenForEdit set the mode, fill the inputs through resetInputs and
 * run exec. Onayla validates with checkInput and accepts at once when an edit changed nothing.
 * Otherwise save posts the text built by request, keeps the IDs from the reply, and writes the
 * result into DM->T_Hatirlatma through storeNew or storeChange. afterSave then refreshes the
 * account's flag, the notification count and the owner's list. The total, the instalment count and
 * the monthly amount are kept in step by signal handlers, and m_coupling is set around every
 * change made from code so one handler's write does not set off the other.
 */
#include "ui/reminders/HTDetay.h"

#include "ui/accounts/CariKartSec.h"
#include "ui/accounts/CariVade.h"
#include "ui/accounts/FormData.h"
#include "ui/reminders/ReminderViews.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/DeleteCascade.h"
#include "data/ReminderRows.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/lists/MovementRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace velor;
namespace K = velor::data::fld::CariKart;

namespace {

// Guarded pointer to the single entry window; ReminderEntry makes it through MadeOnce.
QPointer<Tfrm_HTDetay> entryWindow;

// Editable combo for numbers. The items are suggestions, NoInsert keeps typed values out of the
// list, and the validator limits typing to the pattern.
QComboBox* numberBox(QWidget* parent, const QStringList& items, const QString& pattern) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(pattern), box)); // owned by the box
    return box;
}

// A field of whichever reminder table the window reads, by name.
int field(const table::RecordTable& t, const char* name) {
    // Columns are looked up by name because rowTable can be X_Hatirlatma or T_Hatirlatma, and both
    // are read here through the same names.
    return t.requireField(QString::fromLatin1(name));
}

// Window heights without and with the instalment row; they differ by 36 px.
constexpr int PlainHeight = 336;
constexpr int InstalmentHeight = 372;

} // namespace

Tfrm_HTDetay* ReminderEntry() {
    return velor::reminders::MadeOnce(entryWindow);
}

Tfrm_HTDetay::Tfrm_HTDetay(QWidget* parent)
    : EntryWindowBase(parent) {
    setObjectName(QStringLiteral("frm_HTDetay"));
    auto* outer = new QVBoxLayout(inputPanel());
    outer->setContentsMargins(20, 8, 20, 16);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    QWidget* p = inputPanel();
    DateTimeEdit1 = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Date, p);
    DateTimeEdit2 = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Time, p);
    DateTimeEdit3 = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Date, p);
    // Days take digits and "-" (a due date back in time), instalments digits only.
    ComboBox1 = numberBox(p,
                          {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                           QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("45"),
                           QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120")},
                          QStringLiteral("-?\\d*"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = new widgets::ButtonEdit(p);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setRightButton(QStringLiteral("list"));
    // The tag property holds the chosen account ID. accountId() reads it, and 0 means no account.
    Edit1->setProperty("tag", 0);
    // The filter watches key releases and focus loss on this read-only title edit; see
    // eventFilter.
    Edit1->installEventFilter(this);
    Edit2 = new widgets::ButtonEdit(p);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(250);
    AttachQuickTexts(this, Edit2, [] { return QStringList{QStringLiteral("HA")}; });
    CurrencyEdit1 = new widgets::CurrencyEdit(p);
    CurrencyEdit1->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit1->setMaxEditLength(15);
    ComboBox2 = numberBox(p,
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("12"),
                           QStringLiteral("18"), QStringLiteral("24")},
                          QStringLiteral("\\d*"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    CurrencyEdit2 = new widgets::CurrencyEdit(p);
    CurrencyEdit2->setRightButton(QStringLiteral("calculator"));
    CheckBox1 = new QCheckBox(QStringLiteral("Aktif / Pasif"), p);
    LinkLabel1 = new widgets::FlatButton(QStringLiteral("Taksit Oluşturmak için Tıklayın"), p);
    LinkLabel1->setHint(QStringLiteral("Taksit Oluştur ( Ctrl+T )"));
    LinkLabel1->setFocusPolicy(Qt::NoFocus);
    LabelTaksit = new QLabel(QStringLiteral("Taksit 0 / 0"), p);

    int row = 0;
    auto label = [p](const QString& text) {
        return new QLabel(text, p);
    };
    grid->addWidget(label(QStringLiteral("Tarih")), row, 0);
    grid->addWidget(DateTimeEdit1, row, 1);
    grid->addWidget(label(QStringLiteral("Saat")), row, 2);
    grid->addWidget(DateTimeEdit2, row++, 3);
    grid->addWidget(label(QStringLiteral("Vade")), row, 0);
    grid->addWidget(DateTimeEdit3, row, 1);
    grid->addWidget(label(QStringLiteral("Gün")), row, 2);
    grid->addWidget(ComboBox1, row++, 3);
    grid->addWidget(label(QStringLiteral("Unvan")), row, 0);
    grid->addWidget(Edit1, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Açıklama")), row, 0);
    grid->addWidget(Edit2, row++, 1, 1, 3);
    LabelTutar = label(QStringLiteral("Tutar"));
    grid->addWidget(LabelTutar, row, 0);
    grid->addWidget(CurrencyEdit1, row++, 1);
    LabelTaksitSayisi = label(QStringLiteral("Taksit"));
    LabelAylik = label(QStringLiteral("Aylık"));
    grid->addWidget(LabelTaksitSayisi, row, 0);
    grid->addWidget(ComboBox2, row, 1);
    grid->addWidget(LabelAylik, row, 2);
    grid->addWidget(CurrencyEdit2, row++, 3);
    grid->addWidget(CheckBox1, row, 1);
    // CheckBox1 and LinkLabel1 share a grid cell. OpenForAdd shows only the link, and OpenForEdit
    // shows only the check box.
    grid->addWidget(LinkLabel1, row, 1, 1, 2);
    grid->addWidget(LabelTaksit, row++, 3);
    grid->setRowStretch(row++, 1);
    Button2 = widgets::MakeCloseButton(this, p);
    Button1 = new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), p);
    Button1->setAccent(true);
    outer->addStretch(1);
    outer->addLayout(widgets::MakeButtonRow({}, {Button2, Button1}));

    connect(Button1, &QPushButton::clicked, this, &Tfrm_HTDetay::Onayla);
    connect(LinkLabel1, &QPushButton::clicked, this, &Tfrm_HTDetay::ToggleInstalments);
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] { openPicker(0); });
    // The day count and the due date are linked through DueDateCoupling, created as a child of
    // this window.
    m_dueDays = new velor::accounts::DueDateCoupling(ComboBox1, DateTimeEdit3, this); // child
    connect(ComboBox2, &QComboBox::editTextChanged, this, &Tfrm_HTDetay::updateMonthly);
    // A change of total recomputes the monthly amount only while the instalment row is visible,
    // and only when the change did not come from the coupling itself.
    connect(CurrencyEdit1, &widgets::CurrencyEdit::valueChanged, this, [this] {
        if (!m_coupling && instalmentsShown())
            updateMonthly();
    });
    // Works in the other direction: a typed monthly amount sets the total to monthly × count.
    // m_coupling is set so the total's valueChanged does not recompute the monthly amount.
    // Example: 250.00 monthly with 4 instalments gives a total of 1000.00.
    connect(CurrencyEdit2, &widgets::CurrencyEdit::valueChanged, this, [this] {
        if (m_coupling || !instalmentsShown())
            return;
        m_coupling = true;
        CurrencyEdit1->setValue(CurrencyEdit2->value().multiplied(instalmentCount()));
        m_coupling = false;
    });
    velor::shell::AttachInputPopups(this);
    // Starts with the instalment row hidden, which also applies the plain height.
    setInstalmentsShown(false);
}

// ---------------------------------------------------------------- opening

void Tfrm_HTDetay::resetInputs(const QString& type) {
    // m_ids holds the IDs from the last server reply and is emptied on each opening.
    m_type = type;
    m_ids.clear();
    // Both Open methods call setMode before this, and the caption gets " Ekle" only when isNew()
    // is true.
    setCaption(ReminderTypeText(type) + (isNew() ? QStringLiteral(" Ekle") : QString()));
    m_dueDays->clear();
    // Guarded, so setting the count to 1 and zeroing both amounts does not run updateMonthly or
    // the monthly handler.
    m_coupling = true;
    ComboBox2->setEditText(QStringLiteral("1"));
    CurrencyEdit1->setValue(Amount());
    CurrencyEdit2->setValue(Amount());
    m_coupling = false;
    Edit2->clear();
    setInstalmentsShown(false);
}

int Tfrm_HTDetay::OpenForAdd(QWidget* owner, const QString& type, int accountId) {
    setMode(QStringLiteral("E"));
    m_owner = owner;
    // An account ID above 0 marks an add from the account window. The title comes from the card,
    // the field is locked, and rows are read from X_Hatirlatma.
    m_fromAccountWindow = accountId > 0;
    m_fixedAccount = accountId;
    m_editedId = 0;
    setCentreOver(owner ? owner->window() : nullptr);
    resetInputs(type);
    const QDateTime now = velor::core::Now();
    DateTimeEdit1->setDate(now.date());
    DateTimeEdit2->setTime(now.time());
    QString title, currency;
    if (accountId > 0) {
        const table::RecordId card = DM->CariCardRecord(accountId);
        if (card != table::NoRecord) {
            title = DM->T_CariKart.text(card, K::UNVAN);
            currency = DM->T_CariKart.text(card, K::PBIRIM);
        }
    }
    Edit1->setText(title);
    Edit1->setProperty("tag", accountId);
    Edit1->setToolTip(currency);
    // The picker can be used only when no account was given.
    Edit1->setEnabled(accountId <= 0);
    setCurrency(currency);
    LinkLabel1->show();
    LabelTaksit->hide();
    CheckBox1->setChecked(true);
    // New reminders are sent with durum=1 whatever the box shows (see request), so the box is
    // hidden while adding.
    CheckBox1->hide();
    DateTimeEdit3->setFocus();
    return exec();
}

int Tfrm_HTDetay::OpenForEdit(QWidget* owner, bool fromAccountWindow) {
    setMode(QStringLiteral("D"));
    m_owner = owner;
    m_fromAccountWindow = fromAccountWindow;
    m_fixedAccount = 0;
    setCentreOver(owner ? owner->window() : nullptr);
    const table::RecordTable& t = rowTable();
    const table::RecordId rec = t.currentRecord();
    // With no current row the window is not shown and Rejected is returned; the mode and owner are
    // already set.
    if (rec == table::NoRecord)
        return Rejected;
    m_editedId = t.integer(rec, field(t, "ID"));
    resetInputs(t.text(rec, field(t, "TUR")));
    DateTimeEdit1->setDate(t.date(rec, field(t, "TARIH")));
    DateTimeEdit2->setTime(t.time(rec, field(t, "SAAT")));
    DateTimeEdit3->setDate(t.date(rec, field(t, "VADE")));
    const int cid = t.integer(rec, field(t, "CID"));
    QString title = t.text(rec, field(t, "UNVAN"));
    QString currency = t.text(rec, field(t, "PBIRIM"));
    // From the account window, title and currency are read again from the account card. The row's
    // stored values stay when the card is not found.
    if (fromAccountWindow) {
        const table::RecordId card = DM->CariCardRecord(cid);
        if (card != table::NoRecord) {
            title = DM->T_CariKart.text(card, K::UNVAN);
            currency = DM->T_CariKart.text(card, K::PBIRIM);
        }
    }
    Edit1->setText(title);
    Edit1->setProperty("tag", cid);
    Edit1->setToolTip(currency);
    Edit1->setEnabled(false);
    Edit2->setText(t.text(rec, field(t, "ACIKLAMA")));
    setCurrency(currency);
    m_coupling = true;
    CurrencyEdit1->setValue(t.amount(rec, field(t, "TUTAR")));
    m_coupling = false;
    // A DURUM of 1 shows as checked; any other value shows as unchecked.
    CheckBox1->setChecked(t.integer(rec, field(t, "DURUM")) == 1);
    CheckBox1->show();
    LinkLabel1->hide();
    const int taksit = t.integer(rec, field(t, "TAKSIT"));
    LabelTaksit->setText(QStringLiteral("Taksit ") + QString::number(taksit) +
                         QStringLiteral(" / ") +
                         QString::number(t.integer(rec, field(t, "TAKSITTOP"))));
    // The instalment label is shown only for rows with a positive TAKSIT. Example: TAKSIT 2 and
    // TAKSITTOP 6 read "Taksit 2 / 6".
    LabelTaksit->setVisible(taksit > 0);
    Button2->setFocus();
    return exec();
}

table::RecordTable& Tfrm_HTDetay::rowTable() const {
    // Reads come from whichever table the caller lists, while storeChange always writes
    // T_Hatirlatma.
    return m_fromAccountWindow ? DM->X_Hatirlatma : DM->T_Hatirlatma;
}

int Tfrm_HTDetay::accountId() const {
    return Edit1->property("tag").toInt();
}

void Tfrm_HTDetay::setCurrency(const QString& code) {
    CurrencyEdit1->setCurrency(code);
    CurrencyEdit2->setCurrency(code);
}

void Tfrm_HTDetay::openPicker(int key) {
    // Does nothing when the title is locked or a picker is already visible.
    if (!Edit1->isEnabled() || (AccountPicker() && AccountPicker()->isVisible()))
        return;
    ShowAccountPicker(this, Edit1, Edit1->toolTip(), key);
}

// ---------------------------------------------------------------- coupled fields

bool Tfrm_HTDetay::instalmentsShown() const {
    // Only ComboBox2 is tested because setInstalmentsShown shows and hides all four instalment
    // widgets together. isHidden, unlike isVisible, does not depend on the window itself being
    // shown.
    return !ComboBox2->isHidden();
}

void Tfrm_HTDetay::setInstalmentsShown(bool shown) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelTaksitSayisi, ComboBox2, LabelAylik, CurrencyEdit2})
        w->setVisible(shown);
    LabelTutar->setText(shown ? QStringLiteral("Toplam") : QStringLiteral("Tutar"));
    // The instalment row adds its own height; the rest of the window keeps its size.
    resize(std::max(width(), 600), shown ? InstalmentHeight : PlainHeight);
}

void Tfrm_HTDetay::ToggleInstalments() {
    // Instalments can be set only while adding.
    if (!isNew())
        return;
    if (instalmentsShown()) {
        setInstalmentsShown(false);
        return;
    }
    setInstalmentsShown(true);
    // The link is hidden once the row opens. Hiding the row again is done with Ctrl+T, which
    // windowKey routes here.
    LinkLabel1->hide();
    m_coupling = true;
    ComboBox2->setEditText(QStringLiteral("1"));
    // The monthly amount starts equal to the total, matching the count of 1 set just before.
    CurrencyEdit2->setValue(CurrencyEdit1->value());
    m_coupling = false;
    ComboBox2->setFocus();
}

int Tfrm_HTDetay::instalmentCount() const {
    // Only the first three characters are parsed, and an empty, zero or unparsable entry gives 1,
    // so the division and multiplication never use 0. Example: "12" gives 12 and "" gives 1.
    const int n = ComboBox2->currentText().trimmed().left(3).toInt();
    return n > 0 ? n : 1;
}

void Tfrm_HTDetay::updateMonthly() {
    if (m_coupling)
        return;
    m_coupling = true;
    // The total is divided by the count and rounded to two decimals. Example: 1000.00 over 3 gives
    // 333.33, and three of those add up to 999.99.
    CurrencyEdit2->setValue(
        Amount::fromDouble(CurrencyEdit1->value().toDouble() / instalmentCount()).rounded(2));
    m_coupling = false;
}

// ---------------------------------------------------------------- saving

bool Tfrm_HTDetay::checkInput() {
    auto fail = [this](const QString& text, const QString& title, QWidget* focus) {
        ShowMsg(text, title, this, 1);
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->selectAll();
        focus->setFocus();
        return false;
    };
    // Both texts are trimmed in place first, so the later checks and the saved values see trimmed
    // text.
    Edit1->setText(Edit1->text().trimmed());
    Edit2->setText(Edit2->text().trimmed());
    if (!IsValidDateText(DateTimeEdit1->maskedText()))
        return fail(QStringLiteral("Tarih bilgisi eksik veya hatalı. Lütfen kontrol edin."),
                    QStringLiteral("Tarih Eksik veya Hatalı"), DateTimeEdit1);
    if (!IsValidTimeText(DateTimeEdit2->maskedText()))
        return fail(QStringLiteral("Saat bilgisi eksik veya hatalı. Lütfen kontrol edin."),
                    QStringLiteral("Saat Eksik veya Hatalı"), DateTimeEdit2);
    // A blank due date gets its own message before the format check.
    if (DateTimeEdit3->isBlank())
        return fail(QStringLiteral("Lütfen Vade veya Gün alanını boş bırakmayınız."),
                    QStringLiteral("Vade Yok"), DateTimeEdit3);
    if (!IsValidDateText(DateTimeEdit3->maskedText()))
        return fail(QStringLiteral("Vade bilgisi eksik veya hatalı. Lütfen kontrol edin."),
                    QStringLiteral("Vade Eksik veya Hatalı"), DateTimeEdit3);
    // The account is read from Edit1's tag, not its text.
    if (accountId() <= 0)
        return fail(QStringLiteral("Lütfen Önce Cari Unvanı Seçiniz."), QStringLiteral("Cari Yok"),
                    Edit1);
    // Checked only while the instalment row is visible, with an upper limit of 250.
    if (instalmentsShown() && ComboBox2->currentText().trimmed().toInt() > 250)
        return fail(
            QStringLiteral("Taksit sayısı en fazla 250 adet olabilir. Lütfen kontrol ediniz"),
            QStringLiteral("Taksit Sayısı"), ComboBox2);
    // Only the total is checked against the amount limit.
    return amountsWithinLimit({CurrencyEdit1});
}

bool Tfrm_HTDetay::changed() const {
    // A new reminder always counts as changed.
    if (isNew())
        return true;
    const table::RecordTable& t = rowTable();
    const table::RecordId rec = t.currentRecord();
    const bool active = t.integer(rec, field(t, "DURUM")) == 1;
    accounts::ChangeList c;
    // Each pair compares the stored value with the input in one text form: ISO dates and times,
    // wire amounts, trimmed description. Any differing pair, or a changed active state, means the
    // record must be saved.
    c.add(QString::number(t.integer(rec, field(t, "CID"))), QString::number(accountId()))
        .add(t.text(rec, field(t, "ACIKLAMA")).trimmed(), Edit2->text())
        .add(AmountToWire(t.amount(rec, field(t, "TUTAR"))), AmountToWire(CurrencyEdit1->value()))
        .add(t.date(rec, field(t, "TARIH")).toString(Qt::ISODate),
             DateTimeEdit1->date().toString(Qt::ISODate))
        .add(t.time(rec, field(t, "SAAT")).toString(Qt::ISODate),
             DateTimeEdit2->time().toString(Qt::ISODate))
        .add(t.date(rec, field(t, "VADE")).toString(Qt::ISODate),
             DateTimeEdit3->date().toString(Qt::ISODate));
    return c.any() || active != CheckBox1->isChecked();
}

void Tfrm_HTDetay::Onayla() {
    // isBusy blocks a second confirm while a request is running.
    if (isBusy() || !checkInput())
        return;
    // An edit with nothing changed closes as accepted, without a request.
    if (!changed()) {
        accept();
        return;
    }
    save();
}

QString Tfrm_HTDetay::request(int instalments) const {
    const table::RecordTable& t = rowTable();
    const table::RecordId rec = t.currentRecord();
    auto stored = [&](const char* name) {
        // New records send 0 for ID, CARIDID and TODID; edits send the stored values.
        return isNew() ? QStringLiteral("0") : QString::number(t.integer(rec, field(t, name)));
    };
    const QStringList items{
        QStringLiteral("id=") + stored("ID"),
        QStringLiteral("cid=") + QString::number(accountId()),
        QStringLiteral("durum=") +
            (isNew() || CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("tarih=") +
            QString::number(ToUnixSeconds(QDateTime(DateTimeEdit1->date(), DateTimeEdit2->time()))),
        QStringLiteral("vade=") +
            QString::number(ToUnixSeconds(QDateTime(DateTimeEdit3->date(), QTime(0, 0)))),
        QStringLiteral("tur=") + m_type,
        QStringLiteral("aciklama=") + Edit2->text().trimmed(),
        QStringLiteral("tutar=") + AmountToWire(CurrencyEdit1->value()),
        QStringLiteral("caridid=") + stored("CARIDID"),
        QStringLiteral("todid=") + stored("TODID"),
    };
    // The items are packed by EncodeDataParam. status carries the mode letter, and taksit carries
    // the instalment count, which is 0 for edits and for single reminders.
    return QStringLiteral("islem=velor.add_set_hatirlatma&data=") + EncodeDataParam(items) +
           QStringLiteral("&status=") + mode() + QStringLiteral("&taksit=") +
           QString::number(instalments);
}

void Tfrm_HTDetay::save() {
    // refuseCarriedOver may stop the save before any question is asked.
    if (refuseCarriedOver())
        return;
    const int n = ComboBox2->currentText().trimmed().toInt();
    // Instalments count only when adding with the row visible and more than one is entered;
    // otherwise the value is 0. Example: the row shown with 6 gives 6, and with 1 gives 0.
    const int instalments = isNew() && instalmentsShown() && n > 1 ? n : 0;
    // Asks for confirmation with the number of reminders to be created; any answer but Evet
    // cancels.
    if (instalments > 1 &&
        ShowMsg(QStringLiteral("Seçilen taksit için ( ") + QString::number(instalments) +
                    QStringLiteral(" adet ) hatırlatma oluşturulacaktır.\r\rİşleme Devam "
                                   "Edilsin mi?"),
                QStringLiteral("Hatırlatma Oluşturulacak !"), this, 2) != Tfrm_Msg::Evet)
        return;
    if (!isNew()) {
        const table::RecordTable& t = rowTable();
        // Reminders with a positive TODID are refused before any request is sent.
        if (t.integer(t.currentRecord(), field(t, "TODID")) > 0) {
            ShowMsg(QStringLiteral("Tahsilat veya Ödemesi yapılan hatırlatmalar üzerinde işlem "
                                   "yapılamaz."),
                    QStringLiteral("İşlem Yapılamaz !"), this, 1);
            return;
        }
    }
    const QString body = request(instalments);
    // The request runs under runBusy, and the lambda's result decides whether the local tables are
    // updated.
    const bool ok = runBusy(
        [this, &body] {
            QString reply;
            if (!DM->PostRequest(body, reply))
                return false;
            // The reply is split at '#' into IDs. It counts as success only when the first part is
            // a positive integer.
            m_ids = SplitAtHash(reply.trimmed());
            bool number = false;
            return !m_ids.isEmpty() && m_ids.first().toInt(&number) > 0 && number;
        },
        Edit2);
    if (!ok)
        return;
    // The local tables are updated only after a successful reply.
    if (isNew())
        storeNew(instalments);
    else
        storeChange();
    afterSave();
    setBusy(false);
    accept();
}

void Tfrm_HTDetay::storeNew(int instalments) {
    // The currency comes from the card when it is found, otherwise from Edit1's tooltip, where the
    // Open methods keep it.
    const table::RecordId card = DM->CariCardRecord(accountId());
    velor::data::NewReminders n;
    n.ids = m_ids;
    // count is 0 for a single reminder, and ids holds what the server returned.
    n.count = instalments;
    n.cid = accountId();
    n.date = DateTimeEdit1->date();
    n.time = DateTimeEdit2->time();
    n.due = DateTimeEdit3->date();
    n.tur = m_type;
    n.aciklama = Edit2->text().trimmed();
    n.unvan = Edit1->text();
    n.pbirim = card != table::NoRecord ? DM->T_CariKart.text(card, K::PBIRIM) : Edit1->toolTip();
    n.total = CurrencyEdit1->value();
    velor::data::AppendReminders(*DM, n);
}

void Tfrm_HTDetay::storeChange() {
    namespace H = velor::data::fld::Hatirlatma;
    table::RecordTable& t = DM->T_Hatirlatma;
    table::RecordId rec = table::NoRecord;
    // Searches all of T_Hatirlatma by ID rather than using its current row, because the edit may
    // have been read from X_Hatirlatma.
    for (const table::RecordId r : t.allRecords()) {
        if (t.integer(r, H::ID) == m_editedId) {
            rec = r;
            break;
        }
    }
    // When the ID is not in T_Hatirlatma, no local record is written.
    if (rec == table::NoRecord)
        return;
    // Only state, date, time, due date, description and amount are rewritten. Account, type and
    // instalment fields keep their stored values.
    velor::lists::EditRecord(t, rec, [this](table::RecordTable& r) {
        r.field(H::DURUM).setInteger(CheckBox1->isChecked() ? 1 : 0);
        r.field(H::TARIH).setDate(DateTimeEdit1->date());
        r.field(H::SAAT).setTime(DateTimeEdit2->time());
        r.field(H::VADE).setDate(DateTimeEdit3->date());
        r.field(H::ACIKLAMA).setString(Edit2->text().trimmed());
        r.field(H::TUTAR).setAmount(CurrencyEdit1->value());
    });
}

void Tfrm_HTDetay::afterSave() {
    // Runs after both adds and edits for the chosen account. The main window's pending count is
    // updated only when the main window exists.
    velor::data::RefreshReminderFlag(*DM, accountId());
    if (frm_Main)
        frm_Main->UpdateNotificationCount();
    velor::reminders::RemindersChanged(m_owner);
}

// ---------------------------------------------------------------- keys

bool Tfrm_HTDetay::windowKey(QKeyEvent* event) {
    // Ctrl+O confirms, and Ctrl+T toggles the instalment row only while adding; all other keys go
    // to the base.
    if (event->type() == QEvent::KeyPress && event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_O) {
            Onayla();
            return true;
        }
        if (event->key() == Qt::Key_T && isNew()) {
            ToggleInstalments();
            return true;
        }
    }
    return EntryWindowBase::windowKey(event);
}

bool Tfrm_HTDetay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any editing key released on the read-only title opens the picker. Keys up to 0xFF are
        // passed on as the first key, others as 0.
        if (!IsNonEditingKey(key) && key != Qt::Key_Return && key != Qt::Key_Enter)
            openPicker(key <= 0xFF ? key : 0);
    } else if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        // On leaving the title, both amount fields take the currency kept in its tooltip.
        setCurrency(Edit1->toolTip());
    }
    return EntryWindowBase::eventFilter(watched, event);
}
