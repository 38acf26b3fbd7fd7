/*
 * Adds or changes a cash box or bank account card in one modal dialog. The Side supplies the card
 * table, its field indices, the request words and the note kind. Open fills the fields from the
 * page's current card, or starts a code request for a new one, and then runs exec. Onayla trims
 * and checks the input, closes without a request when a change alters nothing, asks about a
 * doubtful IBAN, and hands over to save. save posts payload() to the server, and after a positive
 * reply id it writes the same values into the local card table through store(). Account name and
 * IBAN exist only for sides with a hesapadi field, so every later use tests Edit4 or Edit5 for
 * null first.
 */
#include "ui/cashbank/KasaKart.h"

#include "ui/accounts/FormData.h"
#include "ui/cashbank/CashBankPage.h"
#include "ui/cashbank/Iban.h"
#include "ui/lists/ListParts.h"
#include "ui/lists/MovementRows.h"
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_KasaKart::Tfrm_KasaKart(QWidget* parent)
    : CardEditor(velor::cashbank::CashSide(), parent) {}

Tfrm_BankaKart::Tfrm_BankaKart(QWidget* parent)
    : CardEditor(velor::cashbank::BankSide(), parent) {}

namespace velor::cashbank {

using velor::table::NoRecord;
using velor::table::RecordId;

// Builds the grid of label and field rows; the set of rows depends on the side.
CardEditor::CardEditor(const Side& side, QWidget* parent)
    : EntryWindowBase(parent)
    , m_side(side) {
    setObjectName(QStringLiteral("frm_") + side.word + QStringLiteral("Kart"));
    auto* grid = new QGridLayout(inputPanel());
    grid->setContentsMargins(20, 8, 20, 16);
    Edit1 = new widgets::ButtonEdit(inputPanel());
    Edit1->setRightButton(QStringLiteral("reset"));
    Edit1->setMaxLength(25);
    Edit2 = new widgets::ButtonEdit(inputPanel());
    Edit2->setMaxLength(25);
    AttachQuickTexts(this, Edit2, [&side] { return QStringList{side.noteKind}; });
    Edit3 = new QLineEdit(inputPanel());
    Edit3->setMaxLength(100);
    ComboBox2 = new QComboBox(inputPanel());
    // Typed text is completed inline but never added as an item; currencyCode() turns the text
    // into a code.
    ComboBox2->setEditable(true);
    ComboBox2->addItems(CurrencyItems());
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->completer()->setCompletionMode(QCompleter::InlineCompletion);
    ComboBox1 = new QComboBox(inputPanel());
    // Index 0 stands for durum 1 and index 1 for durum 0 in Open, changed, payload and store
    // alike.
    ComboBox1->addItems({QStringLiteral("Aktif Hesap"), QStringLiteral("Pasif Hesap")});
    int row = 0;
    auto add = [&](const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label, inputPanel()), row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(QStringLiteral("Kod"), Edit1);
    add(QStringLiteral("Özel Kod"), Edit2);
    add(side.nameCaption, Edit3);
    // With no hesapadi field, Edit4 and Edit5 stay null.
    if (side.card.hesapadi >= 0) {
        Edit4 = new QLineEdit(inputPanel());
        Edit4->setMaxLength(100);
        Edit5 = new QLineEdit(inputPanel());
        Edit5->setMaxLength(50);
        add(QStringLiteral("Hesap Adı"), Edit4);
        add(QStringLiteral("Iban No"), Edit5);
    }
    add(QStringLiteral("P.Birim"), ComboBox2);
    add(QStringLiteral("Hesap"), ComboBox1);
    // The stretch row pushes the buttons to the bottom of the grid.
    grid->setRowStretch(row++, 1);
    grid->addLayout(makeCardButtons(Button2, Button3, Button1), row, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this, &CardEditor::Onayla);
    connect(Button2, &QPushButton::clicked, this, &CardEditor::NotesClick);
    // The reset button gives a new card the suggested code again. For a change it restores the
    // stored code of the table's current record, not of m_cardId.
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        const RecordId rec = m_side.cardTable().currentRecord();
        Edit1->setText(isNew() || rec == NoRecord ? suggestedCode()
                                                  : m_side.cardTable().text(rec, m_side.card.kod));
    });
    // The bank window is taller to hold the two extra rows.
    resize(664, side.bank ? 466 : 406);
}

