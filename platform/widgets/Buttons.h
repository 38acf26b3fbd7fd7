#pragma once

#include <QKeySequence>
#include <QPushButton>
#include <QString>
#include <QToolButton>

// Buttons and the hint convention of the program: a hint names the action and then its key,
// "Onayla ( Ctrl+O )"; a "#" in a hint is a line break.

namespace velor::widgets {

// "Caption ( Key )". Enter and Return both read "Enter"; Escape reads "Esc".
QString HintText(const QString& caption, const QKeySequence& key);
QString HintText(const QString& caption, const QString& keyText);
// Sets the widget's hint, turning every "#" into a line break.
void SetHint(QWidget* widget, const QString& hint);

// A text button. The accent style marks a window's main action.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString& caption = {}, QWidget* parent = nullptr);
    Button(const QString& caption, const QString& hint, QWidget* parent = nullptr);

    void setHint(const QString& hint) { SetHint(this, hint); }
    void setAccent(bool accent);
    bool isAccent() const;
};

// A borderless, link-like text button.
class FlatButton final : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString& caption = {}, QWidget* parent = nullptr);

    void setHint(const QString& hint) { SetHint(this, hint); }
};

// A button that shows one of the program's pictures (optionally with a caption under or
// beside it); the picture follows the look.
class ImageButton final : public QToolButton {
    Q_OBJECT
public:
    explicit ImageButton(const QString& picture = {}, const QString& hint = {},
                         QWidget* parent = nullptr);

    void setPicture(const QString& picture);
    QString picture() const { return m_picture; }
    void setHint(const QString& hint) { SetHint(this, hint); }

private:
    QString m_picture;
};

} // namespace velor::widgets
