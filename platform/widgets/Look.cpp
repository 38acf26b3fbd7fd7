/*
 * Keeps the current look in one function-local state and applies it to the whole application.
 * ApplyLook records the dark flag, the clamped accent and the nine-colour palette, installs the
 * Fusion-based LookStyle once, sets the Qt palette and the style sheet, and then emits
 * lookChanged. Icons made by Picture hold a LookIconEngine that asks DarkLook at each paint, so
 * they switch variant without being rebuilt, and PicturePath builds resource paths from the same
 * flag. Each entry point that touches the picture resources calls InitPictures first.
 */
#include "platform/widgets/Look.h"

#include "resources/Pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

#include <memory>

namespace velor::widgets {

namespace {

// Stays the light look with accent 0 until ApplyLook runs.
struct LookState {
    bool dark = false;
    int accent = 0;
    ThemePalette palette = ThemePalette::forLook(false);
};

// Function-local static built on first use, so it is ready even for calls made before ApplyLook.
LookState& state() {
    static LookState s;
    return s;
}

// Any accent outside 0 to AccentCount - 1, e.g. -1 or 4, becomes 0.
int clampAccent(int accent) {
    return accent >= 0 && accent < AccentCount ? accent : 0;
}

// Two tables indexed by the clamped accent, one for each look; accent 2 in the dark look picks
// darkOnes[2].
QColor accentColor(bool dark, int accent) {
    static const QColor light[AccentCount] = {QColor(31, 111, 235), QColor(30, 142, 62),
                                              QColor(217, 72, 15), QColor(112, 72, 232)};
    static const QColor darkOnes[AccentCount] = {QColor(61, 139, 255), QColor(47, 180, 87),
                                                 QColor(247, 103, 7), QColor(151, 117, 250)};
    return dark ? darkOnes[clampAccent(accent)] : light[clampAccent(accent)];
}

// Fusion with the program's hint timing: hints wait a second, also when moving between
// controls.
class LookStyle final : public QProxyStyle {
public:
    LookStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return 1000;
        case SH_ToolTip_FallAsleepDelay:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

// Renders a picture of the look that is current when it is drawn.
class LookIconEngine final : public QIconEngine {
public:
    explicit LookIconEngine(QString name)
        : m_name(std::move(name)) {}

    // Looks up the renderer for the look current at this moment, so a look change shows on the
    // next repaint; a picture missing in that look draws nothing. Disabled icons are drawn at 40%
    // of the painter's opacity.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QSvgRenderer* svg = renderer(DarkLook());
        if (!svg)
            return;
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        svg->render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State st) override {
        // Starts transparent so only the SVG's own pixels show.
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, st);
        return pm;
    }

    // SVGs scale, so any requested size is reported as available.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new LookIconEngine(m_name); }
    QString key() const override { return QStringLiteral("velor-look"); }
    // Judged by the light variant only.
    bool isNull() override { return renderer(false) == nullptr; }

private:
    // Keyed by full path, so the light and dark versions of a name are separate entries. A path
    // that fails to parse is stored as null, so it is not parsed again and callers get nullptr.
    QSvgRenderer* renderer(bool dark) const {
        // Parsed once per picture and look; the set of pictures is small and fixed.
        static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
        const QString path = PicturePath(m_name, dark);
        auto it = cache.find(path);
        if (it == cache.end()) {
            auto svg = std::make_shared<QSvgRenderer>(path);
            it = cache.insert(path, svg->isValid() ? svg : nullptr);
        }
        return it->get();
    }

    QString m_name;
};

} // namespace

QColor ThemePalette::entry(int number) const {
    switch (number) {
    case 1:
        return highlightedCell;
    case 2:
        return redText;
    case 3:
        return blueText;
    case 4:
        return completed;
    case 5:
        return carryOverRow;
    case 6:
        return markRed;
    case 7:
        return markOrange;
    case 8:
        return markGreen;
    case 9:
        return markPurple;
    default:
        return {};
    }
}

// Mark numbers 1-4 map onto entries 6-9; e.g. renk 3 gives entry 8, markGreen, while 0 or 5 give
// an invalid colour.
QColor ThemePalette::mark(int renk) const {
    return renk >= 1 && renk <= 4 ? entry(5 + renk) : QColor();
}

// Only the first five entries differ between looks; the four mark colours are the same in both.
ThemePalette ThemePalette::forLook(bool dark) {
    ThemePalette p;
    p.highlightedCell = dark ? QColor(32, 32, 32) : QColor(246, 246, 246);
    p.redText = dark ? QColor(255, 65, 65) : QColor(220, 30, 30);
    p.blueText = dark ? QColor(0, 128, 255) : QColor(0, 90, 230);
    p.completed = dark ? QColor(0, 180, 0) : QColor(0, 149, 0);
    p.carryOverRow = dark ? QColor(85, 80, 25) : QColor(252, 250, 204);
    p.markRed = QColor(227, 36, 43);
    p.markOrange = QColor(255, 159, 10);
    p.markGreen = QColor(60, 176, 67);
    p.markPurple = QColor(191, 90, 242);
    return p;
}

