/*
 * Keeps the window open while locked() is true and, while the window is shown, filters every
 * application event so that key presses in this window's controls reach windowKey first.
 */
#include "mail/MailDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

void MailDialog::reject() {
    if (!locked())
        ShellDialog::reject();
}

void MailDialog::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    qApp->installEventFilter(this);
}

void MailDialog::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    ShellDialog::hideEvent(event);
}

void MailDialog::closeEvent(QCloseEvent* event) {
    if (locked()) {
        event->ignore();
        return;
    }
    ShellDialog::closeEvent(event);
}

bool MailDialog::eventFilter(QObject* watched, QEvent* event) {
    // While isBusy() returns true the key passes on untouched; returning true swallows the key, so
    // the focused control never receives it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !isBusy() &&
        windowKey(static_cast<QKeyEvent*>(event)))
        return true;
    return ShellDialog::eventFilter(watched, event);
}