void CardEditor::Open(CashBankPage* page, const QString& mode) {
    setOpener(page);
    setMode(mode);
    setBusy(false);
    // m_savedId is set only after a successful save, so each opening starts it at 0.
    m_savedId = 0;
    pendingNote().clear();
    auto& cards = m_side.cardTable();
    const QString kart = m_side.word + QStringLiteral(" Kart ");
    if (isNew()) {
        m_cardId = 0;
        setCaption(kart + QStringLiteral("Ekle"));
        // The code is fetched with the request islem=velor.get_<requestWord>_kod; the message
        // given here is the one used when it cannot be fetched.
        startCodeSuggestion(Edit1, QStringLiteral("Kod Alınıyor..."),
                            QStringLiteral("islem=velor.get_") + m_side.requestWord +
                                QStringLiteral("_kod"),
                            m_side.word + QStringLiteral(" Kart için kod alınamadı. Lütfen "
                                                         "internet bağlantınızı kontrol edin ve "
                                                         "tekrar deneyin."));
        // Edit2 is a ButtonEdit, hence the cast; Edit4 and Edit5 may be null.
        for (QLineEdit* e : {static_cast<QLineEdit*>(Edit2), Edit3, Edit4, Edit5})
            if (e)
                e->clear();
        ComboBox1->setCurrentIndex(0);
        // The currency is the main window's company currency, else the DOVIZ of the current
        // company record, else empty.
        QString currency = frm_Main ? frm_Main->CompanyCurrency : QString();
        const RecordId company = DM->T_Firma.currentRecord();
        if (currency.isEmpty() && company != NoRecord)
            currency = DM->T_Firma.text(company, velor::data::fld::Firma::DOVIZ);
        lists::SelectCurrency(ComboBox2, currency);
        ComboBox2->setEnabled(true);
        SetNoteMark(false);
    } else {
        const RecordId rec = cards.currentRecord();
        // With no current card the dialog is not shown at all.
        if (rec == NoRecord)
            return;
        stopCodeSuggestion();
        const CardFields& f = m_side.card;
        m_cardId = cards.integer(rec, f.id);
        setCaption(kart + QStringLiteral("Değiştir"));
        Edit1->setText(cards.text(rec, f.kod));
        Edit1->setEnabled(true);
        Edit2->setText(cards.text(rec, f.okod));
        Edit3->setText(cards.text(rec, f.name));
        if (Edit4) {
            Edit4->setText(cards.text(rec, f.hesapadi));
            Edit5->setText(cards.text(rec, f.iban));
        }
        // durum 1 selects "Aktif Hesap"; any other value selects "Pasif Hesap".
        ComboBox1->setCurrentIndex(cards.integer(rec, f.durum) == 1 ? 0 : 1);
        lists::SelectCurrency(ComboBox2, cards.text(rec, f.pbirim));
        // The currency can be set only when the card is created.
        ComboBox2->setEnabled(false);
        SetNoteMark(cards.integer(rec, f.note) != 0);
    }
    setCentreOver(frm_Main);
    exec();
}

void CardEditor::showEvent(QShowEvent* event) {
    EntryWindowBase::showEvent(event);
    if (isNew())
        Edit3->setFocus();
    else
        Button3->setFocus();
}

QString CardEditor::currencyCode() const {
    return CurrencyCode(ComboBox2->currentText());
}

bool CardEditor::changed() const {
    const auto& cards = m_side.cardTable();
    // The card is looked up by m_cardId through the side's member pointer. With no lookup or no
    // record it counts as changed, so the save goes ahead.
    const RecordId rec = m_side.cardRecord ? (DM->*m_side.cardRecord)(m_cardId) : NoRecord;
    if (rec == NoRecord)
        return true;
    const CardFields& f = m_side.card;
    accounts::ChangeList c;
    // Code, special code and name are compared in upper case, as they are sent; the bank fields
    // are compared exactly as typed.
    c.add(cards.text(rec, f.kod), upper(Edit1->text()))
        .add(cards.text(rec, f.okod), upper(Edit2->text()))
        .add(cards.text(rec, f.name), upper(Edit3->text()))
        .add(cards.text(rec, f.pbirim), currencyCode())
        .add(QString::number(cards.integer(rec, f.durum)),
             ComboBox1->currentIndex() == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    if (Edit4)
        c.add(cards.text(rec, f.hesapadi), Edit4->text())
            .add(cards.text(rec, f.iban), Edit5->text());
    return c.any();
}

void CardEditor::Onayla() {
    // Only enabled fields are trimmed, so a code field that is still disabled is left as it is.
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(Edit1), static_cast<QLineEdit*>(Edit2), Edit3, Edit4, Edit5})
        if (e && e->isEnabled())
            e->setText(e->text().trimmed());
    if (!checkCode(Edit1))
        return;
    if (!checkFilled(Edit3->text(), m_side.nameCaption, Edit3) ||
        !checkFilled(ComboBox2->currentText().trimmed(), QStringLiteral("Para Birimi"), ComboBox2))
        return;
    // A change that alters nothing closes as accepted without any request.
    if (!isNew() && !changed()) {
        accept();
        return;
    }
    if (!ibanAccepted())
        return;
    save();
}

