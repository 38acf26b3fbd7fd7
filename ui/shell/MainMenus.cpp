// The main window's left column, title-bar menus and the windows they open.

#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/PopupMenu.h"
#include "ui/shell/Main.h"
#include "ui/shell/TitleBar.h"
#include "ui/shell/UserPass.h"
#include "ui/shell/WebSite.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes the uniform 92 by 66 column button, with text under a 26-pixel icon. NoFocus keeps
// keyboard focus in the screens when the button is clicked.
QToolButton* columnButton(const QString& caption, const QString& picture, const QString& hint,
                          QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(velor::widgets::Picture(picture));
    button->setIconSize(QSize(26, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(92, 66);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    velor::widgets::SetHint(button, hint);
    return button;
}

} // namespace

// The column is fixed at 108 pixels, which is the 92-pixel buttons plus 8-pixel margins on each
// side.
void Tfrm_Main::buildLeftColumn() {
    LeftColumn = new QWidget(MainPanel);
    LeftColumn->setObjectName(QStringLiteral("LeftColumn"));
    LeftColumn->setAttribute(Qt::WA_StyledBackground);
    LeftColumn->setFixedWidth(108);
    auto* column = new QVBoxLayout(LeftColumn);
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(6);

    LogoButton = new QToolButton(LeftColumn);
    LogoButton->setObjectName(QStringLiteral("LogoButton"));
    LogoButton->setIcon(velor::widgets::ProgramIcon());
    LogoButton->setIconSize(QSize(40, 40));
    LogoButton->setFixedSize(92, 56);
    LogoButton->setCursor(Qt::PointingHandCursor);
    LogoButton->setFocusPolicy(Qt::NoFocus);
    velor::widgets::SetHint(LogoButton, QStringLiteral("Velor Web Sitesi"));
    // The logo opens the web site in the browser rather than a window of the program.
    connect(LogoButton, &QToolButton::clicked, this,
            [] { velor::os::OpenInBrowser(velor::shell::WebSiteUrl()); });
    column->addWidget(LogoButton, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    struct Nav {
        const char* caption;
        const char* picture;
        const char* hint;
        const char* name;
    };
    // The order must match ScreenNames in MainCompany.cpp, because element i drives screen i+1.
    static const Nav navs[ScreenCount] = {
        {"Cari", "cari", "Cari Hesaplar", "CariButton"},
        {"Kasa", "kasa", "Kasa Hesapları", "KasaButton"},
        {"Banka", "banka", "Banka Hesapları", "BankaButton"},
        {"Hatırlatmalar", "hatirlatma", "Hatırlatmalar", "HatirlatmaButton"},
        {"Raporlar", "rapor", "Raporlar", "RaporButton"},
    };
    for (int i = 0; i < ScreenCount; ++i) {
        QToolButton* button =
            columnButton(QString::fromUtf8(navs[i].caption), QString::fromUtf8(navs[i].picture),
                         QString::fromUtf8(navs[i].hint), LeftColumn);
        button->setObjectName(QString::fromUtf8(navs[i].name));
        button->setCheckable(true);
        // Auto-exclusive buttons with the same parent uncheck each other. The help and close
        // buttons share that parent but are not checkable, so they are left out.
        button->setAutoExclusive(true);
        // The index is zero-based, while screens are numbered from 1.
        connect(button, &QToolButton::clicked, this, [this, i] { ShowScreen(i + 1, true); });
        ScreenButtons[std::size_t(i)] = button;
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    YardimButton = columnButton(QStringLiteral("Yardım"), QStringLiteral("yardim"),
                                QStringLiteral("Yardım ( F1 )"), LeftColumn);
    YardimButton->setObjectName(QStringLiteral("YardimButton"));
    connect(YardimButton, &QToolButton::clicked, this,
            [] { velor::os::OpenInBrowser(velor::shell::HelpPageUrl()); });
    KapatButton = columnButton(QStringLiteral("Kapat"), QStringLiteral("kapat"),
                               QStringLiteral("Oturumu Kapat"), LeftColumn);
    KapatButton->setObjectName(QStringLiteral("LeftKapatButton"));
    // The session ends only when the user answers Evet to the question.
    connect(KapatButton, &QToolButton::clicked, this, [this] {
        if (ShowMsg(QStringLiteral("Oturum Şimdi Kapatılacaktır. EMİN MİSİNİZ ?"),
                    QStringLiteral("Kapat"), this, 2) == Tfrm_Msg::Evet)
            SignOut();
    });
    column->addWidget(YardimButton, 0, Qt::AlignHCenter);
    column->addWidget(KapatButton, 0, Qt::AlignHCenter);
}

void Tfrm_Main::buildMenus() {
    // Adds a plain menu entry, with an icon only when a picture name is given.
    auto entry = [this](QMenu* menu, const QString& text, const QString& picture = {}) {
        QAction* action = menu->addAction(text);
        if (!picture.isEmpty())
            action->setIcon(velor::widgets::Picture(picture));
        return action;
    };
    // Entries whose windows come from later parts stay disabled until an opener arrives.
    auto windowEntry = [this, entry](QMenu* menu, const QString& text, ShellWindow window,
                                     const QString& picture = {}) {
        QAction* action = entry(menu, text, picture);
        action->setEnabled(m_openers.count(window) > 0);
        connect(action, &QAction::triggered, this, [this, window] { OpenWindow(window); });
        m_windowActions[window].append(action);
        return action;
    };

    // The menus are parented to the title bar, so they are destroyed with it.
    CompanyMenu = new QMenu(TitleBar);
    CompanyMenu->setObjectName(QStringLiteral("CompanyMenu"));
    // The group belongs to the main window, not the menu, so it outlives the company entries that
    // RebuildCompanyMenu deletes.
    m_companyGroup = new QActionGroup(this);
    m_companyGroup->setExclusive(true);
    // CompanyMenuTop is the anchor for the company entries that RebuildCompanyMenu inserts above
    // it.
    CompanyMenuTop = windowEntry(CompanyMenu, QStringLiteral("Firma Yönetimi"),
                                 ShellWindow::FirmaYonetimi, QStringLiteral("company"));
    CompanyMenu->addSeparator();
    windowEntry(CompanyMenu, QStringLiteral("Yıl Sonu Devir İşlemleri"), ShellWindow::YilSonuDevir);
    CompanyMenu->addSeparator();
    windowEntry(CompanyMenu, QStringLiteral("Veri Aktarım Sihirbazı"), ShellWindow::VeriAktarim);
    CompanyMenu->addSeparator();
    QAction* signOut = entry(CompanyMenu, QStringLiteral("Oturumu Kapat"), QStringLiteral("kapat"));
    connect(signOut, &QAction::triggered, this, &Tfrm_Main::SignOut);

    ToolsMenu = new QMenu(TitleBar);
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    QAction* account = entry(ToolsMenu, QStringLiteral("Hesap Yönetimi"));
    connect(account, &QAction::triggered, this,
            [] { velor::os::OpenInBrowser(velor::shell::AccountPageUrl()); });
    ToolsMenu->addSeparator();
    windowEntry(ToolsMenu, QStringLiteral("Kategori Tanımları"), ShellWindow::Kategori);
    ToolsMenu->addSeparator();
    QAction* password = entry(ToolsMenu, QStringLiteral("Şifremi Değiştir"));
    connect(password, &QAction::triggered, this, &Tfrm_Main::openPasswordWindow);
    ToolsMenu->addSeparator();
    windowEntry(ToolsMenu, QStringLiteral("E-Posta Ayarları"), ShellWindow::EPostaAyarlari,
                QStringLiteral("mail"));
    ToolsMenu->addSeparator();
    windowEntry(ToolsMenu, QStringLiteral("Tema Ayarları"), ShellWindow::TemaAyarlari,
                QStringLiteral("theme"));
    ToolsMenu->addSeparator();
    windowEntry(ToolsMenu, QStringLiteral("Genel Ayarlar"), ShellWindow::GenelAyarlar,
                QStringLiteral("tools"));

    HelpMenu = new QMenu(TitleBar);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    QAction* help = entry(HelpMenu, QStringLiteral("Yardım"), QStringLiteral("yardim"));
    connect(help, &QAction::triggered, this,
            [] { velor::os::OpenInBrowser(velor::shell::HelpPageUrl()); });
    HelpMenu->addSeparator();
    windowEntry(HelpMenu, QStringLiteral("Yenilikler"), ShellWindow::Yenilikler,
                QStringLiteral("new"));
    HelpMenu->addSeparator();
    windowEntry(HelpMenu, QStringLiteral("Hakkında"), ShellWindow::Hakkinda);
    HelpMenu->addSeparator();
    QAction* site = entry(HelpMenu, velor::shell::WebSiteText());
    connect(site, &QAction::triggered, this,
            [] { velor::os::OpenInBrowser(velor::shell::WebSiteUrl()); });
    HelpMenu->addSeparator();
    // NewsAction and the rating entries are kept so InformationCheck and updateRateButton can
    // change them.
    NewsAction = windowEntry(HelpMenu, QStringLiteral("Velor Haberler"), ShellWindow::Haberler);
    RateSeparator = HelpMenu->addSeparator();
    RateAction = windowEntry(HelpMenu, QStringLiteral("Uygulamayı Değerlendir"),
                             ShellWindow::Degerlendir, QStringLiteral("star"));
    // The rating entries start hidden. updateRateButton shows them once a rating ID exists.
    RateSeparator->setVisible(false);
    RateAction->setVisible(false);

    ThemeMenu = new QMenu(TitleBar);
    ThemeMenu->setObjectName(QStringLiteral("ThemeMenu"));
    // The group makes the three theme modes mutually exclusive. Mode values 0 to 2 follow the
    // order of modeTexts.
    auto* modes = new QActionGroup(ThemeMenu);
    modes->setExclusive(true);
    static const char* modeTexts[] = {"Otomatik", "Açık Tema", "Koyu Tema"};
    for (int mode = 0; mode < 3; ++mode) {
        QAction* action = entry(ThemeMenu, QString::fromUtf8(modeTexts[mode]));
        action->setCheckable(true);
        // The check is set from ThemeMode at build time only.
        action->setChecked(mode == ThemeMode);
        modes->addAction(action);
        // Choosing the checked entry again changes nothing.
        connect(action, &QAction::triggered, this, [this, mode] {
            if (mode != ThemeMode)
                ApplyTheme(mode, ThemeColor, true);
        });
        // ThemeModeActions holds the three mode entries, indexed by mode.
        ThemeModeActions[std::size_t(mode)] = action;
    }
    ThemeMenu->addSeparator();
    windowEntry(ThemeMenu, QStringLiteral("Tema Ayarları"), ShellWindow::TemaAyarlari,
                QStringLiteral("theme"));

    connect(TitleBar->CompanyButton, &QToolButton::clicked, this,
            [this] { showMenu(CompanyMenu, TitleBar->CompanyButton); });
    connect(TitleBar->ToolsButton, &QToolButton::clicked, this,
            [this] { showMenu(ToolsMenu, TitleBar->ToolsButton); });
    connect(TitleBar->HelpButton, &QToolButton::clicked, this,
            [this] { showMenu(HelpMenu, TitleBar->HelpButton); });
    connect(TitleBar->ThemeButton, &QToolButton::clicked, this, [this] {
        // The Bildirimler window is closed before the theme menu opens, unlike the other title-bar
        // buttons.
        CloseWindow(ShellWindow::Bildirimler);
        showMenu(ThemeMenu, TitleBar->ThemeButton);
    });
}

void Tfrm_Main::showMenu(QMenu* menu, QToolButton* button) {
    // The company and tools menus are refused while the loading picture shows. The help and theme
    // menus stay available.
    if ((menu == CompanyMenu || menu == ToolsMenu) && loadingShows())
        return;
    velor::widgets::ShowMenuBelow(menu, button, 2);
}

void Tfrm_Main::SetWindowOpener(ShellWindow window, std::function<void()> opener,
                                std::function<void()> closer) {
    // An empty opener removes the window, and an empty closer removes its closer. Either way the
    // window's menu entries follow at once.
    const bool available = static_cast<bool>(opener);
    if (available)
        m_openers[window] = std::move(opener);
    else
        m_openers.erase(window);
    if (closer)
        m_closers[window] = std::move(closer);
    else
        m_closers.erase(window);
    // Haberler entries also require a news ID, and DM is tested first because an opener may be
    // registered before it exists.
    for (QAction* action : m_windowActions[window])
        action->setEnabled(available &&
                           (window != ShellWindow::Haberler || (DM && DM->NewsId > 0)));
}

bool Tfrm_Main::OpenWindow(ShellWindow window) {
    const auto it = m_openers.find(window);
    // Returns false with no effect when no opener is registered, so callers may try windows that
    // are not available.
    if (it == m_openers.end())
        return false;
    it->second();
    return true;
}

void Tfrm_Main::CloseWindow(ShellWindow window) {
    const auto it = m_closers.find(window);
    // Closing a window with no registered closer does nothing.
    if (it != m_closers.end())
        it->second();
}

void Tfrm_Main::openPasswordWindow() {
    // The dialog is made once and kept. The QPointer rebuilds it if it has been deleted, and exec
    // makes it modal.
    if (!m_userPass)
        m_userPass = new Tfrm_UserPass(this); // owned by the main window
    static_cast<Tfrm_UserPass*>(m_userPass.data())->exec();
}

void Tfrm_Main::updateRateButton() {
    // A RateId above 0 shows the help-menu entry. The title-bar button also needs an unrated ID
    // and an opener. For example, RateId 3 with UserRateId 3 shows the entry but hides the button.
    const bool rating = DM->RateId > 0;
    RateSeparator->setVisible(rating);
    RateAction->setVisible(rating);
    TitleBar->RateButton->setVisible(rating && DM->RateId != DM->UserRateId &&
                                     m_openers.count(ShellWindow::Degerlendir) > 0);
}
