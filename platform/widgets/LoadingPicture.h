#pragma once

#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

namespace velor::widgets {

// The turning "please wait" picture of the current look. It shows centred over its parent
// (optionally shifted up or down), keeps centred when the parent is resized, and turns only
// while visible.
class LoadingPicture final : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPicture(QWidget* parent, int size = 48);

    // Shows over the middle of the parent, `dy` pixels lower (negative: higher).
    void showCentered(int dy = 0);
    int step() const { return m_step; }

    static constexpr int Steps = 12; // the picture has twelve spokes
    static constexpr int StepMs = 80;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCentered();
    void loadPicture();

    QSvgRenderer m_svg;
    QTimer m_timer;
    int m_step = 0;
    int m_dy = 0;
};

} // namespace velor::widgets
