#include "CompanyFixture.h"

#include "core/CaptureServer.h"

#include "platform/widgets/Buttons.h"
#include "support/Wait.h"
#include "ui/company/Devir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

namespace velor::company::test {
namespace {

using velor::test::WaitUntil;

const QString Placeholder = QStringLiteral("Firma Seçiniz...");

QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class DevirTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(signInToDemo());
    }

    // Opens the window from the company menu and runs `inside` on it.
    void openDevir(std::function<void(Tfrm_Devir&)> inside) {
        QAction* entry = nullptr;
        for (QAction* action : m_main->CompanyMenu->actions()) {
            if (action->text() == QStringLiteral("Yıl Sonu Devir İşlemleri"))
                entry = action;
        }
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        EXPECT_TRUE(Drive<Tfrm_Devir>([entry] { entry->trigger(); }, std::move(inside)))
            << "the carry-over window did not open";
    }
    // The password page passed with the demo password.
    static void pastPassword(Tfrm_Devir& w) {
        w.Edit1->setText(velor::shell::test::DemoPassword);
        w.IleriClick();
        ASSERT_EQ(w.page(), Tfrm_Devir::ChoicePage);
    }
    static void choose(Tfrm_Devir& w, std::int64_t companyId) {
        const int index = w.ComboBox1->findData(QVariant(int(companyId)));
        ASSERT_GT(index, 0);
        w.ComboBox1->setCurrentIndex(index);
    }
    // Carries the demo company into 2027 with both options at `option` (1 carries, 0 leaves
    // behind), checking the tables and the menu before "Tamam" and the new period opened
    // after it; the new company's number.
    int carryOver(int option) {
        ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
        answerer.then(Tfrm_Msg::Evet);
        int newId = 0;
        openDevir([&](Tfrm_Devir& w) {
            ASSERT_NO_FATAL_FAILURE(pastPassword(w));
            choose(w, m_demoId);
            w.ComboBox3->setCurrentIndex(option);
            w.ComboBox4->setCurrentIndex(option);
            w.OnaylaClick();
            EXPECT_FALSE(w.isBusy());
            EXPECT_EQ(w.page(), Tfrm_Devir::ResultPage);
            EXPECT_TRUE(w.ResultBar->isVisible());
            newId = w.newCompanyId();
            ASSERT_GT(newId, 0);
            // Before the window closes: the tables and the menu know both periods.
            EXPECT_EQ(DM->T_Firma.integer(recordOf(m_demoId), F::DEVIR), newId);
            const velor::table::RecordId added = recordOf(newId);
            ASSERT_NE(added, velor::table::NoRecord);
            EXPECT_EQ(DM->T_Firma.integer(added, F::DONEM), 2027);
            EXPECT_EQ(DM->T_Firma.integer(added, F::DURUM), 1);
            EXPECT_EQ(DM->T_Firma.text(added, F::UNVAN), DemoTitle);
            EXPECT_EQ(DM->T_Firma.text(added, F::DOVIZ), QStringLiteral("TL"));
            EXPECT_EQ(DM->T_Firma.integer(added, F::DEVIR), 0);
            // "Devir - " and the title make 30 characters: cut, with "...".
            EXPECT_EQ(companyMenu(),
                      (QStringList{QStringLiteral("2027 - ") + DemoTitle,
                                   QStringLiteral("2026 - Devir - DEMO TİCARET LTD. ŞTİ....")}));
            QTest::keyClick(w.Button5, Qt::Key_T, Qt::ControlModifier);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Devir Başlatılacak")});
        EXPECT_EQ(stored(newId, "donem"), QStringLiteral("2027"));
        EXPECT_TRUE(WaitUntil([&] { return m_main->CompanyID == newId; }))
            << "the new period did not open";
        EXPECT_EQ(m_main->CompanyCarriedOver, 0);
        EXPECT_EQ(m_main->CompanyPeriod, 2027);
        return newId;
    }
    int count(const char* sql, std::int64_t companyId) {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st = db.prepare(sql);
        st.bind(1, companyId);
        return st.next() ? int(st.integer(0)) : -1;
    }
};

// Guards against going on without the user's own password, or with one not trimmed.
TEST_F(DevirTest, PasswordStepRefusesEmptyAndWrongPasswords) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    answerer.then(Tfrm_Msg::Tamam);
    openDevir([](Tfrm_Devir& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Yıl Sonu Devir İşlemleri"));
        EXPECT_EQ(w.page(), Tfrm_Devir::PasswordPage);
        w.Edit1->setText(QStringLiteral("   "));
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        EXPECT_EQ(w.page(), Tfrm_Devir::PasswordPage);
        w.Edit1->setText(QStringLiteral("yanlis"));
        QTest::keyClick(w.Edit1, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(w.page(), Tfrm_Devir::PasswordPage);
        EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("yanlis"));
        w.Edit1->setText(QStringLiteral("  demo1234 "));
        w.IleriClick();
        EXPECT_EQ(w.page(), Tfrm_Devir::ChoicePage);
        // Esc does nothing past the password page.
        QTest::keyClick(w.ComboBox1, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(answerer.titles(),
              (QStringList{QStringLiteral("Şifre Yok"), QStringLiteral("Şifre Yanlış !")}));
}

// Guards against carried-over periods being offered again (or passive open ones left out),
// and against the wrong years for the new period.
TEST_F(DevirTest, CompanyBoxOffersOpenPeriodsAndTheTenYearsAfter) {
    const std::int64_t old = addCompany(QStringLiteral("ESKİ DÖNEM"), 2025, m_demoId);
    const std::int64_t passive = addCompany(QStringLiteral("PASİF FİRMA"), 2024);
    sql("UPDATE company SET durum = ?1 WHERE id = ?2", 0, passive);
    ASSERT_TRUE(DM->LoadCompanies());
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openDevir([&](Tfrm_Devir& w) {
        ASSERT_NO_FATAL_FAILURE(pastPassword(w));
        EXPECT_EQ(comboItems(w.ComboBox1),
                  (QStringList{Placeholder, QStringLiteral("2026 - ") + DemoTitle,
                               QStringLiteral("2024 - PASİF FİRMA")}));
        EXPECT_EQ(w.ComboBox1->findData(QVariant(int(old))), -1);
        EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
        EXPECT_EQ(w.ComboBox2->count(), 0);
        choose(w, passive);
        QStringList years;
        for (int y = 2025; y <= 2034; ++y)
            years << QString::number(y);
        EXPECT_EQ(comboItems(w.ComboBox2), years);
        EXPECT_EQ(w.ComboBox2->currentText(), QStringLiteral("2025"));
        w.ComboBox1->setCurrentIndex(0);
        EXPECT_EQ(w.ComboBox2->count(), 0);
    });
    EXPECT_EQ(answerer.unexpected, 0);
}

// Guards against starting without a company, a "No" that still sends, "Geri" keeping stale
// choices, and the options not starting at their defaults.
TEST_F(DevirTest, NoSendsNothingAndGeriStartsAgain) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    answerer.then(Tfrm_Msg::Hayir);
    const QDateTime before = DM->LastRequestTime;
    openDevir([&](Tfrm_Devir& w) {
        ASSERT_NO_FATAL_FAILURE(pastPassword(w));
        EXPECT_EQ(w.ComboBox3->currentText(), QStringLiteral("Bekleyen hatırlatmaları aktar"));
        EXPECT_EQ(w.ComboBox4->currentText(), QStringLiteral("Özel kod ve açıklamaları aktar"));
        w.OnaylaClick(); // no company chosen
        choose(w, m_demoId);
        w.ComboBox2->setCurrentIndex(3);
        w.ComboBox3->setCurrentIndex(0);
        w.ComboBox4->setCurrentIndex(0);
        QTest::keyClick(w.ComboBox1, Qt::Key_O, Qt::ControlModifier); // answered "Hayır"
        EXPECT_EQ(w.page(), Tfrm_Devir::ChoicePage);
        EXPECT_EQ(w.ComboBox1->currentData().toInt(), m_demoId);
        EXPECT_EQ(w.ComboBox2->currentText(), QStringLiteral("2030"));
        EXPECT_EQ(w.ComboBox3->currentIndex(), 0);
        EXPECT_EQ(w.ComboBox4->currentIndex(), 0);

        QTest::keyClick(w.ComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(w.page(), Tfrm_Devir::PasswordPage);
        EXPECT_TRUE(w.Edit1->text().isEmpty());
        ASSERT_NO_FATAL_FAILURE(pastPassword(w));
        EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
        EXPECT_EQ(w.ComboBox3->currentIndex(), 1);
        EXPECT_EQ(w.ComboBox4->currentIndex(), 1);
    });
    EXPECT_EQ(answerer.titles(),
              (QStringList{QStringLiteral("Firma Seç"), QStringLiteral("Devir Başlatılacak")}));
    EXPECT_EQ(DM->LastRequestTime, before);
    EXPECT_EQ(stored(m_demoId, "devir"), QString());
}

// Guards against the options reaching the service the wrong way round, the tables and the menu
// not showing the new period at once, and the new period not opening after "Tamam".
TEST_F(DevirTest, CarryOverWithTheOptionsMovesRemindersAndQuickTexts) {
    const int newId = carryOver(1);
    ASSERT_GT(newId, 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM reminder WHERE company_id = ?", newId), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM form_data WHERE company_id = ? AND dep <> 'S'", newId),
              0);
}

TEST_F(DevirTest, CarryOverWithoutTheOptionsLeavesThemBehind) {
    const int newId = carryOver(0);
    ASSERT_GT(newId, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminder WHERE company_id = ?", newId), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM form_data WHERE company_id = ? AND dep <> 'S'", newId),
              0);
}

// Guards against a failed request leaving the loading picture up or changing the tables.
TEST_F(DevirTest, FailedRequestReturnsToTheChoicePage) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Evet);
    answerer.then(Tfrm_Msg::Tamam);
    const int rows = DM->T_Firma.recordCount();
    openDevir([&](Tfrm_Devir& w) {
        ASSERT_NO_FATAL_FAILURE(pastPassword(w));
        choose(w, m_demoId);
        m_server->stop();
        w.OnaylaClick();
        EXPECT_FALSE(w.isBusy());
        EXPECT_EQ(w.page(), Tfrm_Devir::ChoicePage);
        EXPECT_EQ(w.ComboBox1->currentData().toInt(), m_demoId);
    });
    EXPECT_EQ(answerer.titles(), (QStringList{QStringLiteral("Devir Başlatılacak"),
                                              QStringLiteral("Bağlantı Kurulamadı")}));
    EXPECT_EQ(DM->T_Firma.recordCount(), rows);
    EXPECT_EQ(DM->T_Firma.integer(recordOf(m_demoId), F::DEVIR), 0);
    EXPECT_EQ(companyMenu(), QStringList{QStringLiteral("2026 - ") + DemoTitle});
    EXPECT_EQ(m_terminated, -1);
}

