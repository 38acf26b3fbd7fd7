/*
 * A fixed-size spinner that rotates an SVG in Steps increments. A timer drives it and runs only
 * between show and hide, and an event filter on the parent's resizes keeps it centred.
 */
#include "platform/widgets/LoadingPicture.h"

#include "platform/widgets/Look.h"

#include <QEvent>
#include <QPainter>

namespace velor::widgets {

LoadingPicture::LoadingPicture(QWidget* parent, int size)
    : QWidget(parent) {
    setFixedSize(size, size);
    // Mouse events pass through to the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps after Steps, so one full turn takes 12 × 80 ms = 960 ms.
        m_step = (m_step + 1) % Steps;
        update();
    });
    if (parent)
        parent->installEventFilter(this);
    loadPicture();
    connect(LookNotifier::instance(), &LookNotifier::lookChanged, this, [this] {
        loadPicture();
        update();
    });
}

void LoadingPicture::loadPicture() {
    m_svg.load(PicturePath(QStringLiteral("loading")));
}

void LoadingPicture::showCentered(int dy) {
    m_dy = dy;
    placeCentered();
    raise();
    show();
}

void LoadingPicture::placeCentered() {
    if (!parentWidget())
        return;
    // E.g. a 200x100 parent and size 48 put the picture at (76, 26 + dy).
    const QRect area = parentWidget()->rect();
    // Halves round toward zero, as every centring in the program does.
    move((area.width() - width()) / 2, (area.height() - height()) / 2 + m_dy);
}

void LoadingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // Turns about the centre by 30 degrees per step; step 3 draws it at 90 degrees.
    p.rotate(m_step * 360.0 / Steps);
    p.translate(-width() / 2.0, -height() / 2.0);
    m_svg.render(&p, QRectF(rect()));
}

void LoadingPicture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void LoadingPicture::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

bool LoadingPicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeCentered();
    return QWidget::eventFilter(watched, event);
}

} // namespace velor::widgets
