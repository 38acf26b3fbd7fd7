#pragma once

#include "ui/shell/Dialog.h"

#include <QPointer>
#include <QStringList>

class QKeyEvent;
class QPlainTextEdit;

namespace velor::widgets {
class Button;
class ImageButton;
} // namespace velor::widgets

// Edits the note of a record that does not exist yet; the owner sends it after its save. On
// "Onayla" the lines take the memo's text and the owner's notes button shows whether a note
// is pending. Returns true when confirmed.
bool EditPendingNote(QWidget* owner, QStringList& pendingNote);

class Tfrm_Notes2 final : public velor::shell::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Notes2(QWidget* parent);

    bool Open(QWidget* owner, QStringList& pendingNote);

    QPlainTextEdit* Memo1 = nullptr;
    velor::widgets::Button* Button1 = nullptr;      // Onayla
    velor::widgets::ImageButton* Button2 = nullptr; // Temizle
    velor::widgets::Button* Button3 = nullptr;      // Kapat

    void Onayla();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    QStringList* m_note = nullptr;
};

extern QPointer<Tfrm_Notes2> frm_Notes2;
