/*
 * Creates records on the real service by posting request bodies through the data module, and signs
 * in to the demo company on a fresh database. Each record helper builds an
 * "islem=…&data=…&status=E" body with EncodeDataParam, posts it with PostRequest and reads the new
 * number from the reply. A refused post records a non-fatal test failure, so the test keeps
 * running. One counter makes the codes of all cards and movements unique. SignInToDemo has to run
 * first, because posting needs a signed-in module with a company already chosen.
 */
#pragma once

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "support/CardItems.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace velor::test {

// Records made on the real service the way the program's windows send them, for tests that
// then delete them. Each returns the new number (0 and a test failure when refused).
class ServiceBooks {
public:
    explicit ServiceBooks(TDM& dm)
        : m_dm(dm) {}

    // The card code comes from the shared counter, so the first record of any kind gets 501 (here
    // "C501") and the next kasa gets "K502". CariCardItems fills in the fields that are not
    // passed.
    int cari(const QString& unvan, int kid = 0, int durum = 1) {
        return id(QStringLiteral("islem=velor.add_set_carikart&data=") +
                  EncodeDataParam(CariCardItems({.unvan = unvan,
                                                 .kod = "C" + QString::number(++m_code),
                                                 .durum = QString::number(durum),
                                                 .kid = QString::number(kid)})) +
                  QStringLiteral("&status=E"));
    }
    int kasa(const QString& name) {
        return id(
            QStringLiteral("islem=velor.add_set_kasakart&data=") +
            EncodeDataParam({"id=0", "durum=1", "pbirim=TL", "kod=K" + QString::number(++m_code),
                             "okod=", "kasaadi=" + name}) +
            QStringLiteral("&status=E"));
    }
    int banka(const QString& name, const QString& account = {}) {
        return id(
            QStringLiteral("islem=velor.add_set_bankakart&data=") +
            EncodeDataParam({"id=0", "durum=1", "pbirim=TL", "kod=B" + QString::number(++m_code),
                             "okod=", "bankaadi=" + name, "hesapadi=" + account, "iban="}) +
            QStringLiteral("&status=E"));
    }
    int category(const QString& name) {
        return id(QStringLiteral("islem=velor.add_set_kategori&data=") +
                  EncodeDataParam({"id=0", "kategori=" + name}) + QStringLiteral("&status=E"));
    }

    struct Move {
        int cid = 0;
        int kid = 0;
        int bid = 0;
        QString tur;
        QString amount;
        QDate day = QDate(2026, 5, 4);
        QString aciklama = {};
    };
    // Booked as "borc" for account debits and cash or bank expenses, "alacak" otherwise.
    int movement(const Move& m) {
        // Tells debit types from credit types by membership in "BXOPRD". QString::contains is also
        // true for an empty tur or for a run of letters such as "XO", so those book as borc too.
        const bool plus = QStringLiteral("BXOPRD").contains(m.tur);
        const QString body =
            QStringLiteral("islem=velor.add_set_data&data=") +
            EncodeDataParam(
                {"did=0", "cid=" + QString::number(m.cid), "kid=" + QString::number(m.kid),
                 "bid=" + QString::number(m.bid),
                 "tarih=" + QString::number(ToUnixSeconds(QDateTime(m.day, QTime(10, 0)))),
                 "kod=M" + QString::number(++m_code), "okod=", "tur=" + m.tur,
                 "aciklama=" + m.aciklama, "miktar=0", "bfiyat=0",
                 "borc=" + (plus ? m.amount : QStringLiteral("0")),
                 "alacak=" + (plus ? QStringLiteral("0") : m.amount)}) +
            QStringLiteral("&status=E");
        QString reply;
        EXPECT_TRUE(m_dm.PostRequest(body, reply)) << reply.toStdString();
        // Unlike the card replies, a movement reply is not a bare number: the new number is read
        // from its "did" entry.
        const int did = ReplyValue(reply, QStringLiteral("did")).toInt();
        EXPECT_GT(did, 0) << reply.toStdString();
        return did;
    }

    // `count` instalments (a series when above 1); entered with movement `caridid`, settled by
    // movement `todid`. The numbers of the reminders made.
    QStringList reminders(int cid, const QString& amount, int count = 1, int caridid = 0,
                          int todid = 0) {
        const QString body =
            QStringLiteral("islem=velor.add_set_hatirlatma&data=") +
            EncodeDataParam(
                {"cid=" + QString::number(cid), "durum=1",
                 "tarih=" +
                     QString::number(ToUnixSeconds(QDateTime(QDate(2026, 5, 1), QTime(9, 0)))),
                 "vade=" +
                     QString::number(ToUnixSeconds(QDateTime(QDate(2026, 6, 1), QTime(0, 0)))),
                 "tur=A", "aciklama=TAKSİT", "tutar=" + amount,
                 "caridid=" + QString::number(caridid), "todid=" + QString::number(todid)}) +
            QStringLiteral("&status=E&taksit=") + QString::number(count);
        QString reply;
        EXPECT_TRUE(m_dm.PostRequest(body, reply)) << reply.toStdString();
        // The reply holds one number per instalment, separated by hashes. The instalment count
        // travels as the separate taksit parameter, outside the encoded data.
        return SplitAtHash(reply.trimmed());
    }
    int reminder(int cid, const QString& amount, int caridid = 0, int todid = 0) {
        // value(0) gives an empty text when no number came back, so the result is 0.
        return reminders(cid, amount, 1, caridid, todid).value(0).toInt();
    }

    // Every list the screens show, as the program loads them after choosing a company.
    void loadLists() {
        // An ASSERT here only returns from loadLists, so callers need ASSERT_NO_FATAL_FAILURE to
        // stop. LoadNotes comes first because it chooses the session's company.
        ASSERT_TRUE(m_dm.LoadNotes());
        ASSERT_TRUE(m_dm.LoadReminders());
        ASSERT_TRUE(m_dm.LoadCategories());
        ASSERT_TRUE(m_dm.LoadCariCards(QStringLiteral("ID DESC")));
        ASSERT_TRUE(m_dm.LoadKasaCards());
        ASSERT_TRUE(m_dm.LoadBankaCards());
    }

private:
    int id(const QString& body) {
        QString reply;
        EXPECT_TRUE(m_dm.PostRequest(body, reply)) << reply.toStdString();
        // A reply that is not a number converts to 0, which the next check reports.
        const int n = reply.trimmed().toInt();
        EXPECT_GT(n, 0) << body.toStdString() << " -> " << reply.toStdString();
        return n;
    }

    // Only a reference is held, so the data module must outlive this object.
    TDM& m_dm;
    // Each code is made with ++m_code, so the first one used is 501.
    int m_code = 500;
};

// The demo company open in a data module against the real service on a fresh database.
inline void SignInToDemo(const QTemporaryDir& dir, std::unique_ptr<velor::service::Server>& server,
                         TDM& dm) {
    // The failed ASSERTs below only return from this function, so callers should wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(StartDemoService(dir.filePath(QStringLiteral("service.db")), server));
    ASSERT_EQ(dm.SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")),
              velor::core::SignInResult::SignedIn);
    ASSERT_TRUE(dm.LoadCompanies());
    // The notes index chooses the company for the session.
    ASSERT_TRUE(dm.LoadNotes());
}

} // namespace velor::test
