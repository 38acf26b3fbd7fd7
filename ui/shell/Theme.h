#pragma once

#include "platform/widgets/Look.h"

#include <QString>
#include <QTime>

class QWidget;

namespace velor::core {
class IniFile;
}

// The program's themes: a light and a dark look, chosen directly or by the time of day, each
// with four accent colours. The controls get Fusion, the look's palette and style sheet from
// the control set (Look.h); the main window adds its own sheet for its bars and panels.
// Screens read the nine colours with ThemeColours().

namespace velor::shell {

enum ThemeModeValue {
    AutoTheme = 0,  // "Otomatik": light from 07:00 to 19:00, dark otherwise
    LightTheme = 1, // "Açık Tema"
    DarkTheme = 2,  // "Koyu Tema"
};

// The look a mode gives at a time of day: automatic mode is light only strictly between
// 07:00:00 and 19:00:00.
bool IsDarkLook(int mode, const QTime& timeOfDay);

// The skin variants the design names: frame 0/1 light normal/maximized, 2/3 dark; controls
// 0-3 light with the accent colour, 4-7 dark.
int FrameSkinVariant(bool dark, bool maximized);
int ControlSkinVariant(bool dark, int colour);

struct ThemeChoice {
    int mode = AutoTheme;
    int colour = 0;
};

// Keys "Mod" and "Color" of section THEME; out-of-range values read as 0.
ThemeChoice ReadThemeChoice(const velor::core::IniFile& ini);
void SaveThemeChoice(velor::core::IniFile& ini, const ThemeChoice& choice);

// Sets the look of the whole program for the mode and colour (the time of day decides an
// automatic mode) and returns whether it is dark.
bool ApplyTheme(int mode, int colour, const QTime& timeOfDay = QTime::currentTime());

// The nine colours of the current look.
const velor::widgets::ThemePalette& ThemeColours();

// The main window's own sheet (title bar, left column, sign-in card) for a look and accent.
QString ShellStyleSheet(bool dark, int colour);

// ---- skin variants in force (theme window) ----

struct SkinVariants {
    int frame = 0;   // FrameSkinVariant
    int control = 0; // ControlSkinVariant
};
// The variants of the look applied last, for a main window in its current state (maximized
// or not).
SkinVariants CurrentSkinVariants(const QWidget* mainWindow);

} // namespace velor::shell
