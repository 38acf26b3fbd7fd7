/*
 * Builds the main window's title bar as one row: the icon and name, a group of menu buttons, a
 * stretch, hidden notification and rating buttons, a separator and the three window buttons. The
 * company label sits outside the layout and is placed by hand over the middle of the bar.
 * setMainPanelMode shows or hides the main-panel parts, and every resize or text change fits the
 * label again and centres it. A left-button drag moves the window, through the window system's own
 * move where it is offered and otherwise by following the cursor. A double click only emits
 * maximizeToggled, leaving the state change to the connected code.
 */
#include "ui/shell/TitleBar.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace velor::shell {

namespace {

// A 20-pixel icon in a 38×36 box. NoFocus keeps a click from taking keyboard focus. The object
// name is set only when given, so id rules such as #WinClose in the sheet can match.
velor::widgets::ImageButton* barButton(const QString& picture, const QString& hint, QWidget* parent,
                                       const QString& name = {}) {
    auto* button = new velor::widgets::ImageButton(picture, hint, parent);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(38, 36);
    button->setFocusPolicy(Qt::NoFocus);
    if (!name.isEmpty())
        button->setObjectName(name);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TitleBar"));
    // A plain QWidget subclass paints a style-sheet background only with this attribute, so the
    // #TitleBar rule depends on it.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(Height);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 8, 0);
    layout->setSpacing(4);

    auto* icon = new QLabel(this);
    icon->setPixmap(velor::widgets::ProgramIcon().pixmap(22, 22));
    // A press on the icon or the name goes through to the bar, so it still starts a drag or a
    // double click.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* name = new QLabel(QStringLiteral("Velor Hesap Takip"), this);
    name->setObjectName(QStringLiteral("ProgramName"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    layout->addSpacing(4);
    layout->addWidget(name);
    layout->addSpacing(18);

    // One container, so a single setVisible shows or hides all four menu buttons.
    m_menuGroup = new QWidget(this);
    auto* menus = new QHBoxLayout(m_menuGroup);
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setSpacing(2);
    CompanyButton = barButton(QStringLiteral("company"), QStringLiteral("Firma Yönetimi"),
                              m_menuGroup, QStringLiteral("CompanyMenuButton"));
    ToolsButton = barButton(QStringLiteral("tools"), QStringLiteral("Araçlar"), m_menuGroup,
                            QStringLiteral("ToolsMenuButton"));
    HelpButton = barButton(QStringLiteral("yardim"), QStringLiteral("Yardım"), m_menuGroup,
                           QStringLiteral("HelpMenuButton"));
    ThemeButton = barButton(QStringLiteral("theme"), QStringLiteral("Tema Seçimi"), m_menuGroup,
                            QStringLiteral("ThemeMenuButton"));
    for (auto* b : {CompanyButton, ToolsButton, HelpButton, ThemeButton})
        menus->addWidget(b);
    layout->addWidget(m_menuGroup);
    layout->addStretch(1);

    NotificationButton = barButton(QStringLiteral("bell"), QStringLiteral("Bildirimler"), this,
                                   QStringLiteral("NotificationButton"));
    // The count from setNotificationCount appears beside the bell, which needs the wider fixed
    // width of 58.
    NotificationButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NotificationButton->setFixedWidth(58);
    // Both buttons start hidden, and setMainPanelMode only ever hides them; showing them is left
    // to callers.
    NotificationButton->hide();
    RateButton = barButton(QStringLiteral("star"), QStringLiteral("Uygulamayı Değerlendir"), this,
                           QStringLiteral("RateButton"));
    RateButton->hide();
    layout->addWidget(NotificationButton);
    layout->addWidget(RateButton);

    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("TitleSeparator"));
    m_separator->setAttribute(Qt::WA_StyledBackground);
    m_separator->setFixedSize(1, 24);
    layout->addSpacing(6);
    layout->addWidget(m_separator);
    layout->addSpacing(6);

    MinimizeButton =
        barButton(QStringLiteral("win-minimize"), QStringLiteral("Simge Durumuna Küçült"), this,
                  QStringLiteral("WinMinimize"));
    MaximizeButton = barButton(QStringLiteral("win-maximize"), QStringLiteral("Ekranı Kapla"), this,
                               QStringLiteral("WinMaximize"));
    CloseButton = barButton(QStringLiteral("win-close"), QStringLiteral("Kapat"), this,
                            QStringLiteral("WinClose"));
    // The factory sizes are replaced here: 14-pixel icons in 44×34 boxes.
    for (auto* b : {MinimizeButton, MaximizeButton, CloseButton}) {
        b->setIconSize(QSize(14, 14));
        b->setFixedSize(44, 34);
        layout->addWidget(b);
    }

    // Not added to the layout: placeCompanyLabel positions it by hand, so it stays centred
    // whatever widths the left and right groups take. Clicks arrive through the event filter.
    CompanyLabel = new QLabel(this);
    CompanyLabel->setObjectName(QStringLiteral("CompanyLabel"));
    CompanyLabel->setCursor(Qt::PointingHandCursor);
    CompanyLabel->setToolTip(QStringLiteral("Firma Bilgileri"));
    CompanyLabel->installEventFilter(this);

    // Starts in sign-in mode, which also places the empty label for the first time.
    setMainPanelMode(false);
}

void TitleBar::setMainPanelMode(bool on) {
    m_mainPanel = on;
    m_menuGroup->setVisible(on);
    CompanyLabel->setVisible(on);
    // Leaving the main panel hides notification and rating; entering it does not show them again.
    if (!on) {
        NotificationButton->hide();
        RateButton->hide();
    }
    placeCompanyLabel();
}

void TitleBar::setCompanyText(const QString& text) {
    m_companyText = text;
    placeCompanyLabel();
}

void TitleBar::setNotificationCount(int count) {
    // Only the text changes; a count of 0 still shows "0".
    NotificationButton->setText(QString::number(count));
}

void TitleBar::setMaximizedLook(bool maximized) {
    // Picture and hint are swapped to match the state. Nothing here tracks the window, so the
    // caller must call this on each change.
    MaximizeButton->setPicture(maximized ? QStringLiteral("win-restore")
                                         : QStringLiteral("win-maximize"));
    velor::widgets::SetHint(MaximizeButton, maximized ? QStringLiteral("Önceki Boyut")
                                                      : QStringLiteral("Ekranı Kapla"));
}

void TitleBar::placeCompanyLabel() {
    // The text budget is the bar's width less 500: a 1200-pixel bar leaves 700, and a bar narrower
    // than 500 leaves 0.
    const int maxWidth = qMax(0, width() - 500);
    CompanyLabel->setText(FitText(m_companyText, CompanyLabel, maxWidth));
    CompanyLabel->adjustSize();
    // With a 1200-pixel bar and a 200-pixel label, middle is 580 and the label's left edge is 480.
    // Vertically it is centred in the bar.
    const int middle = width() / 2 - 20;
    CompanyLabel->move(middle - CompanyLabel->width() / 2, (height() - CompanyLabel->height()) / 2);
    // Keeps the hand-placed label above any layout children it overlaps.
    CompanyLabel->raise();
}

void TitleBar::resizeEvent(QResizeEvent* event) {
    // The base is called first so that width() already holds the new size.
    QWidget::resizeEvent(event);
    placeCompanyLabel();
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The move starts once the mouse moves: a move started on the press would swallow the
    // second click of a double-click, which maximizes.
    m_pressed = !(window()->windowState() & Qt::WindowMaximized);
    // Global coordinates are used because the window itself moves. The offset keeps the grab point
    // fixed: a press at (300,20) with the frame at (100,0) gives (200,20).
    m_pressPos = event->globalPosition().toPoint();
    m_dragOffset = m_pressPos - window()->frameGeometry().topLeft();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    // Uses the Manhattan distance against the platform's drag threshold. Clearing m_pressed makes
    // this test run once per press.
    if (m_pressed && !m_dragging &&
        (at - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        // The window manager moves the window where it offers that; else the bar follows.
        QWidget* win = window();
        // When the system move starts, the window system carries the drag, and m_dragging stays
        // false so the moves below do nothing.
        if (win->windowHandle() && win->windowHandle()->startSystemMove())
            return;
        m_dragging = true;
    }
    if (m_dragging)
        window()->move(at - m_dragOffset);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    // Both flags are cleared so the next press starts from rest.
    m_pressed = false;
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the signal is emitted; the base handler is not called.
    if (event->button() == Qt::LeftButton)
        Q_EMIT maximizeToggled();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    // A left-button release on the label counts as a click; the event is consumed so the label
    // does not handle it further.
    if (watched == CompanyLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT companyLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velor::shell
