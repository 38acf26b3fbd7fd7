// The main panel: opening a company, the company menu, the five screens, sign-out and the
// timers.

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/os/DesktopShortcut.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DimOverlay.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/ShellDialog.h"
#include "ui/shell/CompanyTexts.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"
#include "ui/shell/Shortcut.h"
#include "ui/shell/SignInPanel.h"
#include "ui/shell/TitleBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace Firma = velor::data::fld::Firma;

namespace {

// A function-local static is built on its first call, so the table exists whenever
// SetScreenFactory or CreateScreen first reaches it. It holds one slot per screen, where slot n-1
// serves screen n, and a slot stays empty until a factory is registered for it.
std::array<Tfrm_Main::ScreenFactory, Tfrm_Main::ScreenCount>& screenFactories() {
    static std::array<Tfrm_Main::ScreenFactory, Tfrm_Main::ScreenCount> factories;
    return factories;
}

// Each entry pairs the object name given to a screen's frame with the title shown on the empty
// frame.
struct ScreenName {
    const char* objectName;
    const char* title;
};
// The entries are indexed by screen number minus one. Their order (Cari, Kasa, Banka,
// Hatırlatmalar, Raporlar) must match the navs table in buildLeftColumn, because both tables are
// indexed by the same screen number.
const ScreenName ScreenNames[Tfrm_Main::ScreenCount] = {
    {"frm_Cari", "Cari Hesaplar"},    {"frm_Kasa", "Kasa Hesapları"},
    {"frm_Banka", "Banka Hesapları"}, {"frm_Hatirlatma", "Hatırlatmalar"},
    {"frm_Rapor", "Raporlar"},
};

// The UTF-8 name of the failed list is placed in the middle of a fixed connection-failure
// sentence, which loadCompanyLists shows.
QString loadFailure(const char* what) {
    return QStringLiteral("Bağlantı hatası nedeniyle ") + QString::fromUtf8(what) +
           QStringLiteral(" alınamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar "
                          "deneyin.");
}

} // namespace

// ---- companies ----

void Tfrm_Main::fillCompanyList() {
    // Rebuilds the sign-in choice list from scratch from T_Firma, so an earlier sign-in leaves no
    // rows behind.
    QListWidget* list = SignInPanel->CompanyList;
    list->clear();
    const velor::table::RecordTable& t = DM->T_Firma;
    for (const velor::table::RecordId id : t.allRecords()) {
        // A company is listed only when DURUM is 1 and DEVIR is 0. A carried-over company (DEVIR
        // not 0) therefore never reaches the sign-in list, though RebuildCompanyMenu still offers
        // it in the company menu.
        if (t.integer(id, Firma::DURUM) != 1 || t.integer(id, Firma::DEVIR) != 0)
            continue;
        auto* item = new QListWidgetItem(velor::shell::CompanyListText(t.integer(id, Firma::DONEM),
                                                                       t.text(id, Firma::DOVIZ),
                                                                       t.text(id, Firma::UNVAN)),
                                         list); // owned by the list
        // The row carries the company ID, which SecClick and OnaylaClick pass to OpenCompany. The
        // row's position is saved separately as FIndex.
        item->setData(Qt::UserRole, t.integer(id, Firma::ID));
    }
}

// m_companyEntries holds both the company actions and the separator after each one. All of them
// are removed and deleted before the menu is refilled, so rebuilding never duplicates entries.
void Tfrm_Main::RebuildCompanyMenu() {
    for (QAction* action : std::as_const(m_companyEntries)) {
        CompanyMenu->removeAction(action);
        delete action; // owned by the menu until removed
    }
    m_companyEntries.clear();
    const velor::table::RecordTable& t = DM->T_Firma;
    for (const velor::table::RecordId id : t.allRecords()) {
        // Unlike fillCompanyList, only DURUM is checked here. Carried-over companies stay in the
        // menu, and their DEVIR flag is passed on to the entry text.
        if (t.integer(id, Firma::DURUM) != 1)
            continue;
        const int companyId = t.integer(id, Firma::ID);
        auto* action = new QAction(velor::shell::CompanyMenuText(t.integer(id, Firma::DONEM),
                                                                 t.text(id, Firma::UNVAN),
                                                                 t.integer(id, Firma::DEVIR) != 0),
                                   CompanyMenu);
        action->setCheckable(true);
        action->setData(companyId);
        // m_companyGroup is exclusive, so at most one company is checked: the one whose ID equals
        // CompanyID.
        action->setChecked(companyId == CompanyID);
        m_companyGroup->addAction(action);
        // Choosing the company that is already open does nothing, so it is not reloaded.
        connect(action, &QAction::triggered, this, [this, companyId] {
            if (companyId != CompanyID)
                OpenCompany(companyId);
        });
        // Each action and then its separator are inserted before CompanyMenuTop. With two
        // companies A and B the menu reads A, separator, B, separator, Firma Yönetimi, in record
        // order.
        CompanyMenu->insertAction(CompanyMenuTop, action);
        m_companyEntries.append(action);
        m_companyEntries.append(CompanyMenu->insertSeparator(CompanyMenuTop));
    }
}

