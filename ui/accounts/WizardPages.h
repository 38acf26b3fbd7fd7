#pragma once

#include <QKeyEvent>
#include <QLabel>

class QBoxLayout;
class QComboBox;
class QLineEdit;

// Page parts the step-by-step windows share: the data-transfer wizard here and the company
// windows above it (company editor, year-end carry-over).
namespace velor::wizard {

QLabel* WrappedText(const QString& text, QWidget* parent);

// A page heading: bold, `scale` times the normal size.
QLabel* Heading(const QString& text, QWidget* parent, qreal scale = 1.5);

// An option box of a form, named for tests and the settings of the window.
QComboBox* OptionBox(const char* objectName, QWidget* parent);

inline bool IsCtrl(const QKeyEvent* event, int key) {
    return event->key() == key && event->modifiers() == Qt::ControlModifier;
}

// The "Şifre" row with its Caps Lock warning under it, added to `layout`.
struct PasswordRow {
    QLineEdit* edit = nullptr;
    QLabel* capsLock = nullptr;
};
PasswordRow AddPasswordRow(QBoxLayout* layout, QWidget* page);

// The signed-in user's password typed again before a step that copies or replaces books:
// refuses an empty or wrong one with its message and puts the focus back on the edit.
bool PasswordAccepted(QLineEdit* edit, QWidget* owner);

} // namespace velor::wizard
