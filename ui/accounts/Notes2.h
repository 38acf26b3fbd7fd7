#pragma once

#include "ui/accounts/Notes.h"

// Edits the note of a record that does not exist yet; the owner sends it after its save. On
// "Onayla" the lines take the memo's text and the owner's notes button shows whether a note
// is pending. Returns true when confirmed.
bool EditPendingNote(QWidget* owner, QStringList& pendingNote);

class Tfrm_Notes2 final : public NoteWindowBase {
    Q_OBJECT
public:
    explicit Tfrm_Notes2(QWidget* parent);

    bool Open(QWidget* owner, QStringList& pendingNote);

    void Onayla() override;

private:
    QPointer<QWidget> m_owner;
    QStringList* m_note = nullptr;
};

extern QPointer<Tfrm_Notes2> frm_Notes2;
