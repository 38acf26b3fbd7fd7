/*
 * Saves and restores the main window's bounds and the sizes of resizable dialogs in the PAGES
 * section of the settings file, and checks stored numbers before using them.
 * RestoredMainWindowBounds and StoreMainWindowBounds work only on an IniFile and a list of work
 * areas. The widget-level functions open the file from the settings folder, gather the monitors'
 * work areas, and apply or read the widget's geometry. Dialog sizes are keyed by the form's object
 * name. StoredState turns Qt window flags into the stored numbers 0, 1 and 2.
 */
#include "ui/shell/Layouts.h"

#include "core/SettingsFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velor::shell {

namespace {

const QString Pages = QStringLiteral("PAGES");

// A work area of 0,0 1920x1040 and a size of 1280x800 give a top-left of 320,120. A size larger
// than the area gives a negative offset: width 1280 in a 1024-wide area gives -128.
QRect centredIn(const QRect& area, QSize size) {
    // Halving the free space rounds toward zero, as every centring in the program does.
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2),
                 size);
}

// Any stored value other than 2, including 1 (minimized) or garbage, becomes normal, so the main
// window never starts minimized.
int normalisedState(int state) {
    return state == MaximizedState ? MaximizedState : NormalState;
}

// Window systems take no coordinate or size beyond 16 bits; a stored one past that is damage.
constexpr int MaxCoordinate = 32767;

// A width or height that was missing, and so read as the default 0, fails here.
bool plausibleSize(int width, int height) {
    return width > 0 && height > 0 && width <= MaxCoordinate && height <= MaxCoordinate;
}

bool plausiblePlace(int left, int top) {
    return left >= -MaxCoordinate && left <= MaxCoordinate && top >= -MaxCoordinate &&
           top <= MaxCoordinate;
}

} // namespace

WindowBounds RestoredMainWindowBounds(const velor::core::IniFile& ini,
                                      const QList<QRect>& workAreas, QSize designedSize) {
    // With no work areas, centring happens in a rectangle of the designed size at the origin,
    // which puts the window at 0,0.
    const QRect first = workAreas.isEmpty() ? QRect(QPoint(0, 0), designedSize) : workAreas[0];
    // Only AppL decides whether anything is stored. If the other keys are missing they read as 0,
    // and the zero width or height then fails plausibleSize.
    if (!ini.ValueExists(Pages, QStringLiteral("AppL")))
        return {centredIn(first, designedSize), MaximizedState};
    const int left = ini.ReadInteger(Pages, QStringLiteral("AppL"), 0);
    const int top = ini.ReadInteger(Pages, QStringLiteral("AppT"), 0);
    const int width = ini.ReadInteger(Pages, QStringLiteral("AppW"), 0);
    const int height = ini.ReadInteger(Pages, QStringLiteral("AppH"), 0);
    const int state = ini.ReadInteger(Pages, QStringLiteral("AppWS"), 0);
    // Stored bounds are kept only while they overlap at least one work area. A window stored at
    // left 3000 on a monitor that is no longer attached touches none and is centred again in the
    // first area.
    if (plausiblePlace(left, top) && plausibleSize(width, height)) {
        const QRect stored(left, top, width, height);
        for (const QRect& area : workAreas) {
            if (area.intersects(stored))
                return {stored, normalisedState(state)};
        }
    }
    // This fallback is always normal, even when the stored state was 2.
    return {centredIn(first, designedSize), NormalState};
}

void StoreMainWindowBounds(velor::core::IniFile& ini, const QRect& normalBounds, int state) {
    // All five keys are written in a single call.
    ini.WriteSectionValues(Pages, {{QStringLiteral("AppL"), QString::number(normalBounds.left())},
                                   {QStringLiteral("AppT"), QString::number(normalBounds.top())},
                                   {QStringLiteral("AppW"), QString::number(normalBounds.width())},
                                   {QStringLiteral("AppH"), QString::number(normalBounds.height())},
                                   {QStringLiteral("AppWS"), QString::number(state)}});
}

QList<QRect> MonitorWorkAreas() {
    QList<QRect> areas;
    // The primary screen goes first, so workAreas[0] in RestoredMainWindowBounds is the primary
    // monitor's work area.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

int RestoreMainWindowBounds(QWidget* mainWindow, const QString& settingsFolder) {
    const velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder));
    const WindowBounds bounds =
        RestoredMainWindowBounds(ini, MonitorWorkAreas(), mainWindow->size());
    mainWindow->setGeometry(bounds.rect);
    return bounds.state;
}

void SaveMainWindowBounds(const QWidget* mainWindow, const QRect& normalBounds, int state,
                          const QString& settingsFolder) {
    velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder));
    // In normal state the live geometry is saved. In any other state the caller's normalBounds is
    // saved, so a window closed maximized reopens at its last normal size.
    StoreMainWindowBounds(ini, state == NormalState ? mainWindow->geometry() : normalBounds, state);
}

void SaveFormSize(const QWidget* form, int state, const QString& settingsFolder) {
    velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder));
    const QString name = form->objectName();
    velor::core::IniFile::KeyValues values;
    // The size is written only in normal state, so closing a maximized dialog keeps its earlier
    // normal size.
    if (state == NormalState) {
        values.append({name + QStringLiteral("W"), QString::number(form->width())});
        values.append({name + QStringLiteral("H"), QString::number(form->height())});
    }
    values.append({name + QStringLiteral("WS"), QString::number(state)});
    ini.WriteSectionValues(Pages, values);
}

int RestoreFormSize(QWidget* form, const QString& settingsFolder) {
    const velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder));
    const QString name = form->objectName();
    if (ini.ValueExists(Pages, name + QStringLiteral("W"))) {
        const int width = ini.ReadInteger(Pages, name + QStringLiteral("W"), 0);
        const int height = ini.ReadInteger(Pages, name + QStringLiteral("H"), 0);
        // An implausible stored size leaves the form at its current size.
        if (plausibleSize(width, height))
            form->resize(width, height);
    }
    // With nothing stored the default is 2. A stored 1 becomes 0, and any value other than 0 or 1
    // becomes 2.
    const int state = ini.ReadInteger(Pages, name + QStringLiteral("WS"), MaximizedState);
    if (state == MinimizedState)
        return NormalState;
    return state == NormalState ? NormalState : MaximizedState;
}

int StoredState(const QWidget* window) {
    // Full screen counts as maximized. Maximized is tested before minimized, so a window that is
    // minimized from maximized reports 2.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return MaximizedState;
    if (window->windowState() & Qt::WindowMinimized)
        return MinimizedState;
    return NormalState;
}

} // namespace velor::shell
