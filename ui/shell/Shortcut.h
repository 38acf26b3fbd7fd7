/*
 * Declares the desktop-link question dialog; its Evet and Sonra handlers store the answer and
 * close the dialog.
 */
#pragma once

#include "platform/widgets/ShellDialog.h"

class QCheckBox;
class QLabel;

namespace velor::widgets {
class Button;
}

// Offers to put the store-packaged program's link on the desktop.
class Tfrm_Shortcut final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Shortcut(QWidget* owner);

    QLabel* QuestionLabel = nullptr;
    // Read only by SonraClick; unticked on each show.
    QCheckBox* AgainCheck = nullptr;
    velor::widgets::Button* EvetButton = nullptr;
    velor::widgets::Button* SonraButton = nullptr;

    void EvetClick();
    void SonraClick();

protected:
    void showEvent(QShowEvent* event) override;
};