bool Tfrm_Main::OpenCompany(int companyId) {
    // A visible main panel means a company is already open. The old screens are freed before the
    // new company's fields replace CompanyID and the rest, because those screens were built for
    // the old company.
    const bool switching = MainPanel->isVisible();
    if (switching) {
        setMainPanelBusy(true);
        freeScreens();
    }
    // Moves T_Firma's current record. copyCompanyFields reads currentRecord, so it must run after
    // this call.
    DM->T_Firma.locate(QStringLiteral("ID"), QVariant(companyId));
    // If any list fails to load, the program ends with code 1 and false is returned, so callers
    // stop without starting timers or opening windows.
    if (!loadCompanyLists()) {
        terminate(1);
        return false;
    }
    copyCompanyFields();
    // The menu check is updated here because the switch may come from the sign-in list rather than
    // from the menu.
    for (QAction* action : m_companyGroup->actions())
        action->setChecked(action->data().toInt() == CompanyID);
    if (switching)
        setMainPanelBusy(false);
    else
        showMainPanel();
    // Each opened company starts on the first screen with focus. The title and window caption are
    // then set from the new CompanyTitle, which also replaces the loading text that
    // setMainPanelBusy put in the title bar.
    ShowScreen(1, true);
    updateCompanyLabel();
    ReminderTimer.start();
    return true;
}

bool Tfrm_Main::loadCompanyLists() {
    // One step pairs a loader with the list name used in the failure message and the title of that
    // message.
    struct Step {
        std::function<bool()> load;
        const char* what;
        const char* title;
    };
    const Step steps[] = {
        {[] { return DM->LoadNotes(); }, "Notlar", "Notlar Alınamadı !"},
        {[] { return DM->LoadReminders(); }, "Hatırlatma listesi",
         "Hatırlatma Listesi Alınamadı !"},
        {[] { return DM->LoadCategories(); }, "Kategori listesi", "Kategori Listesi Alınamadı !"},
        {[this] { return DM->LoadCariCards(Settings.Sirala); }, "Cari Kart listesi",
         "Cari Kart Listesi Alınamadı !"},
        {[] { return DM->LoadKasaCards(); }, "Kasa Kart listesi", "Kasa Kart Listesi Alınamadı !"},
        {[] { return DM->LoadBankaCards(); }, "Banka Kart listesi",
         "Banka Kart Listesi Alınamadı !"},
        {[] { return DM->LoadQuickTexts(); }, "Form Data", "Form Data Alınamadı !"},
    };
    // The steps run in the listed order, and the first failure stops the loop. For example, if the
    // category list fails, the Cari, Kasa and Banka cards and the quick texts are not requested at
    // all.
    for (const Step& step : steps) {
        if (!velor::shell::RunGuarded(step.title, step.load)) {
            ShowMsg(loadFailure(step.what), QString::fromUtf8(step.title), this, 1);
            return false;
        }
    }
    return true;
}

// Copies the current T_Firma record into the window's members. The screen frames and messages read
// these copies, not the table.
void Tfrm_Main::copyCompanyFields() {
    const velor::table::RecordTable& t = DM->T_Firma;
    const velor::table::RecordId id = t.currentRecord();
    CompanyID = t.integer(id, Firma::ID);
    CompanyPeriod = t.integer(id, Firma::DONEM);
    CompanyCurrency = t.text(id, Firma::DOVIZ);
    CompanyTitle = t.text(id, Firma::UNVAN);
    CompanyContact = t.text(id, Firma::YETKILI);
    CompanyCarriedOver = t.integer(id, Firma::DEVIR);
}

// Returns true, after telling the user, when the open company is carried over (CompanyCarriedOver
// not 0). The message is parented to owner so it appears over the window that asked.
bool Tfrm_Main::RefuseCarriedOver(QWidget* owner) {
    if (CompanyCarriedOver == 0)
        return false;
    ShowMsg(velor::shell::CarriedOverMessage(CompanyPeriod, CompanyTitle),
            velor::shell::CarriedOverTitle, owner, 1);
    return true;
}

