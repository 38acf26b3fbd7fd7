#pragma once

// What the main window asks of the five list screens. A screen frame implements this
// interface to take part in the main window's keys, the mouse's back button and ShowScreen;
// a frame without it is simply shown and hidden.

namespace velor::shell {

enum class ScreenCommand {
    QuickSearch, // F3: "Hızlı Ara" of the visible list
    Refresh,     // F5: "Yenile" of the visible list
    NewMovementF9,
    NewMovementF10,
    NewMovementF11,
    NewMovementF12,
    PrintList, // Ctrl+P: "Listeyi Yazdır"
    Reminders, // Ctrl+H
    Notes,     // Ctrl+N
    Back,      // the mouse's back button: "Geri" of the movements panel
};

class ShellScreen {
public:
    virtual ~ShellScreen() = default;

    // Runs the command when the screen's current state allows it; false when it does not
    // apply (for example F9 while the card list shows).
    virtual bool HandleScreenCommand(ScreenCommand command) = 0;
    // ShowScreen has just shown the screen: account, cash and bank screens go back to their
    // cards panel, the report screen resets its search and runs its query; with `focus` the
    // screen's main grid takes the focus.
    virtual void ScreenShown(bool focus) = 0;
};

} // namespace velor::shell
