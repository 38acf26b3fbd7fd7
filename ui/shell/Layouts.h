#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace velor::core {
class IniFile;
}

// Window bounds and dialog sizes kept in section PAGES of Setting.ini.

namespace velor::shell {

// Window states as stored: 0 normal, 2 maximized (1, minimized, is restored as normal).
enum StoredWindowState { NormalState = 0, MinimizedState = 1, MaximizedState = 2 };

struct WindowBounds {
    QRect rect;
    int state = NormalState;
};

// Where the main window goes at start: the stored bounds while they touch a monitor's work
// area, else centred at its designed size in the first work area (maximized on the very first
// start, when nothing is stored).
WindowBounds RestoredMainWindowBounds(const velor::core::IniFile& ini,
                                      const QList<QRect>& workAreas, QSize designedSize);
// The normal bounds (the current ones in normal state) and the state.
void StoreMainWindowBounds(velor::core::IniFile& ini, const QRect& normalBounds, int state);

// The work areas of the attached monitors, the primary one first.
QList<QRect> MonitorWorkAreas();

// Places the main window from settingsFolder's Setting.ini; returns the state to apply.
int RestoreMainWindowBounds(QWidget* mainWindow, const QString& settingsFolder);
void SaveMainWindowBounds(const QWidget* mainWindow, const QRect& normalBounds, int state,
                          const QString& settingsFolder);

// Sizes of resizable dialogs, keyed by the form's object name + "W", "H", "WS". Saving writes
// the size only in normal state; restoring applies it only when stored and returns the state
// (2 by default, 1 read as 0).
void SaveFormSize(const QWidget* form, int state, const QString& settingsFolder);
int RestoreFormSize(QWidget* form, const QString& settingsFolder);

// The stored state of a widget's window state flags.
int StoredState(const QWidget* window);

} // namespace velor::shell
