/*
 * Checks the account report velor.get_rapor_cari. SetUp records seven movements of three accounts,
 * with codes ending 101 to 107, and two movements that must never appear. Each test sends criteria
 * as a "sorgu" payload and compares the rows that come back. codes() reduces a reply to the last
 * three digits of each movement code in reply order, so every expected list also fixes the date
 * order. One test bypasses the fixture's client to read the reply headers of a 3000-row report.
 */
#include "BooksFixture.h"

#include <httplib.h>

#include <QDate>
#include <QDateTime>

namespace velor::service::test {
namespace {

// Unix seconds for a day of 2001, at noon local time by default, so a period starting at midnight
// includes that day's movements.
qint64 at(int month, int day, int hour = 12) {
    return ToUnixSeconds(QDateTime(QDate(2001, month, day), QTime(hour, 0)));
}

// Movements of three accounts in two categories and two currencies, in January and February
// of a year the demo data never reaches.
class ReportQueryTest : public BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_group1 = newCategory("BİRİNCİ");
        m_group2 = newCategory("İKİNCİ");
        const QString istanbul = newCari("İSTANBUL TİCARET", m_group1, "TL");
        const QString igdir = newCari("IĞDIR GIDA", m_group2, "USD");
        const QString other = newCari("YÜZDE ORTAK", "0", "TL");
        const QString kasa = newKasa(), banka = newBanka();
        // In date order the movements are 101 (10 Jan), 107 (12 Jan), 102 (15 Jan), 104 (20 Jan),
        // 105 (25 Jan), 103 (5 Feb) and 106 (10 Feb).
        m_first = addMovement({.cid = istanbul,
                               .tur = "B",
                               .amount = "100",
                               .tarih = at(1, 10),
                               .kod = "00000101",
                               .okod = "FAT-1",
                               .aciklama = "Mal satışı istanbul şubesi"});
        addMovement({.cid = istanbul,
                     .kid = kasa,
                     .tur = "T",
                     .amount = "40",
                     .tarih = at(1, 15),
                     .kod = "00000102",
                     .okod = "TAH",
                     .aciklama = "Nakit"});
        addMovement({.cid = istanbul,
                     .bid = banka,
                     .tur = "U",
                     .amount = "20",
                     .tarih = at(2, 5),
                     .kod = "00000103",
                     .okod = "Tah",
                     .aciklama = "Kart"});
        m_credit = addMovement({.cid = igdir,
                                .tur = "A",
                                .amount = "70",
                                .tarih = at(1, 20),
                                .kod = "00000104",
                                .aciklama = "Iğdır alımı"});
        addMovement({.cid = igdir,
                     .kid = kasa,
                     .tur = "O",
                     .amount = "30",
                     .tarih = at(1, 25),
                     .kod = "00000105",
                     .aciklama = "ödeme"});
        addMovement({.cid = igdir,
                     .bid = banka,
                     .tur = "R",
                     .amount = "15",
                     .tarih = at(2, 10),
                     .kod = "00000106",
                     .aciklama = "havale 50% indirim"});
        // Category "0" and a description holding "_" set this row apart in the category and
        // wildcard cases.
        addMovement({.cid = other,
                     .bid = banka,
                     .tur = "V",
                     .amount = "5",
                     .tarih = at(1, 12),
                     .kod = "00000107",
                     .aciklama = "yüzde_işareti"});
        // Never in the report: a movement without an account, and another company's.
        addMovement(
            {.kid = kasa, .tur = "C", .amount = "1", .tarih = at(1, 11), .kod = "00000108"});
        // The other company gets an account titled like İSTANBUL TİCARET and a movement on 101's
        // day, written straight to the store. A title or period match that ignored the company
        // would show 109.
        std::int64_t foreignCompany = 0;
        addAccount("baska@velor.test", "parola123", true, &foreignCompany);
        const QString foreign = QString::number(foreignCompany);
        sql("INSERT INTO cari_card (company_id, unvan, pbirim) VALUES (" + foreign +
            ", 'İSTANBUL TİCARET', 'TL')");
        sql("INSERT INTO movement (company_id, cid, tarih, kod, tur, borc) VALUES (" + foreign +
            ", (SELECT MAX(id) FROM cari_card), " + QString::number(at(1, 10)) +
            ", '00000109', 'B', 10000)");
    }

