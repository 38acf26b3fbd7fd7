#pragma once

#include <QTimer>
#include <QWidget>

namespace velor::widgets {

// The dimming over the main window while a modal window is open: a black child covering the
// whole window that fades in when the window becomes blocked by a modal window and fades out
// when it is released, after which the main window takes the focus again.
class DimOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxOpacity = 39; // of 255
    static constexpr int OpacityStep = 3;
    static constexpr int StepMs = 5;
    static constexpr int CornerRadius = 22; // while the main window is in normal state

    explicit DimOverlay(QWidget* mainWindow);

    void fadeIn();
    // Also used by sign-out, which removes the dimming without a modal window ending.
    void fadeOut();
    int opacity() const { return m_opacity; }
    bool isFading() const { return m_timer.isActive(); }

Q_SIGNALS:
    void fadedOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepFade();

    QTimer m_timer;
    int m_opacity = 0;
    int m_direction = 0; // +1 fading in, -1 fading out
};

} // namespace velor::widgets
