/*
 * Edits a note for a record not saved yet. One shared window works on the caller's QStringList
 * through a pointer that is held only while exec() runs.
 */
#include "ui/accounts/Notes2.h"

#include "platform/widgets/Buttons.h"
#include "ui/accounts/EntryWindowBase.h"
#include "ui/shell/Main.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velor;

QPointer<Tfrm_Notes2> frm_Notes2;

bool EditPendingNote(QWidget* owner, QStringList& pendingNote) {
    if (!frm_Notes2)
        frm_Notes2 = new Tfrm_Notes2(frm_Main); // owned by the main window
    return frm_Notes2->Open(owner, pendingNote);
}

Tfrm_Notes2::Tfrm_Notes2(QWidget* parent)
    : NoteWindowBase(parent, QStringLiteral("frm_Notes2")) {}

bool Tfrm_Notes2::Open(QWidget* owner, QStringList& pendingNote) {
    m_owner = owner;
    m_note = &pendingNote;
    Memo1->setPlainText(pendingNote.join(QLatin1Char('\n')));
    setCentreOver(owner ? owner->window() : frm_Main);
    Memo1->setFocus();
    // m_note is cleared after the loop, so an Onayla outside Open writes nothing.
    const bool confirmed = exec() == QDialog::Accepted;
    m_note = nullptr;
    return confirmed;
}

void Tfrm_Notes2::Onayla() {
    if (m_note) {
        *m_note = Memo1->toPlainText().split(QLatin1Char('\n'));
        if (auto* owner = dynamic_cast<accounts::NoteOwner*>(m_owner.data()))
            owner->SetNoteMark(!Memo1->toPlainText().trimmed().isEmpty());
    }
    accept();
}
