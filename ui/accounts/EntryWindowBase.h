#pragma once

#include "platform/widgets/ShellDialog.h"
#include "printing/Receipt.h"
#include "ui/lists/ListPage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractButton>
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class DateTimeEdit;
} // namespace velor::widgets

namespace velor::accounts {

inline const QString ConnectionFailedText = QStringLiteral(
    "Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar deneyin.");
inline const QString ConnectionFailedTitle = QStringLiteral("Bağlantı Kurulamadı");
inline const QString NoteFailedText =
    QStringLiteral("Not Eklenemedi. Lütfen internet bağlantınızı kontrol edin.");

// A whole reply that is a record number above 0, else 0.
int ReplyId(const QString& reply);

// A window whose notes button shows whether a note exists (or is pending).
class NoteOwner {
public:
    virtual ~NoteOwner() = default;
    virtual void SetNoteMark(bool marked) = 0;
};

// Compares the fields of a stored row with what the window holds; a change window closes
// without a request when nothing differs.
class ChangeList {
public:
    ChangeList& add(const QString& stored, const QString& shown) {
        m_changed = m_changed || stored != shown;
        return *this;
    }
    bool any() const { return m_changed; }

private:
    bool m_changed = false;
};

// What the card editors and movement entry windows share: the code suggested 100 ms after
// opening, the pending note of a record not yet saved, the busy state of a save, the
// carried-over refusal and keys that the window sees before its controls (Enter moves on).
class EntryWindowBase : public velor::widgets::ShellDialog,
                        public NoteOwner,
                        public velor::lists::OpenedFromPage {
    Q_OBJECT
public:
    explicit EntryWindowBase(QWidget* owner, const QString& caption = {});
    ~EntryWindowBase() override;

    // "E" new (and copy), "D" change.
    const QString& mode() const { return m_mode; }
    bool isNew() const { return m_mode == QLatin1String("E"); }

    // The code the service named last, and the suggestion made from it.
    const QString& lastCode() const { return m_lastCode; }
    QString suggestedCode() const;
    bool codeArrived() const { return m_codeArrived; }

    QStringList& pendingNote() { return m_pendingNote; }
    QString pendingNoteText() const;
    bool hasPendingNote() const { return !pendingNoteText().isEmpty(); }

    void SetNoteMark(bool marked) override;
    bool noteMarked() const { return m_noteMarked; }
    // A receipt's texts as the window shows them and its note: the saved movement's when the
    // notes button marks one, a new movement's pending text.
    void fillReceipt(velor::printing::ReceiptInput& in, const velor::widgets::DateTimeEdit* date,
                     const velor::widgets::DateTimeEdit* time, const QLineEdit* code,
                     const QLineEdit* specialCode, const QLineEdit* description,
                     int movementId) const;

protected:
    void setMode(const QString& mode) { m_mode = mode; }
    // The code edit shows `waitingText` and stays disabled until `request` answers; a failure
    // shows the message and closes the window.
    void startCodeSuggestion(velor::widgets::ButtonEdit* codeEdit, const QString& waitingText,
                             const QString& request, const QString& failText);
    void stopCodeSuggestion();
    // Today and the time now in whole seconds, as the edits show them.
    static void showNow(velor::widgets::DateTimeEdit* date, velor::widgets::DateTimeEdit* time);
    // A new movement (or a copy): now in the date and time edits, and the next movement code
    // asked of the service 100 ms on.
    void startNewMovement(velor::widgets::DateTimeEdit* date, velor::widgets::DateTimeEdit* time,
                          velor::widgets::ButtonEdit* code);
    void setNotesButton(QAbstractButton* button) { m_notesButton = button; }

    // True (message shown) when the company is read-only.
    bool refuseCarriedOver();
    // False (message shown, the edit focused) when an amount is beyond what the ledger
    // accepts (MaxAmount); the service would refuse it.
    bool amountsWithinLimit(std::initializer_list<velor::widgets::CurrencyEdit*> edits);
    // False ("Lütfen <caption> alanını boş bırakmayınız.", titled "<caption> Yok", then
    // `field` focused) when `text` is empty.
    bool checkFilled(const QString& text, const QString& caption, QWidget* field);
    // The rows every movement entry starts with: "Tarih" and "Saat", then "İşlem No" (25
    // characters, its button puts the code back) and "Özel Kod" (25 characters) in `grid` of
    // `panel` from `row` on, which moves past them.
    struct MovementHead {
        velor::widgets::DateTimeEdit* date = nullptr;
        velor::widgets::DateTimeEdit* time = nullptr;
        velor::widgets::ButtonEdit* code = nullptr;
        velor::widgets::ButtonEdit* specialCode = nullptr;
    };
    static MovementHead addMovementHead(QGridLayout* grid, QWidget* panel, int& row);
    // The card editors' button row: "Notlar" (the notes button), "Kapat" and "Onayla".
    QHBoxLayout* makeCardButtons(velor::widgets::Button*& notes, velor::widgets::Button*& close,
                                 velor::widgets::Button*& confirm);
    // A code in the code edit (the suggestion arrived); false (message shown, the edit focused
    // when it can be) otherwise.
    bool checkCode(velor::widgets::ButtonEdit* code);
    // The messages and titles of a wrong date and of a wrong time: saving and printing word
    // them differently.
    struct DateTimeTexts {
        const char16_t* dateText;
        const char16_t* dateTitle;
        const char16_t* timeText;
        const char16_t* timeTitle;
    };
    static const DateTimeTexts SaveTexts;
    static const DateTimeTexts PrintTexts;
    // The checks every movement entry makes before saving or printing: a code (the suggestion
    // arrived), a real calendar day and a real time of day. False (message shown, the edit
    // focused) at the first that fails.
    bool checkCodeDateTime(velor::widgets::ButtonEdit* code, velor::widgets::DateTimeEdit* date,
                           velor::widgets::DateTimeEdit* time,
                           const DateTimeTexts& texts = SaveTexts);
    // Shows the connection failure over this window and focuses `focus`.
    void reportConnectionFailure(QWidget* focus);
    // Runs the save request with the loading picture up. On failure the input comes back and
    // the connection failure is reported; the window stays open.
    bool runBusy(const std::function<bool()>& request, QWidget* focusOnFailure);
    // Sends the pending note for a record just saved; the note's number, 0 when it failed (the
    // failure is reported) or there was nothing to send.
    int sendPendingNote(int recordId, const QString& kind);
    // The pending note of a record not saved yet, else the record's note.
    void openNotes(int recordId, const QString& kind);
    // Files a note sent with a new record in the notes index (nothing for note number 0).
    static void indexNote(int noteId, int recordId, const QString& kind);
    // Puts the window's text through TurkishCase (upper case).
    static QString upper(const QString& text);

    // Keys seen before the controls; true when handled. Not called while busy.
    virtual bool windowKey(QKeyEvent* event);
    // The controls Enter may leave: the input panel's current page.
    virtual bool enterMovesOn(QWidget* focus) const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fetchCode();

    QString m_mode = QStringLiteral("E");
    QString m_lastCode;
    bool m_codeArrived = false;
    QString m_codeRequest;
    QString m_codeFailText;
    QPointer<velor::widgets::ButtonEdit> m_codeEdit;
    QTimer m_codeTimer;
    QStringList m_pendingNote;
    QPointer<QAbstractButton> m_notesButton;
    bool m_noteMarked = false;
    bool m_filtering = false;
};

} // namespace velor::accounts
