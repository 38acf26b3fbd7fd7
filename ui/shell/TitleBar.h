#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;

namespace velor::widgets {
class ImageButton;
}

namespace velor::shell {

// The main window's own title bar: the program's name, the four menu buttons, the company
// label in the middle, notification and rating buttons, and the window buttons. Dragging it
// moves the window; a double click maximizes or restores it.
class TitleBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 50;

    explicit TitleBar(QWidget* parent);

    // The menu buttons, the company label and the notification and rating buttons belong to
    // the main panel; the sign-in panel shows only the name and the window buttons.
    void setMainPanelMode(bool on);
    // Shortened to the bar's width minus 500 pixels, centred 20 pixels left of the middle.
    void setCompanyText(const QString& text);
    QString companyText() const { return m_companyText; }
    void setNotificationCount(int count);
    void setMaximizedLook(bool maximized);

    velor::widgets::ImageButton* CompanyButton = nullptr; // "Firma Yönetimi"
    velor::widgets::ImageButton* ToolsButton = nullptr;   // "Araçlar"
    velor::widgets::ImageButton* HelpButton = nullptr;    // "Yardım"
    velor::widgets::ImageButton* ThemeButton = nullptr;   // "Tema Seçimi"
    velor::widgets::ImageButton* NotificationButton = nullptr;
    velor::widgets::ImageButton* RateButton = nullptr;
    velor::widgets::ImageButton* MinimizeButton = nullptr;
    velor::widgets::ImageButton* MaximizeButton = nullptr;
    velor::widgets::ImageButton* CloseButton = nullptr;
    QLabel* CompanyLabel = nullptr;

Q_SIGNALS:
    void companyLabelClicked();
    void maximizeToggled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCompanyLabel();

    QWidget* m_menuGroup = nullptr; // child
    QWidget* m_separator = nullptr; // child
    QString m_companyText;
    bool m_mainPanel = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_dragOffset;
};

} // namespace velor::shell
