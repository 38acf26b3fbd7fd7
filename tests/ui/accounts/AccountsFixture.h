#pragma once

#include "platform/widgets/Msg.h"
#include "ui/accounts/Cari.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "service/Server.h"
#include "ui/accounts/DemoCompany.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace velor::accounts::test {

// Answers the modal windows the code under test opens, one queued action per window; a
// window without a queued action gets Esc and is counted as unexpected.
class ModalAnswerer final : public QObject {
public:
    using Action = std::function<void(QWidget* modal)>;

    ModalAnswerer() {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    void then(Action action) { m_actions.push_back(std::move(action)); }
    static Action click(const QString& caption) {
        return [caption](QWidget* modal) {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->text() == caption) {
                    b->click();
                    return;
                }
            }
            ADD_FAILURE() << "no visible button " << caption.toStdString();
            QTest::keyClick(modal, Qt::Key_Escape);
        };
    }

    QStringList titles;
    int unexpected = 0;

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<Tfrm_Msg*>(modal))
            titles << box->TitleLabel->text();
        if (m_actions.empty()) {
            ++unexpected;
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        action(modal);
    }

    QTimer m_timer;
    std::deque<Action> m_actions;
};

// The demo company open in a data module against a real service on a fresh database, with
// helpers that add cards and movements the way the program's windows send them.
class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDemoCompany(m_dir, m_server, m_dm));
        ASSERT_TRUE(m_dm->LoadKasaCards());
        ASSERT_TRUE(m_dm->LoadBankaCards());
    }
    void TearDown() override {
        m_frame.reset();
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // A new card; a positive balance books an opening debit, a negative one an opening credit.
    int addCard(const QString& unvan, double balance = 0, int durum = 1, const QString& kod = {}) {
        const QStringList items{"id=0",
                                "tarih=0",
                                "durum=" + QString::number(durum),
                                "kid=0",
                                "pbirim=TL",
                                "kod=" + (kod.isEmpty() ? unvan.left(6) : kod),
                                "okod=",
                                "unvan=" + unvan,
                                "yetkili=",
                                "gsm=",
                                "tel=",
                                "faks=",
                                "adres=",
                                "il=",
                                "ilce=",
                                "vd=",
                                "vn=",
                                "eposta=",
                                "web=",
                                "limit=0",
                                "bakiye=" + AmountToWire(balance)};
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.add_set_carikart&data=") +
                                          EncodeDataParam(items) + QStringLiteral("&status=E"),
                                      reply))
            << reply.toStdString();
        return reply.trimmed().toInt();
    }

    void addMovement(int cid, const QDate& day, const QString& tur, double amount,
                     const QString& aciklama = {}) {
        const bool debit = QStringLiteral("BXOPR").contains(tur);
        const QStringList items{"did=0",
                                "cid=" + QString::number(cid),
                                "kid=0",
                                "bid=0",
                                "tarih=" +
                                    QString::number(ToUnixSeconds(QDateTime(day, QTime(10, 0)))),
                                "kod=M" + QString::number(++m_code),
                                "okod=",
                                "tur=" + tur,
                                "aciklama=" + aciklama,
                                "miktar=0",
                                "bfiyat=0",
                                QStringLiteral("borc=") + (debit ? AmountToWire(amount) : "0"),
                                QStringLiteral("alacak=") + (debit ? "0" : AmountToWire(amount))};
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.add_set_data&data=") +
                                          EncodeDataParam(items) + QStringLiteral("&status=E"),
                                      reply))
            << reply.toStdString();
    }

    void reloadCards() { ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC"))); }

    Tfrm_Cari& frame(const velor::shell::GeneralSettings& settings = {}) {
        m_frame = std::make_unique<Tfrm_Cari>(nullptr, settings, QString());
        m_frame->resize(1000, 700);
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        return *m_frame;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Cari> m_frame;
    int m_code = 900;
};

} // namespace velor::accounts::test
