/*
 * Provides the shared behaviour of the account entry windows. It builds a movement head and card
 * buttons, checks fields before a save and fetches a suggested code from the server. It also holds
 * a note written before its record exists and controls Enter and the busy state.
 * startCodeSuggestion asks for a code, and fetchCode answers later from a single-shot timer. While
 * the window is shown, an application-wide event filter routes its key events through windowKey.
 * While the window is busy, the filter swallows key events and done refuses to close it. The
 * pending note lives until the window closes.
 */
#include "ui/accounts/EntryWindowBase.h"

#include "core/AmountLimit.h"
#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "ui/accounts/Notes.h"
#include "ui/accounts/Notes2.h"
#include "ui/shell/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velor::accounts {

// Reads a positive int ID from a server reply: " 42 " gives 42, while "0", "-5", "abc" or a value
// above the int maximum give 0.
int ReplyId(const QString& reply) {
    bool ok = false;
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    return ok && id > 0 && id <= std::numeric_limits<int>::max() ? int(id) : 0;
}

EntryWindowBase::EntryWindowBase(QWidget* owner, const QString& caption)
    : ShellDialog(owner, caption) {
    // The request runs from the event loop 100 ms after it is asked for, not inside the caller.
    m_codeTimer.setSingleShot(true);
    m_codeTimer.setInterval(100);
    connect(&m_codeTimer, &QTimer::timeout, this, &EntryWindowBase::fetchCode);
}

EntryWindowBase::~EntryWindowBase() {
    // The application-wide filter must not outlive the window.
    if (m_filtering)
        qApp->removeEventFilter(this);
}

QString EntryWindowBase::suggestedCode() const {
    // The code offered is the one after the last code the server returned.
    return NextCode(m_lastCode);
}

QString EntryWindowBase::pendingNoteText() const {
    // Lines are joined with CRLF and the whole is trimmed, so an empty note gives an empty string.
    return m_pendingNote.join(QStringLiteral("\r\n")).trimmed();
}

void EntryWindowBase::SetNoteMark(bool marked) {
    m_noteMarked = marked;
    // Only a Button gets the accent, but the mark is kept either way.
    if (auto* button = qobject_cast<velor::widgets::Button*>(m_notesButton.data()))
        button->setAccent(marked);
}

void EntryWindowBase::startCodeSuggestion(velor::widgets::ButtonEdit* codeEdit,
                                          const QString& waitingText, const QString& request,
                                          const QString& failText) {
    m_codeEdit = codeEdit;
    m_codeRequest = request;
    m_codeFailText = failText;
    m_codeArrived = false;
    m_lastCode.clear();
    // The edit stays disabled, showing the waiting text, until fetchCode fills it. checkCode
    // treats it as empty meanwhile.
    codeEdit->setEnabled(false);
    codeEdit->setText(waitingText);
    m_codeTimer.start();
}

void EntryWindowBase::stopCodeSuggestion() {
    m_codeTimer.stop();
}

