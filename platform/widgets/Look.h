#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPalette>
#include <QString>

// The program's look: light or dark, one of four accent colours, one Qt palette and one style
// sheet for every control, the nine colours screens paint cells with, and the pictures of the
// look. Screens never pick colours of their own; they read them from here or from the palette.

namespace velor::widgets {

// The nine colours of the list screens and charts, by their numbers 1-9.
struct ThemePalette {
    QColor highlightedCell; // 1: background of highlighted (alternate) grid rows
    QColor redText;         // 2: e.g. positive balances, codes of passive cards
    QColor blueText;        // 3: e.g. negative balances
    QColor completed;       // 4: completed reminders
    QColor carryOverRow;    // 5: background of the carry-over row
    QColor markRed;         // 6: colour mark "Kırmızı"
    QColor markOrange;      // 7: colour mark "Turuncu"
    QColor markGreen;       // 8: colour mark "Yeşil"
    QColor markPurple;      // 9: colour mark "Mor"

    // Entry 1-9; an invalid colour for any other number.
    QColor entry(int number) const;
    // Colour mark 1-4 (`RENK`: red, orange, green, purple); an invalid colour otherwise.
    QColor mark(int renk) const;

    static ThemePalette forLook(bool dark);
};

inline constexpr int AccentCount = 4;

// The Qt palette of a look; accent 0-3 (out-of-range values count as 0).
QPalette LookPalette(bool dark, int accent);
// The one style sheet of the program. It names palette roles only, never colours.
QString LookStyleSheet();

// Sets Fusion, the palette and the style sheet on the application, remembers the look and
// tells every listener. Cheap to call again with the same look.
void ApplyLook(bool dark, int accent);
bool DarkLook();
int LookAccent();
const ThemePalette& CurrentThemePalette();

// ":/pictures/light/<name>.svg" or ":/pictures/dark/<name>.svg".
QString PicturePath(const QString& name, bool dark);
QString PicturePath(const QString& name);
// An icon that always draws the variant of the current look, so buttons and menu entries
// follow a look change without being told.
QIcon Picture(const QString& name);
// The program icon (the same in both looks).
QIcon ProgramIcon();

// Emits lookChanged after ApplyLook, for widgets that draw pictures themselves.
class LookNotifier final : public QObject {
    Q_OBJECT
public:
    static LookNotifier* instance();

Q_SIGNALS:
    void lookChanged();

private:
    LookNotifier() = default;
};

} // namespace velor::widgets