// A number that fails the check may still be the one the bank gave (an old account): the user
// decides.
bool CardEditor::ibanAccepted() {
    // An empty IBAN, or one that passes IsValidIban, needs no question.
    if (!Edit5 || Edit5->text().isEmpty() || IsValidIban(Edit5->text()))
        return true;
    if (ShowMsg(QStringLiteral("Girilen Iban No geçerli görünmüyor (ülke uzunluğu veya kontrol "
                               "basamakları tutmuyor).\r\rYine de kaydetmek istiyor musunuz ?"),
                QStringLiteral("Iban No Hatalı"), this, 2) == Tfrm_Msg::Evet)
        return true;
    // After "no", the text is selected so the user can correct it.
    Edit5->selectAll();
    Edit5->setFocus();
    return false;
}

QStringList CardEditor::payload() const {
    // A new card sends id 0. The name's key is the side's nameField in lower case, and the bank
    // fields go as typed.
    QStringList items{QStringLiteral("id=") + QString::number(isNew() ? 0 : m_cardId),
                      ComboBox1->currentIndex() == 0 ? QStringLiteral("durum=1")
                                                     : QStringLiteral("durum=0"),
                      QStringLiteral("pbirim=") + currencyCode(),
                      QStringLiteral("kod=") + upper(Edit1->text()),
                      QStringLiteral("okod=") + upper(Edit2->text()),
                      m_side.nameField.toLower() + u'=' + upper(Edit3->text())};
    if (Edit4)
        items << QStringLiteral("hesapadi=") + Edit4->text()
              << QStringLiteral("iban=") + Edit5->text();
    return items;
}

// Writes the editable fields into t's current record with the same values payload() sends. It is
// used for a new row and for an edited one.
void CardEditor::store(velor::table::RecordTable& t) const {
    const CardFields& f = m_side.card;
    t.field(f.durum).setInteger(ComboBox1->currentIndex() == 0 ? 1 : 0);
    t.field(f.pbirim).setString(currencyCode());
    t.field(f.kod).setString(upper(Edit1->text()));
    t.field(f.okod).setString(upper(Edit2->text()));
    t.field(f.name).setString(upper(Edit3->text()));
    if (Edit4) {
        t.field(f.hesapadi).setString(Edit4->text());
        t.field(f.iban).setString(Edit5->text());
    }
}

void CardEditor::save() {
    if (refuseCarriedOver())
        return;
    QString reply;
    const QString body = QStringLiteral("islem=velor.add_set_") + m_side.requestWord +
                         QStringLiteral("&data=") + EncodeDataParam(payload()) +
                         QStringLiteral("&status=") + mode();
    int id = 0;
    // runBusy fails, and the dialog stays open, unless the request succeeds and the reply carries
    // an id above 0.
    if (!runBusy(
            [&] {
                id = DM->PostRequest(body, reply) ? accounts::ReplyId(reply) : 0;
                return id > 0;
            },
            Edit3))
        return;
    m_savedId = id;
    auto& cards = m_side.cardTable();
    const CardFields& f = m_side.card;
    velor::lists::MovementPage* page = velor::lists::PageOf(this);
    if (isNew()) {
        // Whether a note is pending is read before sendPendingNote sends it under the new id.
        const bool noted = hasPendingNote();
        const int noteId = sendPendingNote(id, m_side.noteKind);
        // A new card starts with colour 0, empty income, expense and balance, and the note flag
        // from the pending note.
        cards.append();
        cards.field(f.id).setInteger(id);
        store(cards);
        cards.field(f.renk).setInteger(0);
        for (const int amount : {f.gelir, f.gider, f.bakiye})
            cards.field(amount).setAmount({});
        cards.field(f.note).setInteger(noted ? 1 : 0);
        cards.post();
        if (noted)
            indexNote(noteId, id, m_side.noteKind);
        // The side's card counter is increased by a member pointer, and the page's counts are
        // refreshed if there is a page.
        ++(DM->*m_side.cardCount);
        if (page)
            page->UpdateCardCounts();
    } else {
        // The row is found again by m_cardId, not by the table's current record.
        lists::EditRecord(cards, (DM->*m_side.cardRecord)(m_cardId),
                          [this](velor::table::RecordTable& t) { store(t); });
        // The account header is refreshed only while the movement list is shown.
        if (page && page->MovementsShown())
            page->RefreshAccountHeader();
    }
    setBusy(false);
    accept();
}

void CardEditor::NotesClick() {
    // For a new card m_cardId is 0; notes written now are sent after the save through
    // sendPendingNote.
    openNotes(m_cardId, m_side.noteKind);
}

bool CardEditor::windowKey(QKeyEvent* event) {
    // Ctrl+O confirms and Ctrl+N opens the notes; all other keys go to the base.
    if (event->type() == QEvent::KeyPress && event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_O) {
            Onayla();
            return true;
        }
        if (event->key() == Qt::Key_N) {
            NotesClick();
            return true;
        }
    }
    return EntryWindowBase::windowKey(event);
}

} // namespace velor::cashbank
