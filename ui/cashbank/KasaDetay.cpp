/*
 * Holds the entry window for one cash or bank movement. Open sets it up as a new entry, a copy or
 * an edit of the movement table's current record. Onayla validates, and save sends the movement to
 * the server, stores it in the local table, shows it on the card and account, and attaches a
 * pending note. Side supplies the tables, open card and kinds, so one class serves cash and bank.
 * GeneralEntry is the variant whose third field shows the open card read-only.
 */
#include "ui/cashbank/KasaDetay.h"

#include "ui/accounts/FormData.h"
#include "ui/accounts/MovementFollow.h"
#include "ui/cashbank/CashBankPage.h"
#include "ui/lists/MovementRows.h"
#include "ui/lists/MovementSave.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "printing/Print.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

Tfrm_KasaDetay::Tfrm_KasaDetay(QWidget* parent)
    : GeneralEntry(velor::cashbank::CashSide(), parent) {}

Tfrm_BankaDetay::Tfrm_BankaDetay(QWidget* parent)
    : GeneralEntry(velor::cashbank::BankSide(), parent) {}

namespace velor::cashbank {

using velor::table::NoRecord;
using velor::table::RecordId;
namespace M = velor::data::fld::KasaBanka;

MovementEntry::MovementEntry(const Side& side, QWidget* parent, const QString& thirdLabel)
    : EntryWindowBase(parent)
    , m_side(side) {
    auto* outer = new QVBoxLayout(inputPanel());
    outer->setContentsMargins(20, 8, 20, 16);
    // The stacked widget holds only m_entry here. showEvent and windowKey act only while m_entry
    // is the current page.
    m_pages = new QStackedWidget(inputPanel());
    outer->addWidget(m_pages);
    m_entry = new QWidget(m_pages);
    m_pages->addWidget(m_entry);
    auto* grid = new QGridLayout(m_entry);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const MovementHead head = addMovementHead(grid, m_entry, row);
    DateTimeEdit1 = head.date;
    DateTimeEdit2 = head.time;
    Edit1 = head.code;
    Edit2 = head.specialCode;
    Edit3 = new widgets::ButtonEdit(m_entry);
    Edit4 = new widgets::ButtonEdit(m_entry);
    Edit4->setMaxLength(250);
    CurrencyEdit1 = new widgets::CurrencyEdit(m_entry);
    CurrencyEdit1->setRightButton(QStringLiteral("calculator"));
    CurrencyEdit1->setMaxEditLength(15);
    // Only a one-letter kind resolves to a MovementKind. A two-letter pair or an unknown letter
    // gives nullptr, so no quick texts are offered for it.
    auto kindOf = [this] {
        return m_kind.size() == 1 ? m_side.kind(m_kind[0]) : nullptr;
    };
    AttachQuickTexts(this, Edit2, [kindOf] {
        const MovementKind* k = kindOf();
        return k ? QStringList{k->codeContext} : QStringList{};
    });
    AttachQuickTexts(this, Edit4, [kindOf] {
        const MovementKind* k = kindOf();
        return k ? QStringList{k->descriptionContext} : QStringList{};
    });
    auto label = [this](const QString& text) {
        return new QLabel(text, m_entry);
    };
    grid->addWidget(label(thirdLabel), row, 0);
    grid->addWidget(Edit3, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Açıklama")), row, 0);
    grid->addWidget(Edit4, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("İşlem Tutarı")), row, 0);
    grid->addWidget(CurrencyEdit1, row++, 1);
    grid->setRowStretch(row++, 1);
    Button2 =
        new widgets::Button(QStringLiteral("Yazdır"), QStringLiteral("Yazdır ( Ctrl+Y )"), m_entry);
    Button3 =
        new widgets::Button(QStringLiteral("Notlar"), QStringLiteral("Notlar ( Ctrl+N )"), m_entry);
    Button4 = widgets::MakeCloseButton(this, m_entry);
    Button1 =
        new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), m_entry);
    Button1->setAccent(true);
    grid->addLayout(widgets::MakeButtonRow({Button2, Button3}, {Button4, Button1}), row, 0, 1, 4);
    setNotesButton(Button3);
    connect(Button1, &QPushButton::clicked, this, &MovementEntry::Onayla);
    connect(Button2, &QPushButton::clicked, this, &MovementEntry::PrintClick);
    connect(Button3, &QPushButton::clicked, this, &MovementEntry::NotesClick);
    // The code edit's button offers a suggested code on a new entry. On an edit it restores the
    // stored code.
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        const auto& t = m_side.movementTable();
        Edit1->setText(isNew() ? suggestedCode() : t.text(t.currentRecord(), M::KOD));
    });
    velor::shell::AttachInputPopups(this);
    resize(644, 451);
}

