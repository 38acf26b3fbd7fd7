/*
 * Exercises the cari, cash and bank card endpoints of a signed-in demo company: each test saves or
 * changes a card through call, then reads it back from the list reply and matches fields by their
 * position in the row. cariCard builds the full item list the client sends for an account card,
 * with non-ASCII text, a comma-decimal limit and an optional opening balance. findRow picks the
 * saved record out of a list by its first field. Other tests plant another company's records
 * directly with sql and check that writes and reads naming them get 403 while the demo company's
 * data stays unchanged.
 */
#include "ServiceFixture.h"

namespace velor::service::test {
namespace {

class CardTest : public ServiceFixture {
protected:
    // Unlike BooksFixture, this opens the company even after a fatal failure in the base SetUp.
    void SetUp() override {
        ServiceFixture::SetUp();
        openDemoCompany();
    }

    // Item order matters: CariCardChangeKeepsTotals replaces items 1 (tarih) and 7 (unvan) by
    // index. limit uses a comma decimal, which the list returns as 1000.5. Id "0" with status E
    // makes a new card; an existing id with status D changes it.
    QStringList cariCard(const QString& id, const QString& balance = "0",
                         const QString& kid = "0") {
        return {"id=" + id,         "tarih=1700000000", "durum=1",    "kid=" + kid,
                "pbirim=USD",       "kod=CR-0999",      "okod=ÖZEL",  "unvan=İSTANBUL ÇAY",
                "yetkili=Ömer",     "gsm=0532",         "tel=0212",   "faks=0213",
                "adres=Şişli",      "il=İstanbul",      "ilce=Şişli", "vd=Mecidiyeköy",
                "vn=123",           "eposta=a@b.com",   "web=w.com",  "limit=1000,5",
                "bakiye=" + balance};
    }

