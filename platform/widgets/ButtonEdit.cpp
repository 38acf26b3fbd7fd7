/*
 * Puts one QAction inside each end of the line edit and forwards its triggered signal as
 * leftButtonClicked or rightButtonClicked. Setting a button again only changes the existing
 * action's picture and hint, so the connection made when it was created stays the only one.
 */
#include "platform/widgets/ButtonEdit.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"

#include <QAction>

namespace velor::widgets {

ButtonEdit::ButtonEdit(QWidget* parent)
    : QLineEdit(parent) {}

QAction* ButtonEdit::makeButton(QAction* existing, const QString& picture, const QString& hint,
                                ActionPosition position) {
    // Reusing the action keeps a second call from adding another button.
    if (existing) {
        existing->setIcon(Picture(picture));
        existing->setToolTip(QString(hint).replace(u'#', u'\n'));
        return existing;
    }
    // QLineEdit::addAction makes the edit the action's parent.
    QAction* action = addAction(Picture(picture), position);
    action->setToolTip(QString(hint).replace(u'#', u'\n'));
    return action;
}

void ButtonEdit::setLeftButton(const QString& picture, const QString& hint) {
    // Read before makeButton fills m_left, so the signal is connected only once.
    const bool isNew = !m_left;
    m_left = makeButton(m_left, picture, hint, LeadingPosition);
    if (isNew)
        connect(m_left, &QAction::triggered, this, [this] { Q_EMIT leftButtonClicked(); });
}

void ButtonEdit::setRightButton(const QString& picture, const QString& hint) {
    const bool isNew = !m_right;
    m_right = makeButton(m_right, picture, hint, TrailingPosition);
    if (isNew)
        connect(m_right, &QAction::triggered, this, [this] { Q_EMIT rightButtonClicked(); });
}

// Does nothing before setLeftButton has created the button.
void ButtonEdit::setLeftButtonVisible(bool visible) {
    if (m_left)
        m_left->setVisible(visible);
}

void ButtonEdit::setRightButtonVisible(bool visible) {
    if (m_right)
        m_right->setVisible(visible);
}

bool ButtonEdit::isLeftButtonVisible() const {
    return m_left && m_left->isVisible();
}

bool ButtonEdit::isRightButtonVisible() const {
    return m_right && m_right->isVisible();
}

SearchEdit::SearchEdit(QWidget* parent)
    : ButtonEdit(parent) {
    setLeftButton(QStringLiteral("dropdown"));
    setRightButton(QStringLiteral("clear"));
    // The clear button exists from the start but stays hidden until the screen shows it.
    setClearVisible(false);
    connect(this, &ButtonEdit::rightButtonClicked, this, [this] {
        clear();
        setFocus();
    });
}

} // namespace velor::widgets
