/*
 * Declares the password-change dialog: public pointers to its widgets, set up by the constructor;
 * OnaylaClick, shared by the button and Ctrl+O; and Qt overrides that reset the fields on show and
 * track caps lock.
 */
#pragma once

#include "platform/widgets/ShellDialog.h"

class QLabel;
class QLineEdit;

namespace velor::widgets {
class Button;
}

// "Şifremi Değiştir": the signed-in account's password change.
class Tfrm_UserPass final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_UserPass(QWidget* owner);

    QLabel* EmailLabel = nullptr;
    QLineEdit* MevcutEdit = nullptr;
    QLineEdit* YeniEdit = nullptr;
    QLineEdit* TekrarEdit = nullptr;
    QLabel* CapsLockLabel = nullptr;
    velor::widgets::Button* OnaylaButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;

    void OnaylaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // select defaults to false; only the wrong-current-password case passes true.
    void refuse(const QString& msg, const QString& title, QLineEdit* focus, bool select = false);
};