// ---- the main panel ----

void Tfrm_Main::setMainPanelBusy(bool busy) {
    // Disables every title-bar menu button and the screen column while a company loads, so no menu
    // or screen can be used halfway through.
    TitleBar->CompanyButton->setEnabled(!busy);
    TitleBar->ToolsButton->setEnabled(!busy);
    TitleBar->HelpButton->setEnabled(!busy);
    TitleBar->ThemeButton->setEnabled(!busy);
    LeftColumn->setEnabled(!busy);
    if (busy) {
        // The notification button is hidden while loading but not shown again here. Only
        // UpdateNotificationCount makes it visible.
        TitleBar->NotificationButton->hide();
        TitleBar->setCompanyText(QStringLiteral("Yükleniyor..."));
        CentreArea->hide();
        CentreLoading->showCentered();
    } else {
        CentreLoading->hide();
        CentreArea->show();
    }
}

// Used only for the first company after sign-in. It swaps the sign-in panel for the main panel and
// shows or hides the rating entries for the new session.
void Tfrm_Main::showMainPanel() {
    SignInPanel->hide();
    MainPanel->show();
    LeftColumn->setEnabled(true);
    CentreArea->show();
    CentreLoading->hide();
    TitleBar->setMainPanelMode(true);
    updateRateButton();
}

void Tfrm_Main::updateCompanyLabel() {
    TitleBar->setCompanyText(CompanyTitle);
    // The task bar names the company too.
    setWindowTitle(QStringLiteral("Velor Hesap Takip - ") + CompanyTitle);
}

void Tfrm_Main::SetScreenFactory(int n, ScreenFactory factory) {
    // Numbers outside 1..ScreenCount are ignored. A screen that already exists keeps its old frame
    // until freeScreens drops it.
    if (n >= 1 && n <= ScreenCount)
        screenFactories()[std::size_t(n - 1)] = std::move(factory);
}

void Tfrm_Main::SetPageFactory(int n, PageFactory factory) {
    // The settings and folder are read from frm_Main each time a frame is made, not when the
    // factory is registered. If frm_Main is null, the page gets default settings and an empty
    // folder.
    SetScreenFactory(n, ScreenFactory([make = std::move(factory)](QWidget* centre) {
                         velor::shell::GeneralSettings settings;
                         QString folder;
                         if (frm_Main) {
                             settings = frm_Main->Settings;
                             folder = frm_Main->SettingsFolder;
                         }
                         return make(centre, settings, folder);
                     }));
}

QWidget* Tfrm_Main::Screen(int n) const {
    // m_screens holds QPointers, so a screen deleted elsewhere reads as null and is rebuilt by
    // ShowScreen.
    return n >= 1 && n <= ScreenCount ? m_screens[std::size_t(n - 1)].data() : nullptr;
}

// The frame of a screen: made by its part of the program when that has registered itself,
// else an empty frame carrying the screen's name.
QWidget* Tfrm_Main::CreateScreen(int n) {
    // n must be between 1 and ScreenCount, which ShowScreen checks before calling.
    const ScreenFactory& factory = screenFactories()[std::size_t(n - 1)];
    // A missing factory, or one that returns null, both lead to the empty frame below.
    QWidget* frame = factory ? factory(CentreArea) : nullptr;
    if (!frame) {
        frame = new QWidget(CentreArea); // owned by the centre area
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(28, 22, 28, 22);
        auto* title = new QLabel(QString::fromUtf8(ScreenNames[n - 1].title), frame);
        title->setObjectName(QStringLiteral("ScreenTitle"));
        QFont font = title->font();
        // The title is drawn bold and 6 points larger than the label's default font.
        font.setPointSizeF(font.pointSizeF() + 6);
        font.setBold(true);
        title->setFont(font);
        // The second line shows the period, the currency and the title, separated by middle dots.
        auto* company = new QLabel(QString::number(CompanyPeriod) + QStringLiteral("  ·  ") +
                                       CompanyCurrency + QStringLiteral("  ·  ") + CompanyTitle,
                                   frame);
        company->setObjectName(QStringLiteral("ScreenCompany"));
        company->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(title);
        layout->addWidget(company);
        layout->addStretch(1);
    }
    // The object name is set on factory-made frames as well, replacing any name the factory gave.
    frame->setObjectName(QString::fromUtf8(ScreenNames[n - 1].objectName));
    return frame;
}

