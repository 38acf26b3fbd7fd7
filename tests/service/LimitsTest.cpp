// What the ledger accepts: amounts it can sum exactly, sane dates, texts that fit their fields;
// record numbers that are never given twice; sessions that end when they should.

#include "BooksFixture.h"

#include "core/AmountLimit.h"
#include "service/Database.h"
#include "service/Schema.h"
#include "service/Sessions.h"

#include <limits>

namespace velor::service::test {
namespace {

class LimitsTest : public BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        m_cari = newCari("SINIR");
    }

    QStringList movementItems(const QString& field, const QString& value) {
        QStringList items{"did=0",    "cid=" + m_cari, "kid=0",   "bid=0",      "tarih=1700000000",
                          "kod=M1",   "okod=",         "tur=B",   "aciklama=A", "miktar=0",
                          "bfiyat=0", "borc=10",       "alacak=0"};
        for (QString& item : items)
            if (item.section(u'=', 0, 0) == field)
                item = field + u'=' + value;
        return items;
    }
    QString totals() {
        return QString::number(sqlValue("SELECT borc FROM cari_card WHERE id = " + m_cari)) + u'/' +
               QString::number(sqlValue("SELECT COUNT(*) FROM movement"));
    }

    QString m_cari;
};

const QString MaxAmountText = QStringLiteral("99999999999,9999");

// Guards the ledger against amounts, dates and texts it cannot hold: each is refused with 400
// and changes nothing.
TEST_F(LimitsTest, MovementOutsideTheLimitsIsRefusedWithoutChange) {
    const struct {
        const char* field;
        QString value;
    } cases[] = {
        {"borc", "100000000000"},
        {"borc", "922337203685477"},
        {"borc", "-5"},
        {"miktar", "-1"},
        {"bfiyat", "-0,5"},
        {"tarih", "-1000000000000000000"},
        {"tarih", "900000000000000000"},
        {"tarih", "-2208988801"},  // 31.12.1899 23:59:59
        {"tarih", "253402300800"}, // 01.01.10000
        {"aciklama", QString(251, u'a')},
        {"kod", QString(26, u'K')},
        {"aciklama", QStringLiteral("bir") + QChar(0) + QStringLiteral("iki")},
    };
    const QString before = totals();
    for (const auto& c : cases) {
        const HttpReply r =
            call("velor.add_set_data", data(movementItems(c.field, c.value)) + "&status=E");
        EXPECT_EQ(r.status, 400) << c.field << " " << c.value.left(30).toStdString();
    }
    EXPECT_EQ(totals(), before);
}

// Guards the edges that must still pass: the largest amount twice sums exactly, the first and
// last second of the allowed years and a description of exactly 250 characters are kept.
TEST_F(LimitsTest, LimitValuesAreAcceptedAndSumExactly) {
    for (const QString& tarih : {QStringLiteral("-2208988800"), QStringLiteral("253402300799")})
        EXPECT_TRUE(
            call("velor.add_set_data", data(movementItems("tarih", tarih)) + "&status=E").ok())
            << tarih.toStdString();
    EXPECT_TRUE(call("velor.add_set_data",
                     data(movementItems("aciklama", QString(250, u'ş'))) + "&status=E")
                    .ok());
    HttpReply r;
    for (int i = 0; i < 2; ++i)
        r = call("velor.add_set_data", data(movementItems("borc", MaxAmountText)) + "&status=E");
    ASSERT_TRUE(r.ok()) << r.status;
    EXPECT_EQ(r.value("cari_borc"), "200000000029.9998");
    EXPECT_EQ(MaxAmount.units(), 999999999999999);
}

// Guards the totals: a debit that would carry a card's total past 64 bits is refused and the
// total stays an exact integer (SQLite would turn it into a rounded float).
TEST_F(LimitsTest, TotalThatWouldOverflowIsRefused) {
    const std::int64_t nearTop = std::numeric_limits<std::int64_t>::max() - 10;
    sql("UPDATE cari_card SET borc = " + QString::number(nearTop) + " WHERE id = " + m_cari);
    const HttpReply r = call("velor.add_set_data", data(movementItems("borc", "1")) + "&status=E");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(sqlValue("SELECT borc FROM cari_card WHERE id = " + m_cari), nearTop);
    EXPECT_EQ(sqlValue("SELECT typeof(borc) = 'integer' FROM cari_card WHERE id = " + m_cari), 1);
}

