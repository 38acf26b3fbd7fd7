#pragma once

#include "platform/widgets/ShellDialog.h"

class QKeyEvent;

// The frame of the two e-mail windows: while shown, the window reads its keys before any of its
// controls (Ctrl+A is a command here, not "select all"), and nothing closes it while it waits.
class MailDialog : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    using ShellDialog::ShellDialog;

    void reject() override;

protected:
    // True when the key was a command of the window.
    virtual bool windowKey(QKeyEvent* event) = 0;
    // True while the window waits for the service and must not close.
    virtual bool locked() const { return false; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
