/*
 * Dims its parent window with a translucent black layer. The layer fades in when the window is
 * blocked and fades out when it is unblocked. An event filter on the parent drives this: it keeps
 * the layer sized to the window, starts the fades and keeps the layer above new children. A timer
 * moves m_opacity by OpacityStep toward MaxOpacity or 0. When the layer reaches 0 it hides, the
 * window is raised and activated, and fadedOut is emitted.
 */
#include "platform/widgets/DimOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace velor::widgets {

DimOverlay::DimOverlay(QWidget* mainWindow)
    : QWidget(mainWindow) {
    // Clicks go through to the window, and with no system background, only the fill in paintEvent
    // covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, &DimOverlay::stepFade);
    mainWindow->installEventFilter(this);
}

void DimOverlay::fadeIn() {
    setGeometry(parentWidget()->rect());
    raise();
    show();
    m_direction = +1;
    // Starting the timer during a fade-out turns the fade back from the current opacity.
    m_timer.start();
}

void DimOverlay::fadeOut() {
    if (!isVisible())
        return;
    m_direction = -1;
    m_timer.start();
}

void DimOverlay::stepFade() {
    // qBound keeps the opacity within 0..MaxOpacity, so the last step lands exactly on the end
    // value and the equality checks below are met.
    m_opacity = qBound(0, m_opacity + m_direction * OpacityStep, MaxOpacity);
    update();
    if (m_direction > 0 && m_opacity == MaxOpacity) {
        m_timer.stop();
    } else if (m_direction < 0 && m_opacity == 0) {
        m_timer.stop();
        hide();
        QWidget* main = window();
        main->raise();
        main->activateWindow();
        Q_EMIT fadedOut();
    }
}

void DimOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, m_opacity));
    const Qt::WindowStates state = window()->windowState();
    // Corners are rounded only in the normal window state. A maximized or full-screen window is
    // filled to its edges.
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        p.drawRect(rect());
    else
        p.drawRoundedRect(rect(), CornerRadius, CornerRadius);
}

bool DimOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::WindowStateChange:
            update(); // rounded only in normal state
            break;
        case QEvent::WindowBlocked:
            fadeIn();
            break;
        case QEvent::WindowUnblocked:
            fadeOut();
            break;
        case QEvent::ChildAdded:
            // Stay above controls created while dimmed.
            if (isVisible())
                raise();
            break;
        default:
            break;
        }
    }
    // The filter only watches and never consumes the parent's events.
    return QWidget::eventFilter(watched, event);
}

} // namespace velor::widgets
