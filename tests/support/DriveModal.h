#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace velor::test {

// Runs `inside` on the modal window of type W once it shows and `ready` (when given) says it
// may be used, while `open` runs its modal loop; closes it afterwards when it is still open
// and not busy. False when the window never showed, so checks inside `inside` cannot pass
// unnoticed. Each call polls with its own timer, so a window opened inside `inside` can be
// driven the same way and a ModalAnswerer answers the message boxes `inside` opens.
template <class W>
bool DriveModal(const std::function<void()>& open, const std::function<void(W*)>& inside,
                const std::function<bool(W*)>& ready = {}) {
    bool ran = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (ran || !w || !w->isVisible() || (ready && !ready(w)))
            return;
        ran = true;
        // `inside` may end the window for good (a deleted print window, a closed company).
        const QPointer<W> alive = w;
        inside(w);
        if (!alive)
            return;
        bool busy = false;
        if constexpr (requires { w->isBusy(); })
            busy = w->isBusy();
        if (w->isVisible() && !busy)
            w->reject();
    });
    timer.start();
    open();
    return ran;
}

// A `ready` for windows that fetch their state first: used once they are no longer busy.
template <class W> bool NotBusy(W* w) {
    return !w->isBusy();
}

// A `ready` for entry windows: one for a new record is used once its code has arrived.
template <class W> bool CodeArrived(W* w) {
    return !w->isNew() || w->codeArrived();
}

} // namespace velor::test
