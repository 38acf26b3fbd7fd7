#include "BooksFixture.h"

#include <QDate>
#include <QDateTime>

namespace velor::service::test {
namespace {

class CarryOverTest : public BooksFixture {
protected:
    HttpReply carry(const QString& params) { return call("firma.firma_devir", params); }
    QString company() const { return QString::number(m_company); }
    // Opens another company in this session, as the client does after the carry-over.
    void open(const QString& fid) { ASSERT_TRUE(call("velor.get_not_list", "&fid=" + fid).ok()); }
    static QString firstDay(int year) {
        return QString::number(ToUnixSeconds(QDateTime(QDate(year, 1, 1), QTime(0, 0))));
    }
    // Rows of a movement list as (type, debit, credit, date).
    static QList<QStringList> movements(const HttpReply& list, int debit, int credit) {
        QList<QStringList> out;
        for (const QStringList& row : Rows(list))
            out << QStringList{row.value(7), row.value(debit), row.value(credit), row.value(4)};
        return out;
    }
};

// Guards the new period: same company data, every card with its last balance as a "Z" row
// plus the opening row that the totals count, categories mapped, the old record linked to the
// new one and frozen.
TEST_F(CarryOverTest, NewPeriodCarriesEveryCardWithItsBalance) {
    const QString group = newCategory("TOPTANCI");
    const QString debtor = newCari("BORÇLU", group, "USD", "0", "D1");
    const QString creditor = newCari("ALACAKLI", "0", "TL", "-75,25", "A1");
    const QString settled = newCari("KAPALI");
    const QString kasa = newKasa("ANA KASA"), banka = newBanka("EKSİ BANKA");
    addMovement({.cid = debtor, .tur = "B", .amount = "1000"});
    addMovement({.cid = debtor, .kid = kasa, .tur = "T", .amount = "400"});
    addMovement({.cid = settled, .tur = "B", .amount = "10"});
    addMovement({.cid = settled, .tur = "A", .amount = "10"});
    addMovement({.bid = banka, .tur = "D", .amount = "60,5", .kod = "00000042"});
    newNote("CK", debtor, "Önemli müşteri");

    const HttpReply before = call("velor.get_carikart");
    const HttpReply r = carry("&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1");
    const QString successor = r.text();
    ASSERT_GT(successor.toLongLong(), m_company) << r.status;

    const HttpReply companies = call("firma.get_firma");
    const QStringList oldRow = rowOf(companies, company()), newRow = rowOf(companies, successor);
    EXPECT_EQ(oldRow.value(18), successor);
    EXPECT_EQ(newRow.value(18), "0");
    EXPECT_EQ(newRow.value(2), "2031");
    EXPECT_EQ(newRow.mid(3, 13), oldRow.mid(3, 13)); // currency, title and contact data
    EXPECT_EQ(newRow.value(1), "1");
    EXPECT_EQ(call("velor.add_set_kategori", data({"id=0", "kategori=YENİ"}) + "&status=E").status,
              409);

    open(successor);
    const HttpReply cards = call("velor.get_carikart");
    ASSERT_EQ(Rows(cards).size(), Rows(before).size());
    QString newDebtor, newCreditor, newSettled;
    for (const QStringList& row : Rows(cards)) {
        if (row.value(5) == "D1")
            newDebtor = row.value(0);
        else if (row.value(5) == "A1")
            newCreditor = row.value(0);
        else if (row.value(7) == "KAPALI")
            newSettled = row.value(0);
    }
    const QStringList d = rowOf(cards, newDebtor);
    EXPECT_EQ(d.value(7), "BORÇLU");
    EXPECT_EQ(d.value(4), "USD");
    EXPECT_EQ(d.mid(22, 2), (QStringList{"600", "0"}));
    EXPECT_EQ(d.value(21), firstDay(2031));
    const HttpReply categories = call("velor.get_kategori");
    EXPECT_EQ(rowOf(categories, d.value(3)).value(1), "TOPTANCI");
    EXPECT_NE(d.value(3), group);
    EXPECT_EQ(rowOf(cards, newCreditor).mid(22, 2), (QStringList{"0", "75.25"}));
    EXPECT_EQ(rowOf(cards, newSettled).mid(22, 2), (QStringList{"0", "0"}));

    const QString day = firstDay(2031);
    EXPECT_EQ(movements(call("velor.get_cari_data", "&cid=" + newDebtor), 13, 14),
              (QList<QStringList>{{"Z", "600", "0", day}, {"X", "600", "0", day}}));
    EXPECT_EQ(movements(call("velor.get_cari_data", "&cid=" + newCreditor), 13, 14),
              (QList<QStringList>{{"Z", "0", "75.25", day}, {"Y", "0", "75.25", day}}));
    EXPECT_TRUE(Rows(call("velor.get_cari_data", "&cid=" + newSettled)).isEmpty());
    // The opening rows continue the old period's movement numbers.
    const auto debtorRows = Rows(call("velor.get_cari_data", "&cid=" + newDebtor));
    EXPECT_EQ(debtorRows.value(0).value(5), "Devir");
    EXPECT_GT(debtorRows.value(1).value(5), QStringLiteral("00000042"));

    const HttpReply kasas = call("velor.get_kasakart");
    QString newKasa;
    for (const QStringList& row : Rows(kasas))
        if (row.value(5) == "ANA KASA")
            newKasa = row.value(0);
    EXPECT_EQ(rowOf(kasas, newKasa).mid(7, 2), (QStringList{"400", "0"}));
    EXPECT_EQ(movements(call("velor.get_kasa_data", "&kid=" + newKasa), 11, 12),
              (QList<QStringList>{{"Z", "0", "400", day}, {"C", "0", "400", day}}));
    QString newBanka;
    for (const QStringList& row : Rows(call("velor.get_bankakart")))
        if (row.value(5) == "EKSİ BANKA")
            newBanka = row.value(0);
    EXPECT_EQ(rowOf(call("velor.get_bankakart"), newBanka).mid(9, 2), (QStringList{"0", "60.5"}));
    EXPECT_EQ(movements(call("velor.get_banka_data", "&bid=" + newBanka), 11, 12),
              (QList<QStringList>{{"Z", "60.5", "0", day}, {"D", "60.5", "0", day}}));

    EXPECT_EQ(call("velor.get_not", "&dep=CK&depid=" + newDebtor).text(), "Önemli müşteri");
    // The carried row is a record, not an entry: it cannot be changed or marked.
    const QString zRow = debtorRows.value(0).value(0);
    EXPECT_EQ(call("velor.set_data_renk", "&renk=1&did=" + zRow).status, 403);
}

// Guards both options: open reminders (and the instalment series among them) and the quick
// texts move with "1"; settled and passive reminders never do; with "0" neither moves, except
// the program's own quick texts.
TEST_F(CarryOverTest, ReminderAndQuickTextOptions) {
    sql("DELETE FROM reminder"); // the demo's own
    const QString cari = newCari("HATIRLATMALI");
    const QString did = addMovement({.cid = cari, .tur = "B", .amount = "10"});
    newReminder(cari, did);              // open, entered with a movement
    newReminder(cari, "0", did);         // settled
    newReminder(cari, "0", "0", 0, "0"); // passive
    const QStringList series = SplitAtHash(newReminder(cari, "0", "0", 3));
    ASSERT_EQ(series.size(), 3);
    sql("UPDATE reminder SET todid = " + did + " WHERE id = " + series[0]); // head settled
    sql("INSERT INTO form_data (company_id, dep, data) VALUES (" + company() +
        ", 'S', 'Program metni')");
    const std::int64_t userTexts =
        count("form_data", "company_id = " + company() + " AND dep <> 'S'");
    ASSERT_GT(userTexts, 0);

    const QString withAll =
        carry("&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1").text();
    ASSERT_GT(withAll.toLongLong(), 0);
    open(withAll);
    const auto reminders = Rows(call("velor.get_hatirlatma"));
    ASSERT_EQ(reminders.size(), 3); // the open single one and the two open instalments
    QStringList seriesHeads;
    for (const QStringList& row : reminders) {
        EXPECT_EQ(row.value(12), "0"); // the movement link stays behind
        EXPECT_EQ(row.value(13), "0");
        if (!row.value(9).isEmpty())
            seriesHeads << row.value(11);
    }
    ASSERT_EQ(seriesHeads.size(), 2);
    EXPECT_EQ(seriesHeads[0], seriesHeads[1]);
    EXPECT_FALSE(rowOf(call("velor.get_hatirlatma"), seriesHeads[0]).isEmpty());
    // The moved series is still one series for the delete confirmation.
    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + seriesHeads[0] + "&taksit=1").text(), "OK");
    EXPECT_EQ(Rows(call("velor.get_hatirlatma")).size(), 1);
    EXPECT_EQ(count("form_data", "company_id = " + withAll), userTexts + 1);