void Tfrm_Main::ShowScreen(int n, bool focus) {
    if (n < 1 || n > ScreenCount)
        return;
    // The button is checked here as well, so calls that do not come from a click (OpenCompany,
    // SignOut) keep the column in step.
    ScreenButtons[std::size_t(n - 1)]->setChecked(true);
    m_currentScreen = n;
    QWidget* frame = Screen(n);
    // Screens are built lazily on first show and then kept and reused until freeScreens.
    if (!frame) {
        frame = CreateScreen(n);
        m_screens[std::size_t(n - 1)] = frame;
        m_centreLayout->addWidget(frame);
    }
    // All other existing frames are hidden, so only one frame is visible in the centre area.
    for (int i = 1; i <= ScreenCount; ++i) {
        if (QWidget* other = Screen(i); other && other != frame)
            other->hide();
    }
    frame->show();
    // Only frames that derive from ShellScreen are told they were shown. Focus is requested only
    // when the main panel is visible, so a screen shown during sign-in does not grab focus.
    if (auto* screen = dynamic_cast<velor::shell::ShellScreen*>(frame))
        screen->ScreenShown(focus && MainPanel->isVisible());
}

void Tfrm_Main::freeScreens() {
    for (QPointer<QWidget>& screen : m_screens) {
        if (screen) {
            screen->hide();
            // deleteLater postpones deletion until control returns to the event loop, so a screen
            // can be freed from inside one of its own handlers. The slot is cleared at once so the
            // next ShowScreen builds a new frame.
            screen->deleteLater();
        }
        screen = nullptr;
    }
}

void Tfrm_Main::SignOut() {
    // The timers stop first, so no idle, reminder or information check fires on the sign-in panel.
    IdleTimer.stop();
    ReminderTimer.stop();
    InformationTimer.stop();
    SetLoginState(velor::shell::SignInPanel::Input);
    SignInPanel->show();
    MainPanel->hide();
    TitleBar->setMainPanelMode(false);
    setWindowTitle(QStringLiteral("Velor Hesap Takip"));
    SignInPanel->recentre();
    closeSecondaryWindows();
    if (Overlay)
        Overlay->fadeOut();
    TitleBar->NotificationButton->hide();
    // The screens belong to the signed-out company. They are freed, and the column is reset to the
    // first screen.
    freeScreens();
    ScreenButtons[0]->setChecked(true);
    m_currentScreen = 1;
    // Focus is set only when the window is shown, since setting focus on a hidden window has no
    // visible effect.
    if (isVisible())
        SignInPanel->PasswordEdit->setFocus();
}

void Tfrm_Main::closeSecondaryWindows() {
    // The list is copied first because closing windows can change the set of top-level widgets
    // during the loop.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this || !window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        // Menus and hints just go away; real windows are destroyed rather than kept.
        if (type != Qt::Popup && type != Qt::ToolTip)
            window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
    }
}

// ---- notifications and timers ----

void Tfrm_Main::UpdateNotificationCount() {
    // A Hatirlatma setting below 1 turns notifications off, so the button is hidden and the count
    // is left unchanged.
    if (Settings.Hatirlatma < 1) {
        TitleBar->NotificationButton->hide();
        return;
    }
    // Due dates are counted on the program's calendar, as the reminders' days left are.
    const QDate lastDay =
        velor::core::Today().addDays(velor::shell::NotificationDays(Settings.Hatirlatma));
    velor::table::RecordTable& reminders = DM->X_Hatirlatma;
    // The filter is applied only long enough to count records. Saving and restoring the state
    // keeps it from leaking to other users of X_Hatirlatma.
    const velor::table::TableState state = reminders.saveState();
    reminders.setFilter(velor::shell::DueRemindersFilter(lastDay));
    reminders.setFiltered(true);
    NotificationCount = reminders.recordCount();
    reminders.restoreState(state);
    TitleBar->setNotificationCount(NotificationCount);
    // The button appears only when at least one reminder falls due by lastDay.
    TitleBar->NotificationButton->setVisible(NotificationCount >= 1);
}

void Tfrm_Main::IdleCheck() {
    // An Oturum value of 0 or less, or no request made yet, turns the idle sign-out off.
    if (Settings.Oturum <= 0 || !DM->LastRequestTime.isValid())
        return;
    // Oturum is in minutes, and the seconds are computed in 64 bits. For example, Oturum 15 with a
    // last request at 10:00 signs out at the first check after 10:15.
    if (now() > DM->LastRequestTime.addSecs(qint64(Settings.Oturum) * 60)) {
        DM->sendSignOutNotice();
        SignOut();
    }
}

