/*
 * Shows a frameless, always-on-top notice with the pending reminder count, driven by three timers.
 * ShowPopup resets the state and starts FadeInTimer, which raises the opacity by Step every 10 ms
 * up to FullOpacity and then starts the 5 s TimerClose. The TimerClose timeout, Escape, a later
 * loss of activation and ShowNow all go through StartFadeOut. Its m_closing flag lets the fade-out
 * begin only once per showing, and FadeOutTimer then lowers the opacity to zero and hides the
 * window. One instance is held in a QPointer and handed out by NotificationPopup.
 */
#include "ui/reminders/HTBildirim.h"

#include "ui/reminders/HTListe.h"
#include "ui/reminders/ReminderViews.h"
#include "ui/shell/Main.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace {
// Guarded pointer: it becomes null if the pop-up is destroyed, so NotificationPopup(false) does
// not return a dangling pointer.
QPointer<Tfrm_HTBildirim> popup;
} // namespace

// With make false, an existing pop-up is returned, or null if none has been made yet. With make
// true, MadeOnce supplies the instance.
Tfrm_HTBildirim* NotificationPopup(bool make) {
    return make ? velor::reminders::MadeOnce(popup) : popup.data();
}

Tfrm_HTBildirim::Tfrm_HTBildirim(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frm_HTBildirim"));
    setFixedSize(314, 181);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignCenter);
    LabelAdet = new QLabel(this);
    LabelAdet->setObjectName(QStringLiteral("LabelAdet"));
    LabelAdet->setAlignment(Qt::AlignCenter);
    LabelAdet->setWordWrap(true);
    Button1 = new velor::widgets::Button(QStringLiteral("Şimdi Göster"),
                                         QStringLiteral("Şimdi Göster ( Ctrl+G )"), this);
    Button1->setAccent(true);
    v->addWidget(Image1);
    v->addWidget(LabelAdet, 1);
    v->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_HTBildirim::ShowNow);
    FadeInTimer.setInterval(10);
    // Started only when the fade-in finishes, or on the first deactivation. The five seconds
    // therefore count from full opacity.
    TimerClose.setInterval(5000);
    FadeOutTimer.setInterval(10);
    connect(&FadeInTimer, &QTimer::timeout, this, &Tfrm_HTBildirim::fadeIn);
    // Stopped first so the countdown does not fire again while the fade-out runs.
    connect(&TimerClose, &QTimer::timeout, this, [this] {
        TimerClose.stop();
        StartFadeOut();
    });
    connect(&FadeOutTimer, &QTimer::timeout, this, &Tfrm_HTBildirim::fadeOut);
}

void Tfrm_HTBildirim::setOpacity(int opacity) {
    m_opacity = opacity;
    // m_opacity keeps a 0–255 value for the stepping arithmetic, and Qt gets it as a 0.0–1.0
    // fraction. FullOpacity 240 gives about 0.94.
    setWindowOpacity(opacity / 255.0);
}

void Tfrm_HTBildirim::ShowPopup(int count, QWidget* main) {
    Image1->setPixmap(velor::widgets::Picture(QStringLiteral("bell")).pixmap(40, 40));
    m_main = main;
    // Cleared so a pop-up shown again can begin a new fade-out later.
    m_closing = false;
    LabelAdet->setText(QStringLiteral("Bekleyen ( ") + QString::number(count) +
                       QStringLiteral(" ) adet Hatırlatmanız var !"));
    // Each call restarts from fully transparent, so a repeated ShowPopup fades in again.
    setOpacity(0);
    FadeInTimer.start();
    setEnabled(true);
    if (main) {
        const QRect g = main->frameGeometry();
        // Places the pop-up 23 px inside the right edge and 64 px below the top of the main
        // window's frame. Example: a frame at x 100 with width 1200 puts the left edge at 100 +
        // 1200 − 314 − 23 = 963.
        move(g.left() + g.width() - width() - 23, g.top() + 64);
    }
    show();
    raise();
    // Cancels a running close countdown. fadeIn starts it again once full opacity is reached.
    TimerClose.stop();
    // The main window keeps the keyboard after the first showing.
    if (m_firstActivation && main)
        QTimer::singleShot(0, main, [main] { main->activateWindow(); });
}

void Tfrm_HTBildirim::fadeIn() {
    // Steps of 20 from 0 give 20, 40 … 220. At 220 the next step would reach 240, which fails the
    // test, so the code falls through and sets FullOpacity exactly. That is 12 ticks, about 120
    // ms.
    if (m_opacity + Step < FullOpacity) {
        setOpacity(m_opacity + Step);
        return;
    }
    setOpacity(FullOpacity);
    FadeInTimer.stop();
    TimerClose.start();
}

void Tfrm_HTBildirim::StartFadeOut() {
    // Repeated triggers (timer, Escape, deactivation, ShowNow) begin the fade-out only once per
    // showing.
    if (m_closing)
        return;
    m_closing = true;
    // Disabled so the button and keys stop acting while the pop-up fades.
    setEnabled(false);
    TimerClose.stop();
    FadeInTimer.stop();
    FadeOutTimer.start();
}

void Tfrm_HTBildirim::fadeOut() {
    // Clamped at zero. From 240 in steps of 20 it reaches 0 on the twelfth tick, and the timer
    // stops and the window hides on that same tick.
    if (m_opacity > 0) {
        setOpacity(std::max(0, m_opacity - Step));
        if (m_opacity > 0)
            return;
    }
    FadeOutTimer.stop();
    hide();
}

void Tfrm_HTBildirim::deactivated() {
    // The first loss of activation starts the close countdown instead of a fade. The flag is only
    // ever cleared, so only one loss is skipped in the pop-up's lifetime.
    if (m_firstActivation) {
        m_firstActivation = false;
        TimerClose.start();
        return;
    }
    StartFadeOut();
}

void Tfrm_HTBildirim::ShowNow() {
    // Ignored once the fade-out has begun, so the pending list is not opened a second time from a
    // pop-up that is already going.
    if (m_closing)
        return;
    StartFadeOut();
    // The fade-out begins before the pending list opens.
    PendingList()->OpenPendingList(QStringLiteral("bildirim"));
}

void Tfrm_HTBildirim::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        StartFadeOut();
        return;
    }
    if (event->key() == Qt::Key_G && event->modifiers() == Qt::ControlModifier) {
        ShowNow();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_HTBildirim::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // After the event that took the activation away has finished.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow())
                deactivated();
        });
}

void Tfrm_HTBildirim::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath path;
    // Masks the window to a rectangle with 6.5 px rounded corners, rebuilt on each resize from the
    // current width and height.
    path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 6.5, 6.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Tfrm_HTBildirim::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    // The half-pixel offset puts the one-pixel pen on whole pixels inside the widget, with the
    // same corner radius as the mask.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 6.5, 6.5);
}