// Guards the cards and reminders: over-long or NUL-holding texts, amounts past the limit,
// negative reminder amounts and due dates outside the years are refused.
TEST_F(LimitsTest, CardsAndRemindersOutsideTheLimitsAreRefused) {
    auto card = [&](const QString& field, const QString& value) {
        QStringList items{"id=0",      "tarih=1700000000",
                          "durum=1",   "kid=0",
                          "pbirim=TL", "kod=C9",
                          "okod=",     "unvan=X",
                          "yetkili=",  "gsm=",
                          "tel=",      "faks=",
                          "adres=",    "il=",
                          "ilce=",     "vd=",
                          "vn=",       "eposta=",
                          "web=",      "limit=0",
                          "bakiye=0"};
        for (QString& item : items)
            if (item.section(u'=', 0, 0) == field)
                item = field + u'=' + value;
        return call("velor.add_set_carikart", data(items) + "&status=E").status;
    };
    const qint64 cardsBefore = count("cari_card", "1");
    EXPECT_EQ(card("unvan", QString(5 * 1024 * 1024, u'A')), 400);
    EXPECT_EQ(card("unvan", QString(251, u'A')), 400);
    EXPECT_EQ(card("gsm", QString(51, u'5')), 400);
    EXPECT_EQ(card("pbirim", "TLTLTL"), 400);
    EXPECT_EQ(card("yetkili", QStringLiteral("a") + QChar(0)), 400);
    EXPECT_EQ(card("bakiye", "-100000000000"), 400);
    EXPECT_EQ(card("limit", "100000000000"), 400);
    EXPECT_EQ(count("cari_card", "1"), cardsBefore);
    EXPECT_EQ(card("unvan", QString(250, u'A')), 200);

    auto reminder = [&](const QString& vade, const QString& tutar, int taksit) {
        return call("velor.add_set_hatirlatma",
                    data({"id=0", "cid=" + m_cari, "durum=1", "tarih=1700000000", "vade=" + vade,
                          "tur=A", "aciklama=H", "tutar=" + tutar, "caridid=0", "todid=0"}) +
                        "&status=E&taksit=" + QString::number(taksit))
            .status;
    };
    const qint64 remindersBefore = count("reminder", "1");
    EXPECT_EQ(reminder("1800000000", "-300", 0), 400);
    EXPECT_EQ(reminder("900000000000000000", "300", 0), 400);
    // 30.11.9999 plus eleven months runs past the last allowed year.
    EXPECT_EQ(reminder("253399536000", "300", 12), 400);
    EXPECT_EQ(count("reminder", "1"), remindersBefore);
    EXPECT_EQ(reminder("253399536000", "300", 2), 200);
}

// Guards record numbers: after the newest record of a kind is deleted, the next one gets a
// new number, so a list that is out of date can never name the wrong record.
TEST_F(LimitsTest, DeletedNumbersAreNeverGivenAgain) {
    const QString first = newCari("İKİNCİ");
    ASSERT_TRUE(call("velor.del_carikart", "&id=" + first).ok());
    EXPECT_GT(newCari("ÜÇÜNCÜ").toLongLong(), first.toLongLong());

    const QString did = addMovement({.cid = m_cari, .tur = "B", .amount = "5"});
    ASSERT_TRUE(call("velor.del_data", "&did=" + did).ok());
    EXPECT_GT(addMovement({.cid = m_cari, .tur = "B", .amount = "5"}).toLongLong(),
              did.toLongLong());

    const QString hid = newReminder(m_cari);
    ASSERT_TRUE(call("velor.del_hatirlatma", "&id=" + hid + "&taksit=0").ok());
    EXPECT_GT(newReminder(m_cari).toLongLong(), hid.toLongLong());

    const QString kid = newCategory("GEÇİCİ");
    ASSERT_TRUE(call("velor.del_kategori", "&id=" + kid).ok());
    EXPECT_GT(newCategory("YENİ").toLongLong(), kid.toLongLong());
}

// Guards the migration: a store written before numbers were kept keeps every number and its
// links, and from then on a deleted newest number is not given again.
TEST(SchemaMigrationTest, OlderStoreKeepsItsNumbers) {
    QTemporaryDir dir;
    const QString path = dir.filePath("eski.db");
    {
        Database db(path);
        OpenSchema(db, 2);
        db.exec("INSERT INTO account (id, email, pw_salt, pw_iterations, pw_hash, created) "
                "VALUES (7, 'a@b.c', x'00', 1, x'00', 0);"
                "INSERT INTO company (id, account_id, donem) VALUES (3, 7, 2025);"
                "INSERT INTO cari_card (id, company_id, unvan) VALUES (40, 3, 'A'), (41, 3, 'B');"
                "INSERT INTO movement (id, company_id, cid, tarih, tur, borc) "
                "VALUES (90, 3, 41, 1, 'B', 5);");
    }
    Database db(path);
    OpenSchema(db);
    Statement st = db.prepare("SELECT COUNT(*) FROM movement m JOIN cari_card c ON c.id = m.cid "
                              "WHERE m.id = 90 AND c.id = 41 AND c.company_id = 3");
    EXPECT_EQ(st.firstInteger(), 1);
    db.exec("PRAGMA foreign_keys=OFF; DELETE FROM movement; DELETE FROM cari_card WHERE id = 41;"
            "INSERT INTO cari_card (company_id, unvan) VALUES (3, 'C')");
    EXPECT_EQ(db.lastInsertId(), 42);
    Statement fk = db.prepare("PRAGMA foreign_key_check");
    EXPECT_FALSE(fk.next());
}

// Guards sessions: a password change ends the account's other sessions but not the one that
// changed it, and an account holds a bounded number of sessions, the oldest dropped first.
TEST_F(LimitsTest, PasswordChangeAndSessionCap) {
    const QByteArray other = signIn("demo@velor.test", "demo1234");
    ASSERT_TRUE(callAs(other, "firma.get_firma").ok());
    ASSERT_EQ(call("sistem.set_sifre", "&sifre=" + PasswordHash("yeniŞifre")).body, "OK");
    EXPECT_EQ(callAs(other, "firma.get_firma").status, 403);
    EXPECT_TRUE(call("velor.get_carikart").ok());

    QList<QByteArray> sessions;
    for (int i = 0; i < MaxSessionsPerAccount + 2; ++i)
        sessions << signIn("demo@velor.test", "yeniŞifre");
    EXPECT_LE(sqlValue("SELECT COUNT(*) FROM session"), MaxSessionsPerAccount);
    EXPECT_EQ(callAs(sessions.first(), "firma.get_firma").status, 403);
    EXPECT_TRUE(callAs(sessions.last(), "firma.get_firma").ok());
}

} // namespace
} // namespace velor::service::test
