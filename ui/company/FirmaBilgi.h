#pragma once

#include "ui/accounts/EntryWindowBase.h"

class QLabel;

namespace velor::widgets {
class Button;
} // namespace velor::widgets

// A short summary of the opened company, with the way into its editor.
class Tfrm_FirmaBilgi final : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    explicit Tfrm_FirmaBilgi(QWidget* owner);

    void DegistirClick();

    QLabel* EmailLabel = nullptr;
    QLabel* DonemLabel = nullptr;
    QLabel* PBirimLabel = nullptr;
    QLabel* UnvanLabel = nullptr;
    QLabel* YetkiliLabel = nullptr;
    velor::widgets::Button* Button2 = nullptr; // Değiştir
    velor::widgets::Button* Button3 = nullptr; // Kapat

protected:
    bool windowKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillCompany();
};

// A new information window each time, over the main window.
void OpenFirmaBilgi(QWidget* owner);