    // Deleting the new period frees the old one; carry again without the options.
    EXPECT_EQ(call("firma.del_firma", "&fid=" + withAll).text(), "OK");
    const QString bare = carry("&fid=" + company() + "&ydonem=2032&hatirlatma=0&formdata=0").text();
    ASSERT_GT(bare.toLongLong(), 0);
    EXPECT_EQ(count("reminder", "company_id = " + bare), 0);
    EXPECT_EQ(count("form_data", "company_id = " + bare), 1);
    EXPECT_EQ(count("form_data", "company_id = " + bare + " AND dep = 'S'"), 1);
}

// Guards the chain: deleting the new period removes everything in it and makes the old one
// the open, writable period again.
TEST_F(CarryOverTest, DeletingTheNewPeriodReopensTheOldOne) {
    newCari("ZİNCİR", "0", "TL", "10");
    const QString successor =
        carry("&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1").text();
    ASSERT_GT(successor.toLongLong(), 0);
    EXPECT_EQ(call("velor.add_set_carikart", "&status=E" + data({"id=0", "unvan=RED"})).status,
              409);
    ASSERT_GT(count("movement", "company_id = " + successor), 0);

    EXPECT_EQ(call("firma.del_firma", "&fid=" + successor).text(), "OK");
    EXPECT_EQ(rowOf(call("firma.get_firma"), company()).value(18), "0");
    for (const char* table : {"cari_card", "kasa_card", "banka_card", "movement", "reminder",
                              "note", "form_data", "category", "report_layout"})
        EXPECT_EQ(count(table, "company_id = " + successor), 0) << table;
    EXPECT_EQ(count("company", "id = " + successor), 0);
    EXPECT_GT(newCari("YİNE AÇIK").toLongLong(), 0);
}

