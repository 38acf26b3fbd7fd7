#pragma once

#include "platform/widgets/ShellDialog.h"

class QLabel;

namespace velor::widgets {
class Button;
}

// "Hakkında": the program, this device and the maker.
class Tfrm_About final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_About(QWidget* owner);

    QLabel* Logo = nullptr;
    QLabel* SurumLabel = nullptr;   // "Sürüm No"
    QLabel* CihazNoLabel = nullptr; // "Cihaz No"
    velor::widgets::Button* KapatButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintLogo();
};
