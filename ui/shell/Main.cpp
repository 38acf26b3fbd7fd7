/*
 * Builds and runs the program's frameless main window. The constructor sets up the timers and
 * builds the title bar, sign-in panel and main panel; FormCreate then sets the locale and theme,
 * runs the start-up check and restores the saved bounds. The first show resets the sign-in panel
 * and reads the general settings, and the destructor saves the bounds unless start-up failed. Its
 * own mouse, move, resize and state events handle edge resizing, the maximized look and
 * NormalBounds. An application-wide event filter sends keys to the sign-in or main panel handlers
 * and the mouse back button to the current screen through screenCommand.
 */
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DimOverlay.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/shell/DialogWindows.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/SignInPanel.h"
#include "ui/shell/Theme.h"
#include "ui/shell/TitleBar.h"
#include "ui/shell/UpdateDownload.h"
#include "ui/shell/WebSite.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

// Set in the constructor; the destructor clears it only while it still points to that window.
Tfrm_Main* frm_Main = nullptr;

using velor::shell::ScreenCommand;

namespace {

// Serves both as the starting size and, through RestoreMainWindowBounds, as the size used for
// centring.
constexpr QSize DesignedSize(1280, 800);
// Width in pixels of the band along each edge where a left press starts a system resize. It is
// also the outer layout margin, so controls never cover that band.
constexpr int ResizeMargin = 4;

} // namespace

Tfrm_Main::Tfrm_Main(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    frm_Main = this;
    SetMessageOwner(this);
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Velor Hesap Takip"));
    setWindowIcon(velor::widgets::ProgramIcon());
    setMinimumSize(800, 560);
    setMouseTracking(true);
    resize(DesignedSize);

    // The idle timer repeats every 60 s. The information, reminder and shortcut timers fire once
    // after 2 s, 200 ms and 500 ms; FormShow starts the shortcut timer.
    IdleTimer.setInterval(60000);
    InformationTimer.setInterval(2000);
    InformationTimer.setSingleShot(true);
    ReminderTimer.setInterval(200);
    ReminderTimer.setSingleShot(true);
    ShortcutTimer.setInterval(500);
    ShortcutTimer.setSingleShot(true);
    connect(&IdleTimer, &QTimer::timeout, this, &Tfrm_Main::IdleCheck);
    connect(&InformationTimer, &QTimer::timeout, this, &Tfrm_Main::InformationCheck);
    connect(&ReminderTimer, &QTimer::timeout, this, &Tfrm_Main::ReminderCheck);
    connect(&ShortcutTimer, &QTimer::timeout, this, &Tfrm_Main::ShortcutCheck);

    // The controls are built before FormCreate, so the theme sheet and restored bounds apply to a
    // finished window.
    buildWindow();
    velor::shell::RegisterDialogWindows(this);
    FormCreate();
}

Tfrm_Main::~Tfrm_Main() {
    // The filter was installed on the application, which outlives this window, so it has to be
    // removed here.
    qApp->removeEventFilter(this);
    // After a failed start the bounds were never restored, and saving would overwrite the stored
    // ones with the unrestored geometry.
    if (!m_startupFailed)
        velor::shell::SaveMainWindowBounds(this, NormalBounds, velor::shell::StoredState(this),
                                           SettingsFolder);
    if (frm_Main == this)
        frm_Main = nullptr;
}

void Tfrm_Main::FormCreate() {
    // The window sees every key and the mouse's back button before its controls.
    qApp->installEventFilter(this);
    TrackEnterKey();

    // Dates "dd.mm.yyyy", times "hh:nn:ss", "." between thousands, "," before decimals.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    StorePackaged = IsStorePackaged();
    SettingsFolder = ::SettingsFolder();

    const velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
    const velor::shell::ThemeChoice theme = velor::shell::ReadThemeChoice(ini);
    // Passing false applies the theme read from the file without writing it back.
    ApplyTheme(theme.mode, theme.colour, false);

    const QString problem = StartupProblem();
    // On failure FormCreate returns before restoring the bounds and creating the overlay, so
    // Overlay stays null.
    if (!problem.isEmpty()) {
        m_startupFailed = true;
        ShowMsg(problem, QStringLiteral("Dikkat !"), this, 1);
        return;
    }

    const int state = velor::shell::RestoreMainWindowBounds(this, SettingsFolder);
    // NormalBounds is taken before maximizing, so the restored normal rectangle is the one saved
    // later.
    NormalBounds = geometry();
    if (state == velor::shell::MaximizedState)
        setWindowState(windowState() | Qt::WindowMaximized);

    Overlay = new velor::widgets::DimOverlay(this);
}

// The checks that end the program at start. The program's file name is not checked here:
// outside Windows the executable is "velor" and nobody renames it. The libraries are linked
// into the program, so there is no file beside it to miss.
QString Tfrm_Main::StartupProblem() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Only the primary screen's width is checked, against 800. Without a primary screen the check
    // passes.
    if (screen && screen->geometry().width() < 800)
        return QStringLiteral("Velor Hesap Takip Sistemi en az 800x600 çözünürlükte çalışır.");
    return {};
}