bool MovementEntry::incomeKind() const {
    // Pairs and unknown letters count as expense. Their amount is read from GIDER and saved as
    // borc.
    const MovementKind* k = m_kind.size() == 1 ? m_side.kind(m_kind[0]) : nullptr;
    return k && k->income;
}

void MovementEntry::showCaption() {
    const QString name = TransactionTypeText(m_kind);
    if (!isNew())
        setCaption(name);
    else
        setCaption(name + (m_copy ? QStringLiteral(" - Kopyala") : QStringLiteral(" Ekle")));
}

void MovementEntry::prepareNew() {
    // Mode "E" and id 0 make the save a new movement. Copies go through here too, so a copy never
    // overwrites its source.
    setMode(QStringLiteral("E"));
    m_did = 0;
    startNewMovement(DateTimeEdit1, DateTimeEdit2, Edit1);
    SetNoteMark(false);
}

void MovementEntry::startNew(const QString& kind) {
    m_kind = kind;
    prepareNew();
    Edit2->clear();
    Edit4->clear();
    CurrencyEdit1->setValue({});
    fillThirdField(NoRecord);
    showCaption();
    m_pages->setCurrentWidget(m_entry);
}

void MovementEntry::Open(CashBankPage* page, const QString& kind, const QString& mode) {
    setOpener(page);
    setBusy(false);
    pendingNote().clear();
    auto& t = m_side.movementTable();
    const RecordId rec = t.currentRecord();
    // "C" copies the current record, "E" starts blank and any other mode edits the current record.
    m_copy = mode == u"C";
    if (mode == u"E") {
        startNew(kind);
    } else {
        // With no current record the window is not shown at all, although opener and note state
        // were already reset.
        if (rec == NoRecord)
            return;
        // The kind is set before the amount is read, because incomeKind decides between the GELIR
        // and GIDER columns.
        m_kind = t.text(rec, M::TUR);
        const Amount amount = t.amount(rec, incomeKind() ? M::GELIR : M::GIDER);
        if (m_copy) {
            // A copy keeps kind, special code, description and amount, but takes fresh date, time
            // and code and has no note mark.
            prepareNew();
        } else {
            setMode(QStringLiteral("D"));
            stopCodeSuggestion();
            m_did = t.integer(rec, M::ID);
            DateTimeEdit1->setDate(t.date(rec, M::TARIH));
            DateTimeEdit2->setTime(t.time(rec, M::SAAT));
            Edit1->setText(t.text(rec, M::KOD));
            Edit1->setEnabled(true);
            SetNoteMark(t.integer(rec, M::NOTE) == 1);
        }
        Edit2->setText(t.text(rec, M::OKOD));
        Edit4->setText(t.text(rec, M::ACIKLAMA));
        CurrencyEdit1->setValue(amount);
        fillThirdField(rec);
        showCaption();
        m_pages->setCurrentWidget(m_entry);
    }
    setCentreOver(frm_Main);
    exec();
}

