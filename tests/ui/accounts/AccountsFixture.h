/*
 * Opens the demo company in a data module connected to a service on a fresh database, loads its
 * cash and bank cards, and offers helpers that post new account cards and movements in the same
 * request form the windows use. Every helper posts through m_dm, so it needs SetUp to have
 * succeeded. frame() builds a fresh account page and shows it. TearDown releases the page first,
 * then the data module, and only then the service, clearing the service address variable in
 * between.
 */
#pragma once

#include "platform/widgets/Msg.h"
#include "ui/accounts/Cari.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "service/Server.h"
#include "support/CardItems.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "ui/accounts/DemoCompany.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace velor::accounts::test {

using velor::test::ModalAnswerer;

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
        // An empty kod falls back to the first six characters of unvan, e.g. "ALTINKAYA" gives
        // "ALTINK", so names sharing their first six characters need an explicit kod.
        const QStringList items =
            velor::test::CariCardItems({.unvan = unvan,
                                        .kod = kod.isEmpty() ? unvan.left(6) : kod,
                                        .durum = QString::number(durum),
                                        .bakiye = AmountToWire(balance)});
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.add_set_carikart&data=") +
                                          EncodeDataParam(items) + QStringLiteral("&status=E"),
                                      reply))
            << reply.toStdString();
        // The reply carries the new card's id; a failed or non-numeric reply yields 0.
        return reply.trimmed().toInt();
    }

    void addMovement(int cid, const QDate& day, const QString& tur, double amount,
                     const QString& aciklama = {}) {
        // Kinds B, X, O, P and R book the amount as debit; any other kind, e.g. "T" with 50, sends
        // borc=0 and puts the 50 under alacak.
        const bool debit = QStringLiteral("BXOPR").contains(tur);
        // Each movement gets a fresh code from m_code, M901 then M902 and so on, and is dated at
        // ten o'clock of day in Unix seconds.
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
        // Each call destroys the page made by the call before, so a reference returned earlier
        // must not be used after the next call.
        m_frame = std::make_unique<Tfrm_Cari>(nullptr, settings, QString());
        m_frame->resize(1000, 700);
        m_frame->show();
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // returns a reference.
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
