/*
 * Builds the "Caption ( Key )" hints and shows them as tooltips with "#" as a line break, and sets
 * up three button kinds whose look comes from the style sheet through dynamic properties set by
 * setStyleFlag.
 */
#include "platform/widgets/Buttons.h"

#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QStyle>

namespace velor::widgets {

namespace {

// A property used by a style sheet selector only takes effect after a re-polish.
void setStyleFlag(QWidget* widget, const char* name, bool on) {
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

QString HintText(const QString& caption, const QKeySequence& key) {
    // E.g. Ctrl+Return reads "Ctrl+Return"; chopping its six letters and adding "Enter" gives
    // "Ctrl+Enter".
    QString text = key.toString(QKeySequence::PortableText);
    // The main Enter key is named as users see it on the key, like the keypad one.
    if (text.endsWith(QStringLiteral("Return")))
        text = text.chopped(6) + QStringLiteral("Enter");
    return HintText(caption, text);
}

QString HintText(const QString& caption, const QString& keyText) {
    // E.g. "Onayla" and "Ctrl+O" give "Onayla ( Ctrl+O )".
    return caption + QStringLiteral(" ( ") + keyText + QStringLiteral(" )");
}

void SetHint(QWidget* widget, const QString& hint) {
    QString text = hint;
    text.replace(u'#', u'\n');
    widget->setToolTip(text);
}

Button::Button(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    // Not auto-default, so in a dialog a focused button does not take the Enter key.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
}

Button::Button(const QString& caption, const QString& hint, QWidget* parent)
    : Button(caption, parent) {
    setHint(hint);
}

void Button::setAccent(bool accent) {
    setStyleFlag(this, "velorAccent", accent);
}

bool Button::isAccent() const {
    // False while the property was never set.
    return property("velorAccent").toBool();
}

FlatButton::FlatButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setAutoDefault(false);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleFlag(this, "velorFlat", true);
}

ImageButton::ImageButton(const QString& picture, const QString& hint, QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(20, 20));
    setStyleFlag(this, "velorImage", true);
    setPicture(picture);
    // An empty hint leaves the tooltip as it is.
    if (!hint.isEmpty())
        setHint(hint);
}

void ImageButton::setPicture(const QString& picture) {
    m_picture = picture;
    // An empty name gives no icon instead of asking Picture for one.
    setIcon(picture.isEmpty() ? QIcon() : Picture(picture));
}

} // namespace velor::widgets
