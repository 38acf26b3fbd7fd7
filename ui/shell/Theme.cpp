/*
 * Reads and saves the theme choice in one INI section, decides from a mode and a time of day
 * whether the look is dark, hands that look to the control set, and builds the main window's own
 * style sheet from the look's palette. IsDarkLook is the one decision ApplyTheme relies on.
 * FrameSkinVariant and ControlSkinVariant pack a look into small indexes, which
 * CurrentSkinVariants reports for the main window's current state. ShellStyleSheet works only from
 * its arguments and LookPalette, so its string has to be built again and reapplied after each
 * change of look or accent.
 */
#include "ui/shell/Theme.h"

#include "core/SettingsFile.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace velor::shell {

namespace {

// Shared by ReadThemeChoice and SaveThemeChoice so both keys are read from and written to the same
// section.
const QString ThemeSection = QStringLiteral("THEME");

// Gives the "#rrggbb" form and drops alpha, for rules that want an opaque colour.
QString rgb(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Alpha stays in 0–255 as the style sheet's rgba() takes it; for example (0, 120, 215) with 34
// gives "rgba(0, 120, 215, 34)".
QString rgba(const QColor& c, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(alpha);
}

} // namespace

bool IsDarkLook(int mode, const QTime& timeOfDay) {
    // Any mode other than light or dark falls through to the automatic rule below.
    if (mode == LightTheme)
        return false;
    if (mode == DarkTheme)
        return true;
    const QTime morning(7, 0, 0);
    const QTime evening(19, 0, 0);
    // Both comparisons are strict, so 07:00:00 and 19:00:00 themselves count as dark: 12:00 is
    // light, while 06:59 and 19:00 are dark.
    return !(timeOfDay > morning && timeOfDay < evening);
}

int FrameSkinVariant(bool dark, bool maximized) {
    // Dark adds 2 and maximized adds 1, so light normal is 0 and dark maximized is 3.
    return (dark ? 2 : 0) + (maximized ? 1 : 0);
}

int ControlSkinVariant(bool dark, int colour) {
    // Dark adds 4 to the colour, so dark with colour 2 is 6; the ranges 0–3 and 4–7 stay apart
    // only while the colour is below 4.
    return (dark ? 4 : 0) + colour;
}

ThemeChoice ReadThemeChoice(const velor::core::IniFile& ini) {
    ThemeChoice choice;
    // A missing key reads as 0, which is AutoTheme and the first colour.
    choice.mode = ini.ReadInteger(ThemeSection, QStringLiteral("Mod"), 0);
    choice.colour = ini.ReadInteger(ThemeSection, QStringLiteral("Color"), 0);
    // Mod=5 or Mod=-1 reads as automatic.
    if (choice.mode < AutoTheme || choice.mode > DarkTheme)
        choice.mode = AutoTheme;
    // For example, Color=-1, or any value at or above AccentCount, reads as 0.
    if (choice.colour < 0 || choice.colour >= velor::widgets::AccentCount)
        choice.colour = 0;
    return choice;
}

void SaveThemeChoice(velor::core::IniFile& ini, const ThemeChoice& choice) {
    // Values are written as given, without a range check; ReadThemeChoice clamps them on the next
    // read.
    ini.WriteSectionValues(ThemeSection,
                           {{QStringLiteral("Mod"), QString::number(choice.mode)},
                            {QStringLiteral("Color"), QString::number(choice.colour)}});
}

// The time of day matters only for automatic mode. The return value is the same decision passed to
// ApplyLook, so the caller can build ShellStyleSheet for exactly that look.
bool ApplyTheme(int mode, int colour, const QTime& timeOfDay) {
    const bool dark = IsDarkLook(mode, timeOfDay);
    velor::widgets::ApplyLook(dark, colour);
    return dark;
}

const velor::widgets::ThemePalette& ThemeColours() {
    // Forwards to the control set, so it follows the look applied there rather than the saved
    // choice.
    return velor::widgets::CurrentThemePalette();
}

// Most colours are palette roles from LookPalette. Bar, column and hover are fixed for each look.
// The store gradient is the accent darkened: darker(160) divides its value by 1.6, so a value of
// 200 becomes 125 at the top, and darker(230) gives about 87 at the bottom.
QString ShellStyleSheet(bool dark, int colour) {
    const QPalette p = velor::widgets::LookPalette(dark, colour);
    const QColor accent = p.color(QPalette::Highlight);
    const QColor window = p.color(QPalette::Window);
    const QColor base = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::WindowText);
    const QColor line = p.color(QPalette::Midlight);
    const QColor mid = p.color(QPalette::Mid);
    const QColor muted = p.color(QPalette::PlaceholderText);
    const QColor bar = dark ? QColor(37, 38, 42) : QColor(255, 255, 255);
    const QColor column = dark ? QColor(26, 27, 30) : QColor(250, 250, 251);
    const QColor hover = dark ? QColor(52, 54, 60) : QColor(236, 238, 242);
    const QColor red = velor::widgets::ThemePalette::forLook(dark).redText;
    const QColor storeTop = accent.darker(dark ? 160 : 115);
    const QColor storeBottom = accent.darker(dark ? 230 : 165);

