#pragma once

#include "ui/shell/GeneralSettings.h"
#include "ui/shell/ShellScreen.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace velor::widgets {
class DimOverlay;
class LoadingPicture;
} // namespace velor::widgets

namespace velor::shell {
class SignInPanel;
class TitleBar;
class UpdateDownload;
} // namespace velor::shell

// The windows the main window's menus, keys and timers open. They belong to later parts of
// the program, which register an opener for each (SetWindowOpener); until then their menu
// entries stay disabled and the timers pass them by.
enum class ShellWindow {
    FirmaYonetimi,  // company management
    FirmaBilgi,     // company information (the company label)
    YilSonuDevir,   // year-end carry-over
    VeriAktarim,    // data-transfer wizard
    Kategori,       // categories
    EPostaAyarlari, // e-mail settings
    TemaAyarlari,   // theme settings
    GenelAyarlar,   // general settings
    Yenilikler,     // what's new
    Hakkinda,       // about
    Haberler,       // news
    Degerlendir,    // rating
    Bildirimler,    // reminder notifications
};

// The program's only top-level window: the sign-in panel with the company choice, and once a
// company is loaded the main panel (left column, title bar menus, one of five list screens).
// It owns the program-wide timers, the update download and the dimming behind modal windows.
class Tfrm_Main final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ScreenCount = 5; // Cari, Kasa, Banka, Hatırlatmalar, Raporlar

    explicit Tfrm_Main(QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // A start-up check failed and its message has been shown: the program must end.
    bool startupFailed() const { return m_startupFailed; }

    // ---- chosen company ----
    int CompanyID = 0;
    int CompanyPeriod = 0;
    QString CompanyCurrency;
    QString CompanyTitle;
    QString CompanyContact;
    int CompanyCarriedOver = 0;

    QString SettingsFolder;
    bool StorePackaged = false;
    int NotificationCount = 0;
    QRect NormalBounds;
    velor::shell::GeneralSettings Settings;
    int ThemeMode = 0;
    int ThemeColor = 0;
    bool DarkLook = false;

    // ---- operations ----
    bool OpenCompany(int companyId);
    void ShowScreen(int n, bool focus);
    void SignOut();
    void SetLoginState(int state);
    void UpdateNotificationCount();
    void ApplyTheme(int mode, int colour, bool save);
    // For a carried-over company: shows the refusal over `owner` and returns true.
    bool RefuseCarriedOver(QWidget* owner);
    // The company entries again from T_Firma, the opened company's checked.
    void RebuildCompanyMenu();
    // The title bar's company label (and the task bar's title) from CompanyTitle.
    void updateCompanyLabel();
    // Ends the program after a fatal message has been shown.
    void EndProgram(int code) { terminate(code); }

    // The frame of screen 1-5, null while not created.
    QWidget* Screen(int n) const;
    // Screens come from their own parts of the program: a factory makes the frame of screen
    // n as a child of the centre area. Without one the screen is an empty frame named after it.
    using ScreenFactory = std::function<QWidget*(QWidget* centreArea)>;
    static void SetScreenFactory(int n, ScreenFactory factory);
    // Screen n is a Page made with the main window's general settings and settings folder
    // (defaults when there is no main window).
    template <class Page> static void SetPage(int n) {
        SetPageFactory(n,
                       [](QWidget* centre, const velor::shell::GeneralSettings& settings,
                          const QString& folder) -> QWidget* {
                           return new Page(centre, settings, folder); // owned by the centre area
                       });
    }
    // `closer` closes the window when the main window needs it gone (the notification popup
    // when the window is maximized or restored, or the theme menu opens).
    void SetWindowOpener(ShellWindow window, std::function<void()> opener,
                         std::function<void()> closer = {});
    bool OpenWindow(ShellWindow window);
    void CloseWindow(ShellWindow window);

    // ---- the steps of the sign-in panel ----
    void OnaylaClick();
    void SecClick();
    void GeriClick();
    // The timers' actions.
    void IdleCheck();
    void InformationCheck();
    void ReminderCheck();
    void ShortcutCheck();

    // ---- controls ----
    velor::shell::TitleBar* TitleBar = nullptr;
    velor::shell::SignInPanel* SignInPanel = nullptr;
    QWidget* MainPanel = nullptr;
    QWidget* LeftColumn = nullptr;
    QWidget* CentreArea = nullptr;
    velor::widgets::LoadingPicture* CentreLoading = nullptr;
    std::array<QToolButton*, ScreenCount> ScreenButtons{};
    QToolButton* LogoButton = nullptr;
    QToolButton* YardimButton = nullptr;
    QToolButton* KapatButton = nullptr;
    velor::widgets::DimOverlay* Overlay = nullptr;

    QMenu* CompanyMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* ThemeMenu = nullptr;
    QAction* CompanyMenuTop = nullptr; // first fixed entry: company entries go above it
    QAction* NewsAction = nullptr;
    QAction* RateSeparator = nullptr;
    QAction* RateAction = nullptr;
    std::array<QAction*, 3> ThemeModeActions{};

    QTimer IdleTimer;
    QTimer InformationTimer;
    QTimer ReminderTimer;
    QTimer ShortcutTimer;

    // ---- seams for tests ----
    // The clock the idle sign-out reads.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // How the program ends after a fatal message (by default: leave every event loop).
    void setTerminate(std::function<void(int)> terminate) { m_terminate = std::move(terminate); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using PageFactory = std::function<QWidget*(
        QWidget* centreArea, const velor::shell::GeneralSettings&, const QString& folder)>;
    static void SetPageFactory(int n, PageFactory factory);

    // Creation.
    void FormCreate();
    void FormShow();
    QString StartupProblem() const;
    void buildWindow();
    void buildLeftColumn();
    void buildMenus();
    void connectSignIn();
    void applyShellSheet();

    // Sign-in panel.
    void fillRememberedAddresses();
    void rememberAddress(const QString& email);
    void updateCapsLock();
    bool offerUpdate();
    void startUpdateDownload(const QString& url);
    void fillCompanyList();
    void showVerificationWindow();
    void openSelectedCompany();

    // Main panel.
    QWidget* CreateScreen(int n);
    void freeScreens();
    bool loadCompanyLists();
    void copyCompanyFields();
    void setMainPanelBusy(bool busy);
    void showMainPanel();
    bool mainPanelKey(QKeyEvent* event);
    bool signInPanelKey(QObject* watched, QKeyEvent* event);
    bool screenCommand(velor::shell::ScreenCommand command);
    bool loadingShows() const;
    void showMenu(QMenu* menu, QToolButton* button);
    void toggleMaximized();
    void closeSecondaryWindows();
    void openPasswordWindow();
    void updateRateButton();

    Qt::Edges edgesAt(const QPoint& pos) const;
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }
    void terminate(int code);

    QVBoxLayout* m_centreLayout = nullptr;
    std::array<QPointer<QWidget>, ScreenCount> m_screens;
    std::map<ShellWindow, std::function<void()>> m_openers;
    std::map<ShellWindow, std::function<void()>> m_closers;
    std::map<ShellWindow, QList<QAction*>> m_windowActions;
    QList<QAction*> m_companyEntries;       // the company entries and their separators
    QActionGroup* m_companyGroup = nullptr; // child
    QStringList m_offeredAddresses;
    int m_signInResult = 0;
    int m_currentScreen = 1;
    bool m_startupFailed = false;
    bool m_shown = false;
    std::unique_ptr<velor::shell::UpdateDownload> m_download;
    QPointer<QWidget> m_userPass;
    QPointer<QWidget> m_verification;
    QPointer<QWidget> m_shortcut;
    std::function<QDateTime()> m_now;
    std::function<void(int)> m_terminate;
};

// The program's main window; null before it is created and after it is destroyed.
extern Tfrm_Main* frm_Main;
