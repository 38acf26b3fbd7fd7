#include "BooksFixture.h"

namespace velor::service::test {
namespace {

class CashBankListTest : public BooksFixture {};

// Guards the recent list of a cash box or bank account: the newest hundred movements, oldest
// first, whatever order they were entered in; a period still lists all of it.
TEST_F(CashBankListTest, RecentListsHoldTheNewestHundredInDateOrder) {
    const QString kasa = newKasa(), banka = newBanka();
    const struct {
        const char* list;
        const char* range;
        QString key;
        QString id;
        Move move;
    } cases[] = {
        {"velor.get_kasa_data", "velor.get_kasa_data_ara", "kid", kasa, {.kid = kasa, .tur = "C"}},
        {"velor.get_banka_data",
         "velor.get_banka_data_ara",
         "bid",
         banka,
         {.bid = banka, .tur = "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Entered newest first, so the record numbers run against the dates.
        for (int i = 130; i >= 1; --i) {
            Move m = c.move;
            m.tarih = 1700000000 + i * 3600;
            m.amount = QString::number(i);
            addMovement(m);
        }
        const auto rows = Rows(call(c.list, "&" + c.key + "=" + c.id));
        ASSERT_EQ(rows.size(), 100);
        EXPECT_EQ(rows.front().value(4), QString::number(1700000000 + 31 * 3600));
        EXPECT_EQ(rows.back().value(4), QString::number(1700000000 + 130 * 3600));
        for (int i = 1; i < rows.size(); ++i)
            EXPECT_LT(rows[i - 1].value(4).toLongLong(), rows[i].value(4).toLongLong()) << i;
        const auto all =
            Rows(call(c.range, "&ilktarih=0&sontarih=9999999999&" + c.key + "=" + c.id));
        EXPECT_EQ(all.size(), 130);
    }
}

// Guards the writes on another user's cash box or bank account: a movement booked on it, a
// change of the card and a colour mark are refused and leave it as it was.
TEST_F(CashBankListTest, WritesOnAnotherUsersCardsAreRefused) {
    std::int64_t foreignCompany = 0;
    addAccount("baska@velor.test", "parola123", true, &foreignCompany);
    const QString f = QString::number(foreignCompany);
    sql("INSERT INTO kasa_card (company_id, kod, kasaadi) VALUES (" + f + ", 'Y1', 'YABANCI')");
    const QString kasa = QString::number(sqlValue("SELECT MAX(id) FROM kasa_card"));
    sql("INSERT INTO banka_card (company_id, kod, bankaadi) VALUES (" + f + ", 'Y2', 'YABANCI')");
    const QString banka = QString::number(sqlValue("SELECT MAX(id) FROM banka_card"));
    const qint64 movementsBefore = sqlValue("SELECT COUNT(*) FROM movement");

    EXPECT_NE(saveMovement({.kid = kasa, .tur = "C", .amount = "10"}).status, 200);
    EXPECT_NE(saveMovement({.bid = banka, .tur = "C", .amount = "10"}).status, 200);
    const QString writes[][2] = {
        {"velor.add_set_kasakart",
         data({"id=" + kasa, "durum=1", "pbirim=TL", "kod=Y1", "okod=", "kasaadi=BENİM"}) +
             "&status=D"},
        {"velor.add_set_bankakart", data({"id=" + banka, "durum=1", "pbirim=TL", "kod=Y2",
                                          "okod=", "bankaadi=BENİM", "hesapadi=", "iban="}) +
                                        "&status=D"},
        {"velor.set_kasakart_renk", "&renk=2&id=" + kasa},
        {"velor.set_bankakart_renk", "&renk=2&id=" + banka},
    };
    for (const auto& w : writes)
        EXPECT_EQ(call(w[0], w[1]).status, 403) << w[0].toStdString();
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM movement"), movementsBefore);
    EXPECT_EQ(
        count("kasa_card",
              "id = " + kasa +
                  " AND kasaadi = 'YABANCI' AND IFNULL(renk, 0) = 0 AND IFNULL(gelir, 0) = 0"),
        1);
    EXPECT_EQ(
        count("banka_card",
              "id = " + banka +
                  " AND bankaadi = 'YABANCI' AND IFNULL(renk, 0) = 0 AND IFNULL(gelir, 0) = 0"),
        1);
}

} // namespace
} // namespace velor::service::test
