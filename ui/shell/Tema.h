#pragma once

#include "platform/widgets/ShellDialog.h"

#include <array>

class QLabel;
class QToolButton;

namespace velor::widgets {
class Button;
}

// "Tema Ayarları": the look (automatic, light, dark) and its accent colour. Every choice
// applies and is saved at once; "Kapat" brings back what was in force when the window opened.
class Tfrm_Tema final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    static constexpr int ModeCount = 3;
    static constexpr int ColourCount = 4;

    explicit Tfrm_Tema(QWidget* owner);

    void ModeClick(int mode);
    void ColourClick(int colour);
    // Closes keeping the choice.
    void OnaylaClick();
    // Closes, restoring (and saving) the remembered mode and colour unless "Onayla" was pressed.
    void KapatClick();

    // The mode and colour in force.
    int currentMode() const;
    int currentColour() const;

    std::array<QToolButton*, ModeCount> ModeButtons{};     // "Otomatik", "Açık Tema", "Koyu Tema"
    std::array<QToolButton*, ColourCount> ColourButtons{}; //
    QLabel* AutoNote = nullptr;                            // "07:00 Açık - 19:00 Koyu"
    velor::widgets::Button* OnaylaButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply(int mode, int colour);
    void showChoice();
    void paintPictures();

    int m_savedMode = 0;
    int m_savedColour = 0;
    bool m_confirmed = false;
};