void Tfrm_Main::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(ResizeMargin, ResizeMargin, ResizeMargin, ResizeMargin);
    outer->setSpacing(0);

    TitleBar = new velor::shell::TitleBar(this);
    outer->addWidget(TitleBar);

    SignInPanel = new velor::shell::SignInPanel(this);
    // The sign-in panel and the main panel share the outer layout with the same stretch; only one
    // of them is visible at a time, and the main panel starts hidden.
    outer->addWidget(SignInPanel, 1);

    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* main = new QHBoxLayout(MainPanel);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    buildLeftColumn();
    main->addWidget(LeftColumn);
    CentreArea = new QWidget(MainPanel);
    CentreArea->setObjectName(QStringLiteral("CentreArea"));
    CentreArea->setAttribute(Qt::WA_StyledBackground);
    m_centreLayout = new QVBoxLayout(CentreArea);
    m_centreLayout->setContentsMargins(0, 0, 0, 0);
    main->addWidget(CentreArea, 1);
    // The loading picture is a child of the main panel but is not added to its layout.
    CentreLoading = new velor::widgets::LoadingPicture(MainPanel, 56);
    MainPanel->hide();
    outer->addWidget(MainPanel, 1);

    buildMenus();
    connectSignIn();

    connect(TitleBar->MinimizeButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(TitleBar->MaximizeButton, &QToolButton::clicked, this, &Tfrm_Main::toggleMaximized);
    connect(TitleBar, &velor::shell::TitleBar::maximizeToggled, this, &Tfrm_Main::toggleMaximized);
    connect(TitleBar->CloseButton, &QToolButton::clicked, this, &QWidget::close);
    connect(TitleBar, &velor::shell::TitleBar::companyLabelClicked, this,
            [this] { OpenWindow(ShellWindow::FirmaBilgi); });
    connect(TitleBar->NotificationButton, &QToolButton::clicked, this,
            [this] { OpenWindow(ShellWindow::Bildirimler); });
    connect(TitleBar->RateButton, &QToolButton::clicked, this,
            [this] { OpenWindow(ShellWindow::Degerlendir); });
}

void Tfrm_Main::applyShellSheet() {
    setStyleSheet(velor::shell::ShellStyleSheet(DarkLook, ThemeColor));
}

void Tfrm_Main::ApplyTheme(int mode, int colour, bool save) {
    // The dark flag comes back from the shell's ApplyTheme, which is given the time from now(), so
    // a test clock reaches it.
    DarkLook = velor::shell::ApplyTheme(mode, colour, now().time());
    // A mode outside 0-2, or an entry not yet built, checks no menu entry, but the mode is still
    // stored and applied.
    if (mode >= 0 && mode < int(ThemeModeActions.size()) && ThemeModeActions[mode])
        ThemeModeActions[mode]->setChecked(true);
    if (save) {
        velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
        velor::shell::SaveThemeChoice(ini, {mode, colour});
    }
    ThemeMode = mode;
    ThemeColor = colour;
    applyShellSheet();
    update();
}

void Tfrm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first show, so hiding and showing the window again does not reset
    // the sign-in panel.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_Main::FormShow() {
    SetLoginState(velor::shell::SignInPanel::Input);
    SignInPanel->show();
    MainPanel->hide();
    TitleBar->setMainPanelMode(false);
    SignInPanel->VersionLabel->setText(QStringLiteral("Sürüm : ") + ProgramVersion());
    updateCapsLock();
    // Migration runs before the general settings are read, so the read sees the migrated file.
    velor::core::MigrateSettings(SettingsFolder, velor::core::RoamingSettingsFolder());
    Settings = velor::shell::GeneralSettings::Read(
        velor::core::IniFile(velor::core::SettingsFileName(SettingsFolder)));
    fillRememberedAddresses();
    SignInPanel->PasswordEdit->clear();
    // Focus goes to the password when remembered addresses fill the combo, otherwise to the
    // address.
    if (SignInPanel->EmailCombo->count() > 0)
        SignInPanel->PasswordEdit->setFocus();
    else
        SignInPanel->EmailCombo->setFocus();
    ShortcutTimer.start();
    activateWindow();
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    // Closing from the sign-in panel needs no confirmation. From the main panel the close goes
    // ahead only when the answer is Evet.
    if (SignInPanel->isVisible()) {
        event->accept();
        return;
    }
    const int answer =
        ShowMsg(QStringLiteral("Velor Hesap Takip Sistemi şimdi kapatılacaktır. EMİN MİSİNİZ ?"),
                QStringLiteral("  Şimdi Kapatılsın mı ?"), this, 2);
    if (answer == Tfrm_Msg::Evet)
        event->accept();
    else
        event->ignore();
}

void Tfrm_Main::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        TitleBar->setMaximizedLook(maximized);
        // Maximized, the window has no edge to resize by.
        const int margin = maximized ? 0 : ResizeMargin;
        layout()->setContentsMargins(margin, margin, margin, margin);
        // Each maximize or restore closes the notification window through its registered closer.
        CloseWindow(ShellWindow::Bildirimler);
        update();
    }
}