    // Rules are appended in order; where two have the same specificity, the later one wins.
    QString s;
    // Title bar and its buttons.
    s += QStringLiteral("#TitleBar { background: %1; border-bottom: 1px solid %2; }")
             .arg(rgb(bar), rgb(line));
    s += QStringLiteral("#TitleBar QToolButton { border: none; border-radius: 8px;"
                        " background: transparent; padding: 6px; }"
                        "#TitleBar QToolButton:hover { background: %1; }"
                        "#TitleBar QToolButton:pressed, #TitleBar QToolButton:checked"
                        " { background: %2; }")
             .arg(rgb(hover), rgb(mid));
    // The id selector is more specific than the general hover rule above, so the close button
    // turns this red on hover in both looks.
    s += QStringLiteral("#TitleBar QToolButton#WinClose:hover { background: #e81123; }");
    s += QStringLiteral("#TitleBar QToolButton#NotificationButton { color: %1;"
                        " font-weight: bold; }")
             .arg(rgb(red));
    s += QStringLiteral("#CompanyLabel { font-size: 15px; font-weight: 600; color: %1;"
                        " padding: 4px 10px; border-radius: 8px; }"
                        "#CompanyLabel:hover { background: %2; }")
             .arg(rgb(text), rgb(hover));
    s += QStringLiteral("#ProgramName { font-size: 13px; font-weight: 600; color: %1; }")
             .arg(rgb(muted));
    s += QStringLiteral("#TitleSeparator { background: %1; }").arg(rgb(line));

    // Left column of navigation buttons.
    s += QStringLiteral("#LeftColumn { background: %1; border-right: 1px solid %2; }")
             .arg(rgb(column), rgb(line));
    // A checked navigation button gets a translucent accent wash (alpha 70 of 255 in dark, 34 in
    // light) over the column, with its text in the full accent.
    s += QStringLiteral(
             "#LeftColumn QToolButton { border: none; border-radius: 10px; background:"
             " transparent; color: %1; padding: 8px 2px 6px 2px; font-size: 12px; }"
             "#LeftColumn QToolButton:hover { background: %2; }"
             "#LeftColumn QToolButton:checked { background: %3; color: %4; font-weight: 600; }"
             "#LeftColumn QToolButton:disabled { color: %5; }")
             .arg(rgb(text), rgb(hover), rgba(accent, dark ? 70 : 34), rgb(accent), rgb(mid));

    s += QStringLiteral("#CentreArea { background: %1; }").arg(rgb(window));

