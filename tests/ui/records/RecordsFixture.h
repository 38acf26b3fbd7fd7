#pragma once

#include "ui/accounts/Cari.h"
#include "ui/records/Kategori.h"
#include "ui/records/Sil.h"
#include "ui/shell/Main.h"
#include "ui/shell/SignInPanel.h"

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Msg.h"
#include "service/Server.h"
#include "support/DemoService.h"
#include "support/ModalAnswerer.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "tests/data/ServiceBooks.h"

#include <gtest/gtest.h>

#include "ui/shell/Categories.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace velor::records::test {

using velor::test::ModalAnswerer;
using velor::test::ServiceBooks;

// The program as a user has it: the main window signed in to the demo company on a real
// service, its account page showing, the category window registered.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NO_FATAL_FAILURE(
            velor::test::StartDemoService(m_dir.filePath(QStringLiteral("service.db")), m_server));
        QFile::remove(velor::core::SettingsFileName(velor::test::settingsFolder()));
        velor::core::IniFile ini(velor::core::SettingsFileName(velor::test::settingsFolder()));
        // No first-run theme window and no reminder pop-up in the way.
        ini.WriteString(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("VELOR"), QStringLiteral("Hatirlatma"), QStringLiteral("0"));
        RegisterCariScreen();
        m_dm = std::make_unique<TDM>();
        m_main = std::make_unique<Tfrm_Main>();
        RegisterKategoriWindow(m_main.get());
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
        velor::shell::SignInPanel* panel = m_main->SignInPanel;
        panel->EmailCombo->setEditText(QStringLiteral("demo@velor.test"));
        panel->PasswordEdit->setText(QStringLiteral("demo1234"));
        panel->OnaylaButton->click();
        m_main->InformationTimer.stop();
        ASSERT_TRUE(m_main->MainPanel->isVisible());
        m_page = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
        ASSERT_NE(m_page, nullptr);
        m_books = std::make_unique<ServiceBooks>(*m_dm);
    }
    void TearDown() override {
        m_books.reset();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // The lists loaded again after the test made its records on the service.
    void reload() {
        ASSERT_NO_FATAL_FAILURE(m_books->loadLists());
        m_page->FilterCards();
    }

    // An action for the delete window: types the password (unless null), ticks the box when
    // asked and presses "Evet". The message boxes that follow are answered with "Tamam" and
    // what they said goes to `boxes`; the busy window during the request is no one's business.
    struct Boxes {
        QStringList titles, texts;
    };
    static ModalAnswerer::Action confirm(const char* password, bool tick = false,
                                         Boxes* boxes = nullptr) {
        return [password, tick, boxes](QWidget* modal) {
            auto* sil = qobject_cast<Tfrm_Sil*>(modal);
            if (!sil) {
                ADD_FAILURE() << "expected the delete window, got "
                              << modal->objectName().toStdString();
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            if (password)
                sil->Edit1->setText(QString::fromUtf8(password));
            sil->CheckBox1->setChecked(tick);
            ModalAnswerer inner(ModalAnswerer::Scope::MessageBoxes);
            sil->Button1->click();
            if (boxes)
                *boxes = {inner.titles(), inner.texts()};
        };
    }

    // What the delete window showed when it opened.
    struct Shown {
        QString caption, record;
        bool password = false, tick = false;
        QString tickCaption;
    };
    static ModalAnswerer::Action look(Shown& shown, ModalAnswerer::Action then) {
        return [&shown, then](QWidget* modal) {
            if (auto* sil = qobject_cast<Tfrm_Sil*>(modal)) {
                shown.caption = sil->caption();
                shown.record = sil->Label1->text();
                shown.password = sil->Edit1->isVisible();
                shown.tick = sil->CheckBox1->isVisible();
                shown.tickCaption = sil->CheckBox1->text();
            }
            then(modal);
        };
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Main> m_main;
    std::unique_ptr<ServiceBooks> m_books;
    Tfrm_Cari* m_page = nullptr;
};

} // namespace velor::records::test