void Tfrm_Main::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // NormalBounds follows the geometry only in normal state, so the moves made while maximizing
    // or minimizing do not overwrite it.
    if (velor::shell::StoredState(this) == velor::shell::NormalState)
        NormalBounds = geometry();
}

void Tfrm_Main::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (velor::shell::StoredState(this) == velor::shell::NormalState)
        NormalBounds = geometry();
    SignInPanel->recentre();
}

void Tfrm_Main::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The one-pixel border is drawn only in normal state. The rectangle is shrunk by one pixel so
    // its right and bottom lines stay inside the widget.
    if (velor::shell::StoredState(this) == velor::shell::NormalState) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// With width 1280 and margin 4, x from 0 to 3 is the left edge and x from 1276 to 1279 the right
// edge, so point 0,0 gives left and top. Any state other than normal gives no edges.
Qt::Edges Tfrm_Main::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (velor::shell::StoredState(this) != velor::shell::NormalState)
        return edges;
    if (pos.x() < ResizeMargin)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - ResizeMargin)
        edges |= Qt::RightEdge;
    if (pos.y() < ResizeMargin)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - ResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

void Tfrm_Main::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // The window system carries out the resize; the press still goes on to QWidget.
    if (event->button() == Qt::LeftButton && edges && windowHandle())
        windowHandle()->startSystemResize(edges);
    QWidget::mousePressEvent(event);
}

void Tfrm_Main::mouseMoveEvent(QMouseEvent* event) {
    // The constructor's setMouseTracking makes moves arrive with no button held, so the cursor
    // changes on hover.
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void Tfrm_Main::toggleMaximized() {
    if (isMaximized()) {
        showNormal();
    } else {
        // The current normal geometry is kept before maximizing, because the moves that follow are
        // not recorded outside normal state.
        NormalBounds = geometry();
        showMaximized();
    }
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Non-widgets, widgets in other windows, and every event while a modal widget is active pass
    // on untouched.
    if (widget->window() != this || QApplication::activeModalWidget())
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        // A key that no control takes travels up to the parents and passes here again; the
        // decisions below come out the same each time, so only a taken key stops it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (SignInPanel->isVisible()) {
            if (signInPanelKey(watched, key))
                return true;
        } else if (MainPanel->isVisible() && mainPanelKey(key)) {
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The back button acts only while this window is active, the main panel shows and nothing
        // is loading.
        if (mouse->button() == Qt::BackButton && isActiveWindow() && MainPanel->isVisible() &&
            !loadingShows())
            screenCommand(ScreenCommand::Back);
    }
    return QWidget::eventFilter(watched, event);
}

bool Tfrm_Main::loadingShows() const {
    // A loading picture on either panel blocks the main panel's keys and the back button.
    return CentreLoading->isVisible() || SignInPanel->Loading->isVisible();
}

bool Tfrm_Main::mainPanelKey(QKeyEvent* event) {
    if (loadingShows())
        return false;
    // Only Shift, Ctrl and Alt are kept, so other modifiers do not affect matching. Shift+F5
    // leaves Shift set, fails the no-modifier test and returns false, so the key goes on to the
    // controls.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_P:
            return screenCommand(ScreenCommand::PrintList);
        case Qt::Key_H:
            return screenCommand(ScreenCommand::Reminders);
        case Qt::Key_N:
            return screenCommand(ScreenCommand::Notes);
        default:
            return false;
        }
    }
    if (mods != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F1:
        // F1 and F2 always count as taken. The other keys count as taken only when the current
        // screen handles the command.
        velor::os::OpenInBrowser(velor::shell::HelpPageUrl());
        return true;
    case Qt::Key_F2:
        OpenWindow(ShellWindow::FirmaYonetimi);
        return true;
    case Qt::Key_F3:
        return screenCommand(ScreenCommand::QuickSearch);
    case Qt::Key_F5:
        return screenCommand(ScreenCommand::Refresh);
    case Qt::Key_F9:
        return screenCommand(ScreenCommand::NewMovementF9);
    case Qt::Key_F10:
        return screenCommand(ScreenCommand::NewMovementF10);
    case Qt::Key_F11:
        return screenCommand(ScreenCommand::NewMovementF11);
    case Qt::Key_F12:
        return screenCommand(ScreenCommand::NewMovementF12);
    default:
        return false;
    }
}

bool Tfrm_Main::screenCommand(ScreenCommand command) {
    // The command goes only to the current screen, and only if it is a visible ShellScreen.
    // Otherwise the result is false and the key travels on.
    QWidget* frame = Screen(m_currentScreen);
    auto* screen = dynamic_cast<velor::shell::ShellScreen*>(frame);
    return screen && frame->isVisible() && screen->HandleScreenCommand(command);
}

void Tfrm_Main::terminate(int code) {
    // A test-set terminate replaces the exit. Otherwise the window hides and the event loop ends
    // with the code.
    if (m_terminate) {
        m_terminate(code);
        return;
    }
    hide();
    QCoreApplication::exit(code);
}
