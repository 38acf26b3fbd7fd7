#pragma once

#include "platform/widgets/ShellDialog.h"

class QCheckBox;
class QLabel;

namespace velor::widgets {
class Button;
}

// Shown after choosing a company while the account's e-mail address is not verified; offers
// to send the verification message again.
class Tfrm_EPostaDogrula final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_EPostaDogrula(QWidget* owner);

    QLabel* TitleLabel = nullptr;
    QLabel* EmailLabel = nullptr;
    QLabel* ExplanationLabel = nullptr;
    QLabel* NoteLabel = nullptr;
    QCheckBox* ResendCheck = nullptr;
    velor::widgets::Button* KapatButton = nullptr;
    velor::widgets::Button* GonderButton = nullptr;

    void GonderClick();

protected:
    void showEvent(QShowEvent* event) override;
};
