#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace velor::test {

// Runs `inside` on the modal window of type W once it shows and `ready` (when given) says it
// may be used, while `open` runs its modal loop; closes it afterwards when it is still open
// and not busy. False when the window never showed, so checks inside `inside` cannot pass
// unnoticed.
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
        inside(w);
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

} // namespace velor::test