void EntryWindowBase::showNow(widgets::DateTimeEdit* date, widgets::DateTimeEdit* time) {
    const QDateTime now = velor::core::Now();
    date->setDate(now.date());
    // Milliseconds are dropped.
    time->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

void EntryWindowBase::startNewMovement(widgets::DateTimeEdit* date, widgets::DateTimeEdit* time,
                                       widgets::ButtonEdit* code) {
    showNow(date, time);
    startCodeSuggestion(code, QStringLiteral("İşlem No Alınıyor..."),
                        QStringLiteral("islem=velor.get_data_kod"),
                        QStringLiteral("Kod alınamadı. Lütfen internet bağlantınızı kontrol edin "
                                       "ve tekrar deneyin."));
}

void EntryWindowBase::fetchCode() {
    m_codeTimer.stop();
    QString reply;
    // PostRequest returns only with the reply. Without a data module, the request counts as
    // failed.
    const bool ok = DM && DM->PostRequest(m_codeRequest, reply);
    if (!isVisible())
        return; // closed while the request ran
    if (!ok) {
        ShowMsg(m_codeFailText, QStringLiteral("Kod Alınamadı"), this, 1);
        // A window that got no code closes after the message.
        reject();
        return;
    }
    m_lastCode = ReplyValue(reply, QStringLiteral("kod"));
    m_codeArrived = true;
    if (m_codeEdit) {
        m_codeEdit->setText(suggestedCode());
        m_codeEdit->setEnabled(true);
    }
}

bool EntryWindowBase::refuseCarriedOver() {
    return frm_Main && frm_Main->RefuseCarriedOver(this);
}

bool EntryWindowBase::amountsWithinLimit(std::initializer_list<widgets::CurrencyEdit*> edits) {
    for (widgets::CurrencyEdit* edit : edits) {
        if (IsWithinAmountLimit(edit->value()))
            continue;
        // The largest amount of two decimals, as the edits show amounts.
        const Amount largest = Amount::fromUnits(MaxAmount.units() / 100 * 100);
        ShowMsg(QStringLiteral("Tutar en fazla ") + largest.toDisplay(2) +
                    QStringLiteral(" olabilir. Lütfen kontrol edin."),
                QStringLiteral("Tutar Çok Büyük"), this, 1);
        // Only the first edit over the limit is reported and focused; the edits after it are not
        // checked. An empty list passes.
        edit->selectAll();
        edit->setFocus();
        return false;
    }
    return true;
}

EntryWindowBase::MovementHead EntryWindowBase::addMovementHead(QGridLayout* grid, QWidget* panel,
                                                               int& row) {
    MovementHead head;
    head.date = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Date, panel);
    head.time = new widgets::DateTimeEdit(widgets::DateTimeEdit::Kind::Time, panel);
    head.code = new widgets::ButtonEdit(panel);
    head.code->setRightButton(QStringLiteral("reset"));
    head.code->setMaxLength(25);
    head.specialCode = new widgets::ButtonEdit(panel);
    head.specialCode->setMaxLength(25);
    // Each call fills one grid row with two label and edit pairs and advances row. A row of 3 on
    // entry leaves 5 after both pairs.
    auto pair = [&](const char* left, QWidget* leftEdit, const char* right, QWidget* rightEdit) {
        grid->addWidget(new QLabel(QString::fromUtf8(left), panel), row, 0);
        grid->addWidget(leftEdit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(right), panel), row, 2);
        grid->addWidget(rightEdit, row++, 3);
    };
    pair("Tarih", head.date, "Saat", head.time);
    pair("İşlem No", head.code, "Özel Kod", head.specialCode);
    return head;
}

QHBoxLayout* EntryWindowBase::makeCardButtons(widgets::Button*& notes, widgets::Button*& close,
                                              widgets::Button*& confirm) {
    notes = new widgets::Button(QStringLiteral("Notlar"), QStringLiteral("Notlar ( Ctrl+N )"),
                                inputPanel());
    close = widgets::MakeCloseButton(this, inputPanel());
    confirm = new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"),
                                  inputPanel());
    confirm->setAccent(true);
    // Registered so that SetNoteMark can accent this button.
    setNotesButton(notes);
    return widgets::MakeButtonRow({notes}, {close, confirm});
}

bool EntryWindowBase::checkFilled(const QString& text, const QString& caption, QWidget* field) {
    if (!text.isEmpty())
        return true;
    ShowMsg(QStringLiteral("Lütfen ") + caption + QStringLiteral(" alanını boş bırakmayınız."),
            caption + QStringLiteral(" Yok"), this, 1);
    // A disabled field cannot take focus, so focus is not moved there.
    if (field->isEnabled())
        field->setFocus();
    return false;
}

bool EntryWindowBase::checkCode(widgets::ButtonEdit* code) {
    // A code edit still waiting for its suggestion counts as empty.
    return checkFilled(code->isEnabled() ? code->text() : QString(), QStringLiteral("Kod"), code);
}

const EntryWindowBase::DateTimeTexts EntryWindowBase::SaveTexts{
    u"Tarih bilgisi eksik veya hatalı. Lütfen kontrol edin.", u"Tarih Eksik veya Hatalı",
    u"Saat bilgisi eksik veya hatalı. Lütfen kontrol edin.", u"Saat Eksik veya Hatalı"};
const EntryWindowBase::DateTimeTexts EntryWindowBase::PrintTexts{
    u"Tarih eksik veya hatalı. Lütfen kontrol edin.", u"Tarih Yanlış",
    u"Saat eksik veya hatalı. Lütfen kontrol edin.", u"Saat Yanlış"};

bool EntryWindowBase::checkCodeDateTime(widgets::ButtonEdit* code, widgets::DateTimeEdit* date,
                                        widgets::DateTimeEdit* time, const DateTimeTexts& texts) {
    if (!checkCode(code))
        return false;
    auto fail = [this](const QString& text, const QString& title, widgets::DateTimeEdit* edit) {
        ShowMsg(text, title, this, 1);
        edit->selectAll();
        edit->setFocus();
        return false;
    };
    // The checks run in order, code first, then date, then time, and the first failure shows its
    // message and stops. SaveTexts or PrintTexts choose the wording.
    if (!IsValidDateText(date->maskedText()))
        return fail(QString::fromUtf16(texts.dateText), QString::fromUtf16(texts.dateTitle), date);
    if (!IsValidTimeText(time->maskedText()))
        return fail(QString::fromUtf16(texts.timeText), QString::fromUtf16(texts.timeTitle), time);
    return true;
}