// Guards the refusals: a period carried already, a period that does not follow, malformed
// options, another account's company, no session.
TEST_F(CarryOverTest, RefusalsChangeNothing) {
    std::int64_t foreignCompany = 0;
    addAccount("baska@velor.test", "parola123", true, &foreignCompany);
    const QString period =
        QString::number(sqlValue("SELECT donem FROM company WHERE id = " + company()));
    const struct {
        QString params;
        int status;
    } cases[] = {
        {"&fid=" + company() + "&ydonem=" + period + "&hatirlatma=1&formdata=1", 400},
        {"&fid=" + company() + "&ydonem=10000&hatirlatma=1&formdata=1", 400},
        {"&fid=" + company() + "&ydonem=2031&hatirlatma=2&formdata=1", 400},
        {"&fid=" + company() + "&ydonem=2031&hatirlatma=1", 400},
        {"&fid=" + QString::number(foreignCompany) + "&ydonem=2031&hatirlatma=1&formdata=1", 403},
    };
    for (const auto& c : cases)
        EXPECT_EQ(carry(c.params).status, c.status) << c.params.toStdString();
    EXPECT_EQ(callAs({}, "firma.firma_devir",
                     "&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1")
                  .status,
              403);
    EXPECT_EQ(count("company", "1"), 2);

    ASSERT_GT(
        carry("&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1").text().toLongLong(), 0);
    EXPECT_EQ(carry("&fid=" + company() + "&ydonem=2032&hatirlatma=1&formdata=1").status, 409);
    EXPECT_EQ(count("company", "1"), 3);
}

// Guards the all-or-nothing rule: a failure after the new record and some cards were written
// (forced by the store refusing the reminders) leaves no new period and the old one open.
TEST_F(CarryOverTest, FailedCarryOverLeavesNoTrace) {
    const QString cari = newCari("YARIM", "0", "TL", "5");
    newReminder(cari);
    sql("CREATE TRIGGER refuse_reminder BEFORE INSERT ON reminder "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::int64_t companies = count("company", "1");
    const std::int64_t moves = count("movement", "1");

    EXPECT_EQ(carry("&fid=" + company() + "&ydonem=2031&hatirlatma=1&formdata=1").status, 500);
    EXPECT_EQ(count("company", "1"), companies);
    EXPECT_EQ(count("movement", "1"), moves);
    EXPECT_EQ(rowOf(call("firma.get_firma"), company()).value(18), "0");
}

} // namespace
} // namespace velor::service::test