void Tfrm_Main::ReminderCheck() {
    // Checks are skipped while the sign-in panel shows or while the panel is disabled.
    if (!MainPanel->isVisible() || !MainPanel->isEnabled() || Settings.Hatirlatma <= 0)
        return;
    UpdateNotificationCount();
    // OpenWindow does nothing when no Bildirimler opener has been registered.
    if (NotificationCount > 0)
        OpenWindow(ShellWindow::Bildirimler);
}

// First run, what's new, news and rating, in this order; stops at the first window it shows.
// A step whose window is not part of the program yet leaves its keys alone, so that the window
// still shows once it is.
void Tfrm_Main::InformationCheck() {
    // The settings file is read again on each call, so values written by other windows are seen.
    velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
    const QString theme = QStringLiteral("THEME");
    // Start stays 0 until a theme window exists, so the first-run window still appears once one is
    // registered.
    if (ini.ReadInteger(theme, QStringLiteral("Start"), 0) == 0 &&
        m_openers.count(ShellWindow::TemaAyarlari)) {
        ini.WriteInteger(theme, QStringLiteral("Start"), 1);
        OpenWindow(ShellWindow::TemaAyarlari);
        return;
    }

    const QString innovation = QStringLiteral("INNOVATION");
    // An empty AppVersion falls back to the program's own version.
    const QString version = DM->AppVersion.isEmpty() ? ProgramVersion() : DM->AppVersion;
    // With no Ver key yet, the version is only recorded, so a fresh install shows no what's-new
    // window. It appears after a later change of version, once its opener exists.
    if (!ini.ValueExists(innovation, QStringLiteral("Ver"))) {
        ini.WriteString(innovation, QStringLiteral("Ver"), version);
    } else if (ini.ReadString(innovation, QStringLiteral("Ver")) != version &&
               m_openers.count(ShellWindow::Yenilikler)) {
        ini.WriteString(innovation, QStringLiteral("Ver"), version);
        OpenWindow(ShellWindow::Yenilikler);
        return;
    }

    const bool newsWindow = m_openers.count(ShellWindow::Haberler) > 0;
    // The news entry is usable only when a news ID exists and a news window has been registered.
    NewsAction->setEnabled(DM->NewsId > 0 && newsWindow);
    if (DM->NewsId > 0 && newsWindow) {
        const QString news = QStringLiteral("NEWS");
        const QString today = now().date().toString(QStringLiteral("dd.MM.yyyy"));
        // A newer news ID opens the window and records the ID, View=1 and today's date.
        if (ini.ReadInteger(news, QStringLiteral("Id"), 0) < DM->NewsId) {
            ini.WriteSectionValues(news, {{QStringLiteral("Id"), QString::number(DM->NewsId)},
                                          {QStringLiteral("View"), QStringLiteral("1")},
                                          {QStringLiteral("Date"), today}});
            OpenWindow(ShellWindow::Haberler);
        } else if (ini.ReadInteger(news, QStringLiteral("View"), 0) == 1 &&
                   ini.ReadString(news, QStringLiteral("Date"), QStringLiteral("0")) != today) {
            ini.WriteString(news, QStringLiteral("Date"), today);
            OpenWindow(ShellWindow::Haberler);
        }
    }

    // Reached whenever the earlier steps showed no window, whether or not the news window opened.
    updateRateButton();
}

void Tfrm_Main::ShortcutCheck() {
    // The shortcut offer applies only to the store-packaged program.
    if (!StorePackaged)
        return;
    velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
    const QString section = QStringLiteral("SHORTCUT");
    const int answer = ini.ReadInteger(section, QStringLiteral("Shortcut"), 0);
    const bool otherVersion = ini.ReadString(section, QStringLiteral("Ver")) != ProgramVersion();
    // Shortcut=1 recreates the shortcut once for each new program version. Shortcut=0, or
    // Shortcut=2 with a new version, asks again through the dialog. Any other case does nothing.
    if (answer == 1 && otherVersion) {
        ini.WriteString(section, QStringLiteral("Ver"), ProgramVersion());
        CreateDesktopShortcut();
    } else if (answer == 0 || (answer == 2 && otherVersion)) {
        // The dialog is made once and reused. Being held in a QPointer, it is rebuilt if it has
        // been deleted.
        if (!m_shortcut)
            m_shortcut = new Tfrm_Shortcut(this); // owned by the main window
        static_cast<Tfrm_Shortcut*>(m_shortcut.data())->exec();
    }
}
