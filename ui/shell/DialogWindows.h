#pragma once

class Tfrm_Main;

namespace velor::shell {

// Hands the main window the openers of the theme, general settings and help-menu windows
// (what's new, about, news, rating), which its menus, title bar and information timer use.
void RegisterDialogWindows(Tfrm_Main* main);

} // namespace velor::shell