    HttpReply query(const QStringList& items) {
        return call("velor.get_rapor_cari", data(items, "sorgu"));
    }
    // The movement numbers of the reply, in reply order.
    QStringList codes(const QStringList& items) {
        const HttpReply r = query(items);
        EXPECT_TRUE(r.ok()) << items.join(u' ').toStdString();
        QStringList out;
        for (const QStringList& row : Rows(r))
            out << row.value(5).right(3);
        return out;
    }
    // The whole of January, from midnight on the 1st to 23:59:59 on the 31st, so 1 February is
    // left out.
    static QStringList january() {
        return {"start=" + QString::number(at(1, 1, 0)),
                "end=" + QString::number(
                             ToUnixSeconds(QDateTime(QDate(2001, 1, 31), QTime(23, 59, 59))))};
    }
    static QStringList bothMonths() {
        return {"start=" + QString::number(at(1, 1, 0)), "end=" + QString::number(at(2, 28, 23))};
    }

    QString m_group1, m_group2, m_first, m_credit;
};

// Guards every criterion and the two type groups, alone and combined: which rows come back,
// in date order.
TEST_F(ReportQueryTest, EveryCriterionSelectsItsRows) {
    // By these expectations, "TT" selects types T, U and V, and "TO" selects types O and R. Text
    // criteria fold case by Turkish rules (İ↔i, I↔ı), so "ISTANBUL" misses "istanbul". "%" and "_"
    // match only themselves, and a blank criterion is ignored. With no start the period is open
    // below, yet 108 on 11 January stays out because it has no account.
    const struct {
        const char* name;
        QStringList items;
        QStringList expected;
    } cases[] = {
        {"period", january(), {"101", "107", "102", "104", "105"}},
        {"two months", bothMonths(), {"101", "107", "102", "104", "105", "103", "106"}},
        {"end only", {"end=" + QString::number(at(1, 14, 0))}, {"101", "107"}},
        {"single type", bothMonths() << "tur=B", {"101"}},
        {"all collections", bothMonths() << "tur=TT", {"107", "102", "103"}},
        {"all payments", bothMonths() << "tur=TO", {"105", "106"}},
        {"code", bothMonths() << "kod=0103", {"103"}},
        {"special code, case folded", bothMonths() << "okod=tah", {"102", "103"}},
        {"description, dotted i", bothMonths() << "aciklama=İSTANBUL", {"101"}},
        {"description, dotless i", bothMonths() << "aciklama=ığdır", {"104"}},
        {"dotless I is not dotted i", bothMonths() << "aciklama=ISTANBUL", {}},
        {"title", bothMonths() << "unvan=istanbul", {"101", "102", "103"}},
        {"title, dotless", bothMonths() << "unvan=ığdır", {"104", "105", "106"}},
        {"category", bothMonths() << "kid=" + m_group1, {"101", "102", "103"}},
        {"currency", bothMonths() << "pbirim=usd", {"104", "105", "106"}},
        {"percent is a character", bothMonths() << "aciklama=%", {"106"}},
        {"underscore is a character", bothMonths() << "aciklama=_", {"107"}},
        {"quote and comment", bothMonths() << "aciklama=' OR 1=1 --", {}},
        {"blank criterion is none", january() << "unvan=  ", {"101", "107", "102", "104", "105"}},
        {"combined",
         QStringList{"start=" + QString::number(at(2, 1, 0)),
                     "end=" + QString::number(at(2, 28, 23)), "tur=TO", "unvan=ığdır"},
         {"106"}},
        {"category and group",
         bothMonths() << "tur=TT"
                      << "kid=" + m_group1,
         {"102", "103"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(c.items).join(u' ').toStdString(), c.expected.join(u' ').toStdString())
            << c.name;
}

// Guards the reply's field order, which the report table reads by position.
TEST_F(ReportQueryTest, RowsCarryTheFieldsInTheirOrder) {
    // tur=A in January selects only 104, whose row gives each field by position: id, account, 0,
    // 0, date, code, empty special code, type, category, title, description, four zeros, amount
    // and currency.
    const HttpReply r = query(january() << "tur=A");
    const QStringList row = Rows(r).value(0);
    const QString cid =
        QString::number(sqlValue("SELECT cid FROM movement WHERE id = " + m_credit));
    EXPECT_EQ(
        row, (QStringList{m_credit, cid, "0", "0", QString::number(at(1, 20)), "00000104", "", "A",
                          m_group2, "IĞDIR GIDA", "Iğdır alımı", "0", "0", "0", "0", "70", "USD"}));
    const QStringList cash = Rows(query(january() << "tur=T")).value(0);
    EXPECT_NE(cash.value(2), "0"); // the cash box of the movement
    // For this collection, as for the credit above, the amount sits in field 15.
    EXPECT_EQ(cash.value(15), "40");
}

// Guards malformed queries: each is refused instead of answering a wrong list.
TEST_F(ReportQueryTest, MalformedQueriesAreRefused) {
    // Each case is refused for one field: an unknown type, an unknown type group, a category that
    // is not a number or is negative, or a period bound that is not a whole number.
    const QStringList bad[] = {
        {"tur=Z"}, {"tur=TX"}, {"kid=abc"}, {"kid=-1"}, {"start=yarın"}, {"end=1.5"},
    };
    for (const QStringList& items : bad)
        EXPECT_EQ(query(items).status, 400) << items.join(u' ').toStdString();
    // A request with no "sorgu" at all is refused the same way as one whose "sorgu" is not a
    // payload built like data().
    EXPECT_EQ(call("velor.get_rapor_cari").status, 400);
    EXPECT_EQ(call("velor.get_rapor_cari", "&sorgu=bm90IGEgcGF5bG9hZA%3D%3D").status, 400);
    // An empty sid makes callAs send no sess_id, so the request has no session and gets 403.
    EXPECT_EQ(callAs({}, "velor.get_rapor_cari", data(january(), "sorgu")).status, 403);
}

// Guards a long report, which is sent while it is read: chunked, and a description criterion
// (checked row by row in the service) keeps exactly its rows across the reply's slices.
TEST_F(ReportQueryTest, LongReportsArriveWholeInChunks) {
    // The generated rows belong to İSTANBUL TİCARET's account in this company.
    const QString cid = QString::number(sqlValue("SELECT cid FROM movement WHERE id = " + m_first));
    // About 400 bytes a row over March: several slices of the reply; every seventh row special.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "3000) INSERT INTO movement (company_id, cid, tarih, kod, tur, borc, "
                       "aciklama) SELECT %1, %2, %3 + i, printf('9%07d', i), 'B', 10000, "
                       "CASE WHEN i % 7 = 0 THEN 'Şube ödemesi ' ELSE 'satış ' END || i || ' ' "
                       "|| replace(hex(zeroblob(180)), '00', 'ğ') FROM n")
            .arg(m_company)
            .arg(cid)
            .arg(at(3, 1)));
    const QStringList march = {"start=" + QString::number(at(3, 1, 0)),
                               "end=" + QString::number(at(3, 31, 23))};

    // A raw httplib client is used because HttpReply keeps no headers, and Transfer-Encoding is
    // what is checked here.
    httplib::Client client("127.0.0.1", m_server->port());
    const std::string body = "islem=velor.get_rapor_cari&sess_id=" + m_sid.toStdString() +
                             data(march, "sorgu").toStdString();
    const auto all = client.Post("/api", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->get_header_value("Transfer-Encoding"), "chunked");
    // The body is larger than 3 × 64 KiB = 196608 bytes, so it spans several slices.
    EXPECT_GT(all->body.size(), 3u * 64u * 1024u);
    // The chunks join into all 3000 March rows; the demo data and the January and February
    // movements fall outside the period.
    EXPECT_EQ(Rows({all->status, QByteArray::fromStdString(all->body)}).size(), 3000);

    // An upper-case criterion runs against mixed-case text: the multiples of 7 up to 3000 (7 …
    // 2996) give 3000 / 7 = 428 rows.
    const QList<QStringList> rows = Rows(query(QStringList(march) << "aciklama=ŞUBE ÖDEMESİ"));
    ASSERT_EQ(rows.size(), 3000 / 7);
    qint64 lastDate = 0;
    for (const QStringList& row : rows) {
        EXPECT_TRUE(row.value(10).startsWith(u"Şube ödemesi ")) << row.value(10).toStdString();
        // The third word is i, so every returned row must be a multiple of 7.
        EXPECT_EQ(row.value(10).section(u' ', 2, 2).toInt() % 7, 0);
        // Each date is noon plus the row's own i, so strictly rising dates show the filter kept
        // date order across slices.
        EXPECT_GT(row.value(4).toLongLong(), lastDate);
        lastDate = row.value(4).toLongLong();
    }
}

} // namespace
} // namespace velor::service::test