void MovementEntry::showEvent(QShowEvent* event) {
    const RecordId card = m_side.openCard();
    // The amount shows the open card's currency as a suffix. With no open card the suffix is
    // empty.
    const QString currency =
        card == NoRecord ? QString() : m_side.cardTable().text(card, m_side.card.pbirim);
    CurrencyEdit1->setDecimals(2);
    CurrencyEdit1->setDisplayFormat(QStringLiteral("##,##0.00 ") + currency);
    EntryWindowBase::showEvent(event);
    if (m_pages->currentWidget() != m_entry)
        return;
    // A new entry focuses the first input. An edit focuses print if it is enabled, otherwise
    // close.
    if (isNew())
        firstInput()->setFocus();
    else if (Button2->isEnabled())
        Button2->setFocus();
    else
        Button4->setFocus();
}

bool MovementEntry::unchanged() const {
    const auto& t = m_side.movementTable();
    const RecordId r = t.currentRecord();
    accounts::ChangeList c;
    // Codes are compared upper-cased because save upper-cases them. Dates, times and amounts are
    // compared as ISO or wire text, and the account by id.
    c.add(t.text(r, M::KOD), upper(Edit1->text()))
        .add(t.text(r, M::OKOD), upper(Edit2->text()))
        .add(t.text(r, M::ACIKLAMA), Edit4->text())
        .add(t.date(r, M::TARIH).toString(Qt::ISODate), DateTimeEdit1->date().toString(Qt::ISODate))
        .add(t.time(r, M::SAAT).toString(Qt::ISODate), DateTimeEdit2->time().toString(Qt::ISODate))
        .add(AmountToWire(t.amount(r, incomeKind() ? M::GELIR : M::GIDER)),
             AmountToWire(CurrencyEdit1->value()))
        .add(QString::number(t.integer(r, M::CID)), QString::number(accountId()));
    return !c.any();
}

bool MovementEntry::checkEntry(const DateTimeTexts& texts) {
    // Code, special code and description are trimmed before checking. The code is trimmed only
    // while its edit is enabled.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edit2), static_cast<QLineEdit*>(Edit4)})
        e->setText(e->text().trimmed());
    if (Edit1->isEnabled())
        Edit1->setText(Edit1->text().trimmed());
    // The checks short-circuit in order: code, then the third field, then code with date and time.
    return checkCode(Edit1) && checkThirdField() &&
           checkCodeDateTime(Edit1, DateTimeEdit1, DateTimeEdit2, texts);
}

void MovementEntry::Onayla() {
    if (!checkEntry(SaveTexts) || !amountsWithinLimit({CurrencyEdit1}))
        return;
    // An edit with nothing changed closes as accepted without sending anything.
    if (!isNew() && unchanged()) {
        accept();
        return;
    }
    save();
}

void MovementEntry::save() {
    // A carried-over period refuses the save before anything is sent.
    if (refuseCarriedOver())
        return;
    velor::lists::MovementPayload movement;
    movement.did = isNew() ? 0 : m_did;
    movement.cid = accountId();
    (m_side.bank ? movement.bid : movement.kid) = m_side.openCardId();
    movement.when = QDateTime(DateTimeEdit1->date(), DateTimeEdit2->time());
    movement.kod = upper(Edit1->text());
    movement.okod = upper(Edit2->text());
    movement.tur = m_kind;
    movement.aciklama = Edit4->text();
    (incomeKind() ? movement.alacak : movement.borc) = CurrencyEdit1->value();
    velor::lists::SavedMovement saved;
    // Success means the server reply carries an id of at least 1. On failure the window stays open
    // with the entry intact.
    if (!runBusy(
            [&] {
                saved = velor::lists::SendMovement(movement, mode());
                return saved.did >= 1;
            },
            Edit4))
        return;
    m_did = saved.did;
    // A pending note is only sent for a new movement, under the new id and owner kind "DH".
    const bool noted = isNew() && hasPendingNote();
    const int noteId = noted ? sendPendingNote(m_did, QStringLiteral("DH")) : 0;
    // The local table is updated first, so the account display and the note index see the stored
    // row.
    velor::lists::StoreMovement(m_side.movementTable(), MovementStoreFields, movement, m_did,
                                isNew(), noted);
    // The card, the account and an account page showing it take the movement at once.
    velor::accounts::ShowSavedMovement(
        this, {movement, m_did, isNew(), noted, saved.reply, &m_side.movementTable()});
    if (noted)
        indexNote(noteId, m_did, QStringLiteral("DH"));
    setBusy(false);
    accept();
}