void EntryWindowBase::fillReceipt(velor::printing::ReceiptInput& in,
                                  const widgets::DateTimeEdit* date,
                                  const widgets::DateTimeEdit* time, const QLineEdit* code,
                                  const QLineEdit* specialCode, const QLineEdit* description,
                                  int movementId) const {
    // Masked texts are copied as shown, not parsed.
    in.tarih = date->maskedText();
    in.saat = time->maskedText();
    in.kod = code->text();
    in.okod = specialCode->text();
    in.aciklama = description->text();
    in.movementId = movementId;
    in.noteMarked = noteMarked();
    in.newMovement = isNew();
    in.pendingNote = pendingNoteText();
}

void EntryWindowBase::reportConnectionFailure(QWidget* focus) {
    ShowMsg(ConnectionFailedText, ConnectionFailedTitle, this, 1);
    if (focus && focus->isEnabled())
        focus->setFocus();
}

// Runs request with the window busy. On failure, the busy state ends and the connection message
// shows. On success the window stays busy, and the caller must end it.
bool EntryWindowBase::runBusy(const std::function<bool()>& request, QWidget* focusOnFailure) {
    setBusy(true);
    const bool ok = request();
    if (!ok) {
        setBusy(false);
        reportConnectionFailure(focusOnFailure);
    }
    return ok;
}

int EntryWindowBase::sendPendingNote(int recordId, const QString& kind) {
    const QString text = pendingNoteText();
    if (text.isEmpty() || !DM)
        return 0;
    // Saved as a new ("E") note of recordId's kind. On failure, the message shows and the id of 0
    // or less is still returned.
    const int id = SaveNote(0, recordId, kind, text, QStringLiteral("E"));
    if (id <= 0)
        ShowMsg(NoteFailedText, ConnectionFailedTitle, this, 1);
    return id;
}

void EntryWindowBase::openNotes(int recordId, const QString& kind) {
    // A new record has no ID yet, so its note is edited in the pending list that sendPendingNote
    // later sends.
    if (isNew())
        EditPendingNote(this, pendingNote());
    else
        OpenNotes(this, recordId, kind);
}

void EntryWindowBase::indexNote(int noteId, int recordId, const QString& kind) {
    if (noteId <= 0)
        return;
    namespace N = velor::data::fld::Notlar;
    // Adds a T_Notlar row that links the note ID to the record and its kind.
    DM->T_Notlar.append();
    DM->T_Notlar.field(N::ID).setInteger(noteId);
    DM->T_Notlar.field(N::DEPID).setInteger(recordId);
    DM->T_Notlar.field(N::DEP).setString(kind);
    DM->T_Notlar.post();
}

QString EntryWindowBase::upper(const QString& text) {
    return TurkishCase(text, 1);
}

bool EntryWindowBase::enterMovesOn(QWidget* focus) const {
    // Buttons are excluded so that Enter still presses them. Focus outside this window is left
    // alone.
    return focus && isAncestorOf(focus) && !qobject_cast<QAbstractButton*>(focus);
}

bool EntryWindowBase::windowKey(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!enterMovesOn(focus))
        return false;
    // Enter acts on release, so that the press that confirmed another window does not move.
    if (event->type() == QEvent::KeyRelease)
        focusNextChild();
    // Both press and release are consumed, so the focused field never receives Enter.
    return true;
}

void EntryWindowBase::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    // The flag keeps the filter installed only once, however often the window is shown.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void EntryWindowBase::hideEvent(QHideEvent* event) {
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    ShellDialog::hideEvent(event);
}

bool EntryWindowBase::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only key events of widgets in this window are handled, and only while it is the active modal
    // widget. Keys of another dialog opened above it pass through.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        QApplication::activeModalWidget() == this) {
        // While busy, every key of the window is swallowed.
        if (isBusy())
            return true;
        if (windowKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}

void EntryWindowBase::done(int result) {
    // A busy window cannot be closed by any path that goes through done.
    if (isBusy())
        return;
    // Stopping the timer keeps a pending code request from running after the close.
    m_codeTimer.stop();
    // Every close discards the note written for a record that was not saved.
    m_pendingNote.clear();
    ShellDialog::done(result);
}

} // namespace velor::accounts
