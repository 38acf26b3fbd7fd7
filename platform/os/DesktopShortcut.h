#pragma once

#include <QString>

// The desktop link of the store-packaged program ("Velor Hesap Takip.desktop" on Linux,
// ".lnk" on Windows) in the user's desktop folder. Nothing happens, and the result is false,
// when the program is not packaged or the desktop folder or the package name cannot be
// obtained.
bool CreateDesktopShortcut();

namespace velor::os {

// Where CreateDesktopShortcut writes the link; empty without a desktop folder.
QString DesktopShortcutPath();
// The desktop entry text of a packaged program: flatpak or snap, by its package name.
QString DesktopEntryText(const QString& flatpakId, const QString& snapName);

} // namespace velor::os