void MovementEntry::PrintClick() {
    // Printing saves nothing: the receipt shows the movement as it stands in the window.
    if (!checkEntry(PrintTexts))
        return;
    OpenPrint(this, velor::printing::kind::DataDetay);
}

velor::printing::ReceiptInput MovementEntry::receiptInput() const {
    using velor::printing::BalanceEffect;
    using velor::printing::ReceiptCard;
    velor::printing::ReceiptInput in;
    const int account = accountId();
    // A positive account id means the movement was booked against a current account.
    if (account > 0) {
        // Against an account the receipt shows the account; the box or bank is a line of it.
        in.dep = QStringLiteral("CARI");
        in.card = ReceiptCard::Cari;
        in.cardId = account;
        const RecordId card = m_side.openCard();
        const auto& cards = m_side.cardTable();
        const QString box = card == NoRecord
                                ? QString()
                                : cards.text(card, m_side.card.pbirim) + QStringLiteral(" - ") +
                                      cards.text(card, m_side.card.name);
        (m_side.bank ? in.banka : in.kasa) = box;
        // Cash coming in is the account's credit, so its balance falls.
        in.effect = incomeKind() ? BalanceEffect::Subtracts : BalanceEffect::Adds;
    } else {
        in.dep = m_side.bank ? QStringLiteral("BANKA") : QStringLiteral("KASA");
        in.card = m_side.bank ? ReceiptCard::Banka : ReceiptCard::Kasa;
        in.cardId = m_side.openCardId();
        in.effect = incomeKind() ? BalanceEffect::Adds : BalanceEffect::Subtracts;
    }
    fillReceipt(in, DateTimeEdit1, DateTimeEdit2, Edit1, Edit2, Edit4, m_did);
    in.type = m_kind;
    in.tutar = CurrencyEdit1->value();
    // Only an edit counts as a change. A copy prints like a new movement.
    in.change = !isNew() && !m_copy;
    if (in.change) {
        const auto& t = m_side.movementTable();
        const RecordId rec = t.currentRecord();
        if (rec != NoRecord)
            in.stored = t.amount(rec, incomeKind() ? M::GELIR : M::GIDER);
    }
    return in;
}

void MovementEntry::NotesClick() {
    openNotes(m_did, QStringLiteral("DH"));
}

bool MovementEntry::windowKey(QKeyEvent* event) {
    // Only Ctrl alone triggers the shortcuts, so Ctrl+Shift+O is not caught here. All other keys
    // go to the base window.
    if (event->type() == QEvent::KeyPress && event->modifiers() == Qt::ControlModifier &&
        m_pages->currentWidget() == m_entry) {
        switch (event->key()) {
        case Qt::Key_O:
            Onayla();
            return true;
        case Qt::Key_N:
            NotesClick();
            return true;
        case Qt::Key_Y:
            PrintClick();
            return true;
        default:
            break;
        }
    }
    return EntryWindowBase::windowKey(event);
}

// ---------------------------------------------------------------- general entry

GeneralEntry::GeneralEntry(const Side& side, QWidget* parent)
    : MovementEntry(side, parent, side.word) {
    setObjectName(QStringLiteral("frm_") + side.word + QStringLiteral("Detay"));
    Edit3->setEnabled(false);
}

// The record is ignored. The field always shows the open card's currency and name, or stays empty
// with no open card.
void GeneralEntry::fillThirdField(velor::table::RecordId) {
    const RecordId card = side().openCard();
    const auto& cards = side().cardTable();
    Edit3->setText(card == NoRecord ? QString()
                                    : cards.text(card, side().card.pbirim) + QStringLiteral(" - ") +
                                          cards.text(card, side().card.name));
}

QWidget* GeneralEntry::firstInput() const {
    // A new general entry starts typing in the description, since the third field cannot be
    // edited.
    return Edit4;
}

} // namespace velor::cashbank