    // Sign-in panel: a card in the middle, the store column on its left.
    s += QStringLiteral("#SignInPanel { background: %1; }").arg(rgb(window));
    // With y1:0 and y2:1 the gradient runs from storeTop at the top to storeBottom at the bottom.
    s += QStringLiteral("#StoreColumn { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                        " stop:0 %1, stop:1 %2); }")
             .arg(rgb(storeTop), rgb(storeBottom));
    // %1 applies only to StoreText, which gets white at alpha 215; the other store labels are
    // plain white.
    s += QStringLiteral("#StoreColumn QLabel { color: white; }"
                        "#StoreColumn QLabel#StoreTitle { font-size: 22px; font-weight: 700; }"
                        "#StoreColumn QLabel#StoreText { font-size: 13px; color: %1; }")
             .arg(rgba(QColor(255, 255, 255), 215));
    s += QStringLiteral(
        "#StoreColumn QPushButton { color: white; background: rgba(255, 255, 255, 28);"
        " border: 1px solid rgba(255, 255, 255, 90); border-radius: 10px;"
        " padding: 9px 14px; font-weight: 600; text-align: left; }"
        "#StoreColumn QPushButton:hover { background: rgba(255, 255, 255, 55); }");
    s += QStringLiteral("#SignInCard { background: %1; border: 1px solid %2;"
                        " border-radius: 16px; }")
             .arg(rgb(base), rgb(line));
    s += QStringLiteral("#SignInHeading { font-size: 22px; font-weight: 700; color: %1; }")
             .arg(rgb(text));
    s += QStringLiteral("#SignInCard QLabel#FieldLabel { font-size: 12px; font-weight: 600;"
                        " color: %1; }")
             .arg(rgb(muted));
    // On focus the border grows from 1 to 2 pixels and the padding shrinks from 10 to 9, so the
    // text keeps its place: 1+10 = 2+9 = 11.
    s += QStringLiteral(
             "#SignInCard QLineEdit, #SignInCard QComboBox { min-height: 36px; padding: 0 10px;"
             " border: 1px solid %1; border-radius: 8px; background: %2; font-size: 14px; }"
             "#SignInCard QLineEdit:focus, #SignInCard QComboBox:focus { border: 2px solid %3;"
             " padding: 0 9px; }"
             "#SignInCard QComboBox::drop-down { border: none; width: 28px; }")
             .arg(rgb(mid), rgb(base), rgb(accent));
    s += QStringLiteral("#SignInCard QPushButton { min-height: 38px; font-size: 14px;"
                        " border-radius: 8px; padding: 0 18px; border: 1px solid %1;"
                        " background: %2; }"
                        "#SignInCard QPushButton:hover { background: %3; }")
             .arg(rgb(mid), rgb(base), rgb(hover));
    // This matches only buttons whose dynamic property velorAccent is "true". Both uses of %1 take
    // the accent, and the hover is the accent made lighter by 12%.
    s += QStringLiteral("#SignInCard QPushButton[velorAccent=\"true\"] { background: %1;"
                        " color: white; border-color: %1; font-weight: 600; }"
                        "#SignInCard QPushButton[velorAccent=\"true\"]:hover { background: %2; }")
             .arg(rgb(accent), rgb(accent.lighter(112)));
    // min-height 0 and padding 2px override the general button rule, so a flat button shrinks to a
    // link-like line.
    s += QStringLiteral("#SignInCard QPushButton[velorFlat=\"true\"] { min-height: 0;"
                        " font-size: 12px; padding: 2px 0; border: none; background: transparent;"
                        " color: %1; }")
             .arg(rgb(accent));
    s += QStringLiteral("#SignInCard QListWidget { border: 1px solid %1; border-radius: 10px;"
                        " background: %2; font-size: 14px; padding: 4px; outline: none; }"
                        "#SignInCard QListWidget::item { padding: 10px 8px; border-radius: 7px; }"
                        "#SignInCard QListWidget::item:hover { background: %3; }"
                        "#SignInCard QListWidget::item:selected { background: %4; color: white; }")
             .arg(rgb(mid), rgb(base), rgb(hover), rgb(accent));
    s += QStringLiteral("#SignInCard QProgressBar { border: none; border-radius: 4px;"
                        " background: %1; max-height: 8px; }"
                        "#SignInCard QProgressBar::chunk { border-radius: 4px; background: %2; }")
             .arg(rgb(line), rgb(accent));
    // Drop-down menus of the title bar and the screens.
    s +=
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 6px 0; }"
                       "QMenu::item { padding: 7px 30px 7px 32px; color: %3; }"
                       "QMenu::item:selected { background: %4; }"
                       "QMenu::item:disabled { color: %5; }"
                       "QMenu::separator { height: 1px; background: %6; margin: 3px 10px; }"
                       "QMenu::icon { padding-left: 10px; }"
                       "QMenu::indicator { width: 14px; height: 14px; left: 9px; }")
            .arg(rgb(base), rgb(mid), rgb(text), rgba(accent, dark ? 70 : 34), rgb(mid), rgb(line));
    // The same red as the notification count, taken from the look's redText.
    s += QStringLiteral("#CapsLockLabel { color: %1; font-size: 12px; font-weight: 600; }")
             .arg(rgb(red));
    s += QStringLiteral("#VersionLabel { color: %1; font-size: 11px; }").arg(rgb(muted));
    return s;
}

// ---- skin variants in force (theme window) ----

SkinVariants CurrentSkinVariants(const QWidget* mainWindow) {
    // A null main window counts as not maximized, and full screen counts as maximized.
    const bool maximized =
        mainWindow && (mainWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // The look and accent are read from the control set, so they reflect the last ApplyLook and
    // not the saved choice.
    const bool dark = velor::widgets::DarkLook();
    return {FrameSkinVariant(dark, maximized),
            ControlSkinVariant(dark, velor::widgets::LookAccent())};
}

} // namespace velor::shell
