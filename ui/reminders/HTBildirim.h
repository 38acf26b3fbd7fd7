#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace velor::widgets {
class Button;
}

// The pop-up at the top right of the main window telling how many reminders are pending. It
// fades in, stays five seconds and fades out once; the loss of activation that follows its very
// first showing is ignored (the main window keeps the focus), every later one fades it out.
class Tfrm_HTBildirim final : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_HTBildirim(QWidget* parent);

    static constexpr int FullOpacity = 240;
    static constexpr int Step = 20;

    // Shows (or shows again) the pop-up with the count over `main`.
    void ShowPopup(int count, QWidget* main);
    // Begins the fade-out unless it has begun.
    void StartFadeOut();
    // "Şimdi Göster": the pending reminders.
    void ShowNow();

    int opacity() const { return m_opacity; }
    bool closing() const { return m_closing; }

    QLabel* Image1 = nullptr;
    QLabel* LabelAdet = nullptr;
    velor::widgets::Button* Button1 = nullptr; // Şimdi Göster
    QTimer FadeInTimer;
    QTimer TimerClose;
    QTimer FadeOutTimer;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOpacity(int opacity);
    void fadeIn();
    void fadeOut();
    void deactivated();

    QPointer<QWidget> m_main;
    int m_opacity = 0;
    bool m_closing = false;
    bool m_firstActivation = true;
};

// The pop-up, made on first use; null before.
Tfrm_HTBildirim* NotificationPopup(bool make = true);