    // Returns an empty list when no row carries the id, so the later size and value checks fail
    // instead of indexing past the end.
    QStringList findRow(const HttpReply& list, const QString& id) {
        for (const QStringList& row : Rows(list))
            if (row.value(0) == id)
                return row;
        return {};
    }
};

// Guards the account card list: a saved card comes back with every field in its position.
TEST_F(CardTest, CariCardRoundTripsInListOrder) {
    const HttpReply saved = call("velor.add_set_carikart", data(cariCard("0")) + "&status=E");
    ASSERT_TRUE(saved.ok());
    const QString id = saved.text();
    ASSERT_GT(id.toLongLong(), 0);
    const QStringList f = findRow(call("velor.get_carikart"), id);
    // 24 fields: the 19 sent ones from id to web, then limit, colour mark, last movement date,
    // total debit and total credit.
    ASSERT_EQ(f.size(), 24);
    EXPECT_EQ(f.mid(0, 8),
              (QStringList{id, "1700000000", "1", "0", "USD", "CR-0999", "ÖZEL", "İSTANBUL ÇAY"}));
    EXPECT_EQ(f.mid(8, 11), (QStringList{"Ömer", "0532", "0212", "0213", "Şişli", "İstanbul",
                                         "Şişli", "Mecidiyeköy", "123", "a@b.com", "w.com"}));
    // With a zero balance no movement is booked, so the last date and both totals read 0.
    EXPECT_EQ(f.mid(19), (QStringList{"1000.5", "0", "0", "0", "0"}));
    EXPECT_EQ(call("velor.get_carikart_kod").value("kod"), "CR-0999");
}

// Guards the opening balance: positive books an opening debit, negative an opening credit,
// and the card's totals and last date follow.
TEST_F(CardTest, OpeningBalanceBecomesAMovement) {
    const struct {
        const char* balance;
        const char* borc;
        const char* alacak;
        const char* tur;
    } cases[] = {{"1500", "1500", "0", "X"}, {"-200,25", "0", "200.25", "Y"}};
    for (const auto& c : cases) {
        const QString id =
            call("velor.add_set_carikart", data(cariCard("0", c.balance)) + "&status=E").text();
        const QStringList card = findRow(call("velor.get_carikart"), id);
        EXPECT_EQ(card.mid(21), (QStringList{"1700000000", c.borc, c.alacak})) << c.balance;
        // Each card has exactly one movement: the opening entry, dated with the card's tarih. In a
        // movement row, field 7 is the type, field 4 the date, and fields 13 and 14 the debit and
        // credit.
        const auto movements = Rows(call("velor.get_cari_data", "&cid=" + id));
        ASSERT_EQ(movements.size(), 1);
        EXPECT_EQ(movements[0][7], c.tur);
        EXPECT_EQ(movements[0][4], "1700000000");
        EXPECT_EQ(movements[0][13], c.borc);
        EXPECT_EQ(movements[0][14], c.alacak);
    }
}

// Guards a card change: contact data changes, the balances and the opening date stay.
TEST_F(CardTest, CariCardChangeKeepsTotals) {
    const QString id =
        call("velor.add_set_carikart", data(cariCard("0", "300")) + "&status=E").text();
    // The change sends balance 999 and tarih 0; the stored opening date, the debit total of 300
    // and the single movement must all stay.
    QStringList changed = cariCard(id, "999");
    changed[1] = "tarih=0";
    changed[7] = "unvan=YENİ AD";
    EXPECT_EQ(call("velor.add_set_carikart", data(changed) + "&status=D").text(), id);
    const QStringList f = findRow(call("velor.get_carikart"), id);
    EXPECT_EQ(f[7], "YENİ AD");
    EXPECT_EQ(f[1], "1700000000");
    EXPECT_EQ(f[22], "300");
    EXPECT_EQ(Rows(call("velor.get_cari_data", "&cid=" + id)).size(), 1);
}

// Guards the cash and bank twins: save, list order, last code, change.
TEST_F(CardTest, CashAndBankCardsRoundTrip) {
    const struct {
        const char* op;
        QStringList extra;
    } kinds[] = {{"kasa", {"kasaadi=ŞUBE KASASI"}},
                 {"banka", {"bankaadi=İŞ BANKASI", "hesapadi=Vadesiz", "iban=TR00 1234"}}};
    for (const auto& k : kinds) {
        const QString op = QString::fromLatin1(k.op);
        QStringList items{"id=0", "durum=1", "pbirim=EUR", "kod=K-19", "okod=Ö1"};
        items += k.extra;
        const QString id = call("velor.add_set_" + op + "kart", data(items) + "&status=E").text();
        ASSERT_GT(id.toLongLong(), 0) << k.op;
        // The expected row is the five common items, then the kind's own values, then three zeros.
        // The first zero is the colour mark that ColourMarks checks (field 6 for cash, 8 for
        // bank).
        QStringList expected{id, "1", "EUR", "K-19", "Ö1"};
        for (const QString& item : k.extra)
            expected << item.section(u'=', 1);
        expected << "0"
                 << "0"
                 << "0";
        EXPECT_EQ(findRow(call("velor.get_" + op + "kart"), id), expected) << k.op;
        EXPECT_EQ(call("velor.get_" + op + "kart_kod").value("kod"), "K-19");

        // Items 0 and 1 are id and durum; the change with status D must switch the card to
        // inactive.
        items[0] = "id=" + id;
        items[1] = "durum=0";
        EXPECT_EQ(call("velor.add_set_" + op + "kart", data(items) + "&status=D").text(), id);
        EXPECT_EQ(findRow(call("velor.get_" + op + "kart"), id).value(1), "0") << k.op;
    }
}

// Guards card writes that name something outside the company or contradict their mode.
TEST_F(CardTest, CardWritesRefuseForeignOrInconsistentRecords) {
    std::int64_t foreignCompany = 0;
    addAccount("other@velor.test", "parola123", true, &foreignCompany);
    sql(QString("INSERT INTO category (company_id, kategori) VALUES (%1, 'YABANCI')")
            .arg(foreignCompany));
    sql(QString("INSERT INTO cari_card (company_id, unvan) VALUES (%1, 'YABANCI')")
            .arg(foreignCompany));
    // MAX(id) picks the rows just inserted, since each is the latest in its table.
    const QString foreignCategory = QString::number(sqlValue("SELECT MAX(id) FROM category"));
    const QString foreignCard = QString::number(sqlValue("SELECT MAX(id) FROM cari_card"));
    const std::int64_t before = sqlValue("SELECT COUNT(*) FROM cari_card");

    // A foreign category or a foreign card gives 403. A mode that contradicts the id (D with id 0,
    // E with a non-zero id), an unknown status or no status gives 400.
    const struct {
        QString params;
        int status;
    } cases[] = {
        {data(cariCard("0", "0", foreignCategory)) + "&status=E", 403},
        {data(cariCard(foreignCard)) + "&status=D", 403},
        {data(cariCard("0")) + "&status=D", 400},
        {data(cariCard("5")) + "&status=E", 400},
        {data(cariCard("0")) + "&status=X", 400},
        {data(cariCard("0")), 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("velor.add_set_carikart", c.params).status, c.status)
            << c.params.toStdString();
    // No case may insert a card or rename the foreign one.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM cari_card"), before);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM cari_card WHERE unvan = 'YABANCI'"), 1);
    EXPECT_EQ(call("velor.set_carikart_renk", "&renk=3&id=" + foreignCard).status, 403);
}

// Guards the colour marks of the three card kinds.
TEST_F(CardTest, ColourMarks) {
    const struct {
        const char* list;
        const char* op;
        int colourField;
    } kinds[] = {{"velor.get_carikart", "velor.set_carikart_renk", 20},
                 {"velor.get_kasakart", "velor.set_kasakart_renk", 6},
                 {"velor.get_bankakart", "velor.set_bankakart_renk", 8}};
    for (const auto& k : kinds) {
        // Uses the first card of each list, so the demo company must already hold one card of each
        // kind.
        const QString id = Rows(call(k.list)).value(0).value(0);
        EXPECT_EQ(call(k.op, "&renk=4&id=" + id).body, "OK") << k.op;
        EXPECT_EQ(findRow(call(k.list), id).value(k.colourField), "4") << k.op;
        // A non-numeric renk is refused.
        EXPECT_EQ(call(k.op, "&renk=x&id=" + id).status, 400) << k.op;
    }
}

// Guards reads of another company's records: every list, total and note of a foreign card is
// refused, not answered empty.
TEST_F(CardTest, ReadsOfForeignRecordsAreRefused) {
    std::int64_t foreignCompany = 0;
    addAccount("other@velor.test", "parola123", true, &foreignCompany);
    const QString f = QString::number(foreignCompany);
    sql("INSERT INTO cari_card (company_id, unvan) VALUES (" + f + ", 'Y')");
    sql("INSERT INTO kasa_card (company_id, kasaadi) VALUES (" + f + ", 'Y')");
    sql("INSERT INTO banka_card (company_id, bankaadi) VALUES (" + f + ", 'Y')");
    const QString cari = QString::number(sqlValue("SELECT MAX(id) FROM cari_card"));
    const QString kasa = QString::number(sqlValue("SELECT MAX(id) FROM kasa_card"));
    const QString banka = QString::number(sqlValue("SELECT MAX(id) FROM banka_card"));
    const QString reads[][2] = {
        {"velor.get_cari_data", "&cid=" + cari},
        {"velor.get_kasa_data", "&kid=" + kasa},
        {"velor.get_kasa_data_ara", "&ilktarih=0&sontarih=9999999999&kid=" + kasa},
        {"velor.get_banka_data", "&bid=" + banka},
        {"velor.get_banka_data_ara", "&ilktarih=0&sontarih=9999999999&bid=" + banka},
        {"velor.get_kasakart_toplam", "&id=" + kasa},
        {"velor.get_kasakart_devir_toplam", "&ilktarih=0&id=" + kasa},
        {"velor.get_bankakart_toplam", "&id=" + banka},
        {"velor.get_bankakart_devir_toplam", "&ilktarih=0&id=" + banka},
        {"velor.get_not", "&dep=CK&depid=" + cari},
    };
    // Every read naming a foreign record must answer 403, not an empty list.
    for (const auto& r : reads)
        EXPECT_EQ(call(r[0], r[1]).status, 403) << r[0].toStdString();
}

} // namespace
} // namespace velor::service::test
