#pragma once

#include "platform/widgets/ShellDialog.h"
#include "ui/lists/ListPage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QKeyEvent;
class QPlainTextEdit;

namespace velor::widgets {
class Button;
class ImageButton;
} // namespace velor::widgets

// Sends a note ("velor.add_set_not"): mode "E" new, "D" existing (an empty text removes it).
// Returns the note's number, 0 when the request failed or its reply was not a number above 0.
int SaveNote(int noteId, int recordId, const QString& kind, const QString& text,
             const QString& mode);

// Shows the note of a saved record ("CK", "KK", "BK" cards, "DH" movements) modally.
void OpenNotes(QWidget* owner, int recordId, const QString& kind);

// What the two note windows share: the text box, "Temizle" (Ctrl+T), "Kapat" and "Onayla"
// (Ctrl+O), and a caption that never makes the window wider than it is.
class NoteWindowBase : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    NoteWindowBase(QWidget* parent, const QString& objectName);

    QPlainTextEdit* Memo1 = nullptr;
    velor::widgets::Button* Button1 = nullptr;      // Onayla
    velor::widgets::ImageButton* Button2 = nullptr; // Temizle
    velor::widgets::Button* Button3 = nullptr;      // Kapat

    virtual void Onayla() = 0;
    void Temizle();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The note of one saved record: fetched from the service, saved, changed or, when emptied,
// removed; keeps the notes index and the record's note flag in step.
class Tfrm_Notes final : public NoteWindowBase, public velor::lists::OpenedFromPage {
    Q_OBJECT
public:
    explicit Tfrm_Notes(QWidget* parent);
    ~Tfrm_Notes() override;

    void Open(QWidget* owner, int recordId, const QString& kind);

    QString mode() const { return m_mode; }

    void Onayla() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fetch();
    void setNoteFlag(int flag);

    QPointer<QWidget> m_owner;
    int m_recordId = 0;
    QString m_kind;
    QString m_mode = QStringLiteral("E");
    QString m_textAtOpening;
    int m_savedId = 0;
    QTimer m_fetchTimer;
};

extern QPointer<Tfrm_Notes> frm_Notes;
