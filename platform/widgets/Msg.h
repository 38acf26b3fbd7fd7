#pragma once

#include "platform/widgets/ShellDialog.h"

#include <QString>

class QLabel;
class QPushButton;

// The window that owns every message box (the main window, so that its dimming shows behind
// the box); null leaves each box to the window it is shown over.
void SetMessageOwner(QWidget* window);
QWidget* MessageOwner();

// The program's message box. kind 1 shows "&Tamam", kind 2 "&Evet" and "&Hayır". Returns 1
// ("&Tamam"), 6 ("&Evet"), 7 ("&Hayır") or 2 (closed with Esc). The owner is the window the
// box centres over; null means the message owner.
int ShowMsg(const QString& msg, const QString& title, QWidget* owner, int kind);

// The window behind ShowMsg: made once, reused by every call.
class Tfrm_Msg final : public velor::widgets::ShellDialog {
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