// Alternate rows use entry 1 and BrightText uses entry 2 of the same look, so grids and palette
// agree.
QPalette LookPalette(bool dark, int accent) {
    const ThemePalette nine = ThemePalette::forLook(dark);
    const QColor highlight = accentColor(dark, accent);
    const QColor text = dark ? QColor(230, 232, 235) : QColor(31, 35, 40);
    const QColor disabledText = dark ? QColor(107, 112, 121) : QColor(160, 166, 175);

    QPalette p;
    p.setColor(QPalette::Window, dark ? QColor(30, 31, 34) : QColor(243, 244, 246));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, dark ? QColor(40, 41, 45) : QColor(255, 255, 255));
    p.setColor(QPalette::AlternateBase, nine.highlightedCell);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, dark ? QColor(45, 47, 52) : QColor(250, 250, 251));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, dark ? QColor(62, 65, 71) : QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, dark ? QColor(54, 57, 62) : QColor(229, 231, 235));
    p.setColor(QPalette::Mid, dark ? QColor(74, 78, 85) : QColor(201, 206, 214));
    p.setColor(QPalette::Dark, dark ? QColor(21, 22, 26) : QColor(154, 161, 172));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : QColor(107, 114, 128));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::ToolTipBase, dark ? QColor(45, 47, 52) : QColor(255, 255, 255));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dark ? QColor(125, 131, 140) : QColor(138, 145, 156));
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::LinkVisited, highlight);
    p.setColor(QPalette::BrightText, nine.redText);
    // In the Disabled group the three text roles share one grey, and the selection takes the Mid
    // colour, so a disabled control shows no accent.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, p.color(QPalette::Mid));
    return p;
}

// Rules match the dynamic properties velorAccent, velorFlat and velorImage set to true, so only
// widgets that set them are restyled.
QString LookStyleSheet() {
    return QStringLiteral(
        "QPushButton[velorAccent=\"true\"] {"
        " background-color: palette(highlight); color: palette(highlighted-text);"
        " border: 1px solid palette(highlight); border-radius: 5px; padding: 4px 14px; }"
        "QPushButton[velorAccent=\"true\"]:hover { border-color: palette(window-text); }"
        "QPushButton[velorAccent=\"true\"]:disabled {"
        " background-color: palette(mid); border-color: palette(mid); }"
        "QPushButton[velorFlat=\"true\"] {"
        " border: none; background: transparent; color: palette(link); padding: 2px 4px;"
        " text-align: left; }"
        "QPushButton[velorFlat=\"true\"]:hover { text-decoration: underline; }"
        "QPushButton[velorFlat=\"true\"]:disabled { color: palette(mid); }"
        "QToolButton[velorImage=\"true\"] {"
        " border: none; border-radius: 6px; background: transparent; padding: 4px; }"
        "QToolButton[velorImage=\"true\"]:hover { background-color: palette(midlight); }"
        "QToolButton[velorImage=\"true\"]:pressed, QToolButton[velorImage=\"true\"]:checked {"
        " background-color: palette(mid); }");
}

void ApplyLook(bool dark, int accent) {
    resources::InitPictures();
    LookState& s = state();
    s.dark = dark;
    // The stored accent is already clamped, so LookAccent never returns an out-of-range value.
    s.accent = clampAccent(accent);
    s.palette = ThemePalette::forLook(dark);
    // The style is replaced only when it is not already a LookStyle, so repeated calls keep the
    // one instance.
    if (!dynamic_cast<LookStyle*>(QApplication::style()))
        QApplication::setStyle(new LookStyle); // the application owns its style
    QApplication::setPalette(LookPalette(dark, s.accent));
    // Setting the sheet again re-polishes every widget against the new palette.
    qApp->setStyleSheet(LookStyleSheet());
    // Listeners are told last, after the palette and sheet are in place, so a handler that reads
    // DarkLook or the palette sees the new look.
    Q_EMIT LookNotifier::instance()->lookChanged();
}

bool DarkLook() {
    return state().dark;
}

int LookAccent() {
    return state().accent;
}

const ThemePalette& CurrentThemePalette() {
    return state().palette;
}

QString PicturePath(const QString& name, bool dark) {
    resources::InitPictures();
    return (dark ? QStringLiteral(":/pictures/dark/") : QStringLiteral(":/pictures/light/")) +
           name + QStringLiteral(".svg");
}

QString PicturePath(const QString& name) {
    return PicturePath(name, DarkLook());
}

QIcon Picture(const QString& name) {
    resources::InitPictures();
    return QIcon(new LookIconEngine(name)); // the icon owns its engine
}

QIcon ProgramIcon() {
    resources::InitPictures();
    return QIcon(QStringLiteral(":/pictures/velor.svg"));
}

// Function-local static, so every caller gets the same object and connections made anywhere
// receive each lookChanged.
LookNotifier* LookNotifier::instance() {
    static LookNotifier notifier;
    return &notifier;
}

} // namespace velor::widgets