// Guards against request parameters other than the service expects, and against going on with
// the tables after a reply that is not the new company's number.
TEST_F(DevirTest, UnreadableReplyEndsTheProgramAfterTheMessage) {
    velor::test::CaptureServer capture;
    ASSERT_TRUE(capture.start());
    capture.setReply("HATA");
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Evet);
    answerer.then(Tfrm_Msg::Tamam);
    const int rows = DM->T_Firma.recordCount();
    openDevir([&](Tfrm_Devir& w) {
        ASSERT_NO_FATAL_FAILURE(pastPassword(w));
        choose(w, m_demoId);
        w.ComboBox2->setCurrentIndex(1);
        w.ComboBox3->setCurrentIndex(0);
        qputenv("VELOR_SERVICE_URL", capture.url().toUtf8());
        w.OnaylaClick();
        qputenv("VELOR_SERVICE_URL", m_server->baseUrl().toUtf8());
    });
    EXPECT_EQ(m_terminated, 1);
    EXPECT_EQ(answerer.titles(), (QStringList{QStringLiteral("Devir Başlatılacak"),
                                              QStringLiteral("Bağlantı Kurulamadı")}));
    const auto requests = capture.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string expected = "islem=firma.firma_devir&fid=" + std::to_string(m_demoId) +
                                 "&ydonem=2028&hatirlatma=0&formdata=1&";
    EXPECT_EQ(requests[0].body.substr(0, expected.size()), expected);
    EXPECT_EQ(DM->T_Firma.recordCount(), rows);
    EXPECT_EQ(DM->T_Firma.integer(recordOf(m_demoId), F::DEVIR), 0);
}

} // namespace
} // namespace velor::company::test
