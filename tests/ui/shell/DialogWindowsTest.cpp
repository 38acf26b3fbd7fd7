// The main window's menus, title bar and information timer reach the settings and help-menu
// windows.

#include "ui/shell/DialogWindows.h"

#include "tests/ui/shell/DialogFixture.h"

#include "support/DriveModal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>

namespace {

class DialogWindowsTest : public velor::test::MainWindowTest {
protected:
    // Opens the window as the main window does (modally) and reports which window came up and
    // its size; the window is closed again.
    QWidget* open(ShellWindow window) {
        QWidget* seen = nullptr;
        velor::test::DriveModal<QDialog>([&] { EXPECT_TRUE(m_main->OpenWindow(window)); },
                                         [&seen](QDialog* w) { seen = w; });
        return seen;
    }
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

struct Opened {
    ShellWindow window;
    const char* objectName;
};

// Guards against a menu entry left disabled, or opening another window than its own, or a
// new window on every use instead of the one kept.
TEST_F(DialogWindowsTest, EntriesOpenTheirWindowsAndReuseThem) {
    m_dm->NewsId = 2;
    m_dm->NewsWidth = 640;
    m_dm->NewsHeight = 420;
    m_dm->NewsUrl = QStringLiteral("http://127.0.0.1:1/yok");
    const Opened cases[] = {
        {ShellWindow::TemaAyarlari, "frm_Tema"},     {ShellWindow::GenelAyarlar, "frm_Ayarlar"},
        {ShellWindow::Yenilikler, "frm_Yenilikler"}, {ShellWindow::Hakkinda, "frm_About"},
        {ShellWindow::Haberler, "frm_Haber"},        {ShellWindow::Degerlendir, "frm_Puan"},
    };
    for (const Opened& c : cases) {
        QWidget* first = open(c.window);
        ASSERT_NE(first, nullptr) << c.objectName;
        EXPECT_EQ(first->objectName(), QString::fromLatin1(c.objectName));
        EXPECT_EQ(open(c.window), first) << c.objectName;
        if (c.window == ShellWindow::Haberler) {
            EXPECT_EQ(first->size(), QSize(640, 420));
        }
    }

    for (const auto& [menu, text] :
         {std::pair{m_main->ToolsMenu, QStringLiteral("Tema Ayarları")},
          std::pair{m_main->ToolsMenu, QStringLiteral("Genel Ayarlar")},
          std::pair{m_main->HelpMenu, QStringLiteral("Yenilikler")},
          std::pair{m_main->HelpMenu, QStringLiteral("Hakkında")},
          std::pair{m_main->ThemeMenu, QStringLiteral("Tema Ayarları")}}) {
        QAction* action = entry(menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        EXPECT_TRUE(action->isEnabled()) << text.toStdString();
    }
    m_main->RateAction->setVisible(true); // shown while a campaign runs
    EXPECT_TRUE(m_main->RateAction->isEnabled());
}

// Guards against the first run not offering the theme window.
TEST_F(DialogWindowsTest, FirstRunOpensTheThemeWindow) {
    QString seen;
    velor::test::DriveModal<QDialog>([&] { m_main->InformationCheck(); },
                                     [&seen](QDialog* w) { seen = w->objectName(); });
    EXPECT_EQ(seen, u"frm_Tema");
    EXPECT_EQ(ini().ReadInteger(QStringLiteral("THEME"), QStringLiteral("Start"), 0), 1);
}

} // namespace
