/*
 * Provides the common frame of the search windows: a grid form with a button row at its foot, and
 * window-wide keys. A subclass adds its rows through addRow, then calls addButtons once, and
 * implements Button1Click and Button2Click, which both the buttons and the keys call. On each
 * show, the window installs itself as the event filter of every child. eventFilter then passes
 * their key events to windowKey, which runs the search or clear for Ctrl+A or Ctrl+T and handles
 * Enter.
 */
#include "ui/lists/SearchDialog.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace velor::lists {

SearchDialog::SearchDialog(QWidget* owner, const QString& caption)
    : ShellDialog(owner, caption) {
    using velor::widgets::Button;
    Button2 = new Button(QString(), QStringLiteral("Temizle ( Ctrl+T )"), inputPanel());
    Button2->setIcon(velor::widgets::Picture(QStringLiteral("reset")));
    Button1 = new Button(QStringLiteral("Şimdi Ara"), QStringLiteral("Şimdi Ara ( Ctrl+A )"),
                         inputPanel());
    Button1->setAccent(true);
    Button3 = velor::widgets::MakeCloseButton(this, inputPanel());
    // The outer layout holds the form first. addButtons later adds the stretch and the button row
    // under it.
    m_outer = new QVBoxLayout(inputPanel());
    m_form = new QGridLayout;
    m_outer->addLayout(m_form);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void SearchDialog::addRow(const QString& label, QWidget* field, QWidget* extra) {
    m_form->addWidget(new QLabel(label, inputPanel()), m_row, 0);
    // With an extra field, the field spans one column and the extra one takes the third; without
    // one, the field spans two columns.
    m_form->addWidget(field, m_row, 1, 1, extra ? 1 : 2);
    if (extra)
        m_form->addWidget(extra, m_row, 2);
    ++m_row;
}

void SearchDialog::addRow(QWidget* field) {
    m_form->addWidget(field, m_row++, 1, 1, 2);
}

void SearchDialog::addButtons() {
    m_outer->addStretch(1);
    m_outer->addLayout(velor::widgets::MakeButtonRow({Button2}, {Button1, Button3}));
}

void SearchDialog::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    // The window sees its keys before any of its controls (those added since included).
    for (QWidget* w : findChildren<QWidget*>()) {
        // Removing the filter first keeps one registration per widget when a widget is seen on
        // more than one show.
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Keys are taken only from widgets that belong to this window, while it is visible and not
    // busy. A busy window passes them on to ShellDialog's filter.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isVisible() && !isBusy() &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        return windowKey(static_cast<QKeyEvent*>(event));
    // An edit asks first whether Ctrl+A is its own; here it is the search.
    if (type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_A || key->key() == Qt::Key_T)) {
            // Accepting the override makes Qt deliver the keys as normal key presses, which the
            // branch above then turns into the search or clear. Returning false lets the event go
            // on.
            event->accept();
            return false;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}

bool SearchDialog::windowKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_A || event->key() == Qt::Key_T)) {
        // Both the press and the release are consumed, but the action runs only on the press, so
        // one keystroke searches once.
        if (press)
            event->key() == Qt::Key_A ? Button1Click() : Button2Click();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter on a button presses it; elsewhere it moves on, on release, so that the Enter that
    // opened this window does not move the focus.
    QWidget* focus = focusWidget();
    // On a button, Enter is not consumed, so the button's own handling goes ahead.
    if (qobject_cast<QAbstractButton*>(focus))
        return false;
    // The press is consumed without moving the focus; only the release moves on.
    if (!press && focus)
        FocusNextInput(focus);
    return true;
}

} // namespace velor::lists
