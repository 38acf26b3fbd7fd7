#include "platform/os/CapsLock.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef VELOR_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace velor::os {

namespace {

#ifdef VELOR_HAVE_X11
// Caps Lock of the X server's core keyboard: 1 on, 0 off, -1 without an X connection.
int x11CapsLock() {
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return -1;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return -1;
    return (state.locked_mods & LockMask) != 0 ? 1 : 0;
#else
    return -1;
#endif
}
#endif

// The keyboard LEDs the kernel exposes: on when any Caps Lock LED is lit. Serves Wayland and
// consoles, where no display server answers.
bool ledCapsLock() {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList names =
        leds.entryList({QStringLiteral("*capslock*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

} // namespace

bool CapsLockOn() {
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return false;
#ifdef Q_OS_WIN
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
#else
#ifdef VELOR_HAVE_X11
    if (platform == u"xcb") {
        const int x11 = x11CapsLock();
        if (x11 >= 0)
            return x11 == 1;
    }
#endif
    return ledCapsLock();
#endif
}

} // namespace velor::os
