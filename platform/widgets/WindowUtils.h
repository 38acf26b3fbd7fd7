#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QColor;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

// Window helpers shared by every screen.

// The text, or its longest start that still fits with "..." after it, measured in the font.
QString FitText(const QString& text, const QFont& font, int maxWidth);
// Measured in the label's font.
QString FitText(const QString& text, const QWidget* label, int maxWidth);

// Top-left corner that centres a rectangle of `size` over `owner`; halves round toward zero.
QPoint CenterOverPosition(QSize size, const QRect& owner);
// Centres the window over the owner window (frames included for top-level windows).
void CenterOver(QWidget* window, const QWidget* owner);

// The hidden "Caps Lock AÇIK" warning beside a password field (object name CapsLockLabel),
// keeping its room while hidden so nothing jumps when it shows; coloured when `colour` is valid.
QLabel* MakeCapsLockLabel(QWidget* parent, const QColor& colour);

// Keys that move or modify rather than change content: Tab, Enter, Shift, Ctrl, Alt,
// Caps Lock, Esc, Page Up/Down, End, Home, the arrows, Insert, F1-F12, Num Lock, Scroll Lock.
bool IsNonEditingKey(int key);

// Typing in a list starts its quick search: a printable character focuses the edit, replaces
// its text and leaves the caret at the end. A consumed character becomes QChar() and the
// result is true.
bool StartTypingInto(QChar& character, QLineEdit* edit);
// The same for a key press; the event is accepted when consumed.
bool StartTypingInto(QKeyEvent* event, QLineEdit* edit);

// Moves the focus to the next control after `from` in its window that takes focus by Tab, is
// shown and enabled: never to a label or an edit's side button.
void FocusNextInput(QWidget* from);

// While an Enter key is held down, processes events until it is released, and swallows that
// release, so that the Enter that pressed a button does not reach the next window. Returns at
// once when no Enter key is down.
void WaitEnterRelease();
// Without waiting: the release of the Enter key held down now reaches no window. For a window
// that closes on the press, so that the release does not act in the window under it.
void SwallowEnterRelease();
// True while an Enter key is held down (as seen by the application's events).
bool IsEnterDown();
// Starts watching the Enter key; done by the first call of the two above, and by windows that
// want the state known before their first button press.
void TrackEnterKey();
