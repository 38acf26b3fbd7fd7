#pragma once

#include <QComboBox>

#include <functional>

class Tfrm_Print;

namespace velor::printing {

// The paper size box runs `beforePopup` before its list opens, so pending column settings are
// saved while the size being left is still the current one.
class PaperSizeBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override;
};

// Builds the print window's right panel (printer, pages, copies, paper size, "Ayrıntılar",
// bank and note, the command buttons) and sets the window's control members to its
// widgets. The window wires them.
QWidget* BuildPrintPanel(Tfrm_Print& window, QWidget* parent);

} // namespace velor::printing
