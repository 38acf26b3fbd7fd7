#pragma once

#include "ui/shell/Dialog.h"

#include <QString>

class QLabel;
class QPushButton;

// The program's message box. kind 1 shows "&Tamam", kind 2 "&Evet" and "&Hayır". Returns 1
// ("&Tamam"), 6 ("&Evet"), 7 ("&Hayır") or 2 (closed with Esc). The owner is the window the
// box centres over; null means the main window.
int ShowMsg(const QString& msg, const QString& title, QWidget* owner, int kind);

// The window behind ShowMsg: made once, reused by every call.
class Tfrm_Msg final : public velor::shell::ShellDialog {
    Q_OBJECT
public:
    enum Result { Tamam = 1, Esc = 2, Evet = 6, Hayir = 7 };

    static constexpr int MessageWidth = 465;
    static constexpr int ExtraHeight = 198; // window height over the message label's
    static constexpr int ButtonGap = 30;    // from the label's bottom to the buttons

    explicit Tfrm_Msg(QWidget* parent);

    // Sets the texts and buttons and arranges the window for them.
    void prepare(const QString& msg, const QString& title, int kind);

    QLabel* TitleLabel = nullptr;   // child
    QLabel* MessageLabel = nullptr; // child
    QPushButton* TamamButton = nullptr;
    QPushButton* EvetButton = nullptr;
    QPushButton* HayirButton = nullptr;

    void reject() override;

private:
    void finish(int result);
};
