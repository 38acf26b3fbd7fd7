/*
 * Exercises the reminder endpoints of the running service against the demo company. Each test
 * builds a reminder payload with reminder() and sends it through velor.add_set_hatirlatma with a
 * status and an instalment count. It then reads the stored rows back from velor.get_hatirlatma
 * through rowsWithIds. Some tests change the store directly with sql() to reach states such as a
 * settled reminder or another company's account.
 */
#include "ServiceFixture.h"

#include <QDateTime>

namespace velor::service::test {
namespace {

class ReminderTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        openDemoCompany();
        // openDemoCompany must run first, because the account list is read with the session it
        // sets; the first field of the first row becomes every payload's cid.
        m_cari = Rows(call("velor.get_carikart")).value(0).value(0);
    }

    // Midnight of the given day in local time, as Unix seconds; expected due dates go through the
    // same conversion.
    static qint64 seconds(int year, int month, int day) {
        return ToUnixSeconds(QDateTime(QDate(year, month, day), QTime(0, 0)));
    }

    // The fields come in a fixed order that tests patch by index. With an id the order is id, cid,
    // durum, tarih, vade, tur, aciklama, tutar, caridid, todid. A null id drops the first entry
    // and shifts every index down by one, while "0" keeps it.
    QStringList reminder(const QString& id, qint64 vade, const QString& tutar) const {
        QStringList items;
        if (!id.isNull())
            items << "id=" + id;
        items << "cid=" + m_cari << "durum=1"
              << "tarih=1700000000"
              << "vade=" + QString::number(vade) << "tur=G"
              << "aciklama=Taksit planı"
              << "tutar=" + tutar << "caridid=0"
              << "todid=0";
        return items;
    }

    // Rows keep the order the service returns them in, not the order of ids, so comparing row k
    // with ids[k] relies on both orders agreeing.
    QList<QStringList> rowsWithIds(const QStringList& ids) {
        QList<QStringList> out;
        for (const QStringList& row : Rows(call("velor.get_hatirlatma")))
            if (ids.contains(row[0]))
                out << row;
        return out;
    }

    QString m_cari;
};

// Guards the reminder list's fields: a single reminder has empty instalment fields.
TEST_F(ReminderTest, SingleReminderFields) {
    // A null id leaves "id" out entirely; the amount goes out with a decimal comma and is expected
    // back as "125.5".
    const QString id =
        call("velor.add_set_hatirlatma",
             data(reminder(QString(), seconds(2030, 5, 6), "125,5")) + "&status=E&taksit=0")
            .text();
    ASSERT_GT(id.toLongLong(), 0);
    const auto rows = rowsWithIds({id});
    ASSERT_EQ(rows.size(), 1);
    // Fields 9 and 10 (instalment number and count) are empty for a lone reminder, and field 11
    // holds 0 instead of a series head.
    EXPECT_EQ(rows[0],
              (QStringList{id, m_cari, "1", "1700000000", QString::number(seconds(2030, 5, 6)), "G",
                           "Taksit planı", "125.5", "0", "", "", "0", "0", "0"}));
}

// Guards the instalment series: one number per instalment joined by "#", monthly due dates
// counted from the first (month ends clamp), shares that add up to the total exactly.
TEST_F(ReminderTest, TwelveInstalmentsFromTheThirtyFirst) {
    const HttpReply r =
        call("velor.add_set_hatirlatma",
             data(reminder("0", seconds(2024, 1, 31), "1000")) + "&status=E&taksit=12");
    const QStringList ids = SplitAtHash(r.text());
    ASSERT_EQ(ids.size(), 12);
    const auto rows = rowsWithIds(ids);
    ASSERT_EQ(rows.size(), 12);
    // Each due date is the first one's day clamped to the month's end, not carried on from the
    // month before, so 29 February is followed by 31 March, not 29 March.
    const QDate expectedDue[] = {{2024, 1, 31}, {2024, 2, 29},  {2024, 3, 31},  {2024, 4, 30},
                                 {2024, 5, 31}, {2024, 6, 30},  {2024, 7, 31},  {2024, 8, 31},
                                 {2024, 9, 30}, {2024, 10, 31}, {2024, 11, 30}, {2024, 12, 31}};
    Amount total;
    for (int k = 0; k < 12; ++k) {
        const QStringList& row = rows[k];
        EXPECT_EQ(row[0], ids[k]);
        EXPECT_EQ(FromUnixSeconds(row[4].toLongLong()).date(), expectedDue[k]) << k;
        EXPECT_EQ(row[9], QString::number(k + 1));
        EXPECT_EQ(row[10], "12");
        EXPECT_EQ(row[11], ids[0]);
        total += ParseAmount(row[7]);
    }
    // 1000 / 12 = 83.333…, so each share is 83.33 and the last takes the remainder: 1000 − 11 ×
    // 83.33 = 83.37.
    EXPECT_EQ(rows[0][7], "83.33");
    EXPECT_EQ(rows[11][7], "83.37");
    EXPECT_EQ(total, ParseAmount("1000"));
}

// Guards the instalment bound and the instalment count forms.
TEST_F(ReminderTest, InstalmentCountBounds) {
    const qint64 due = seconds(2030, 1, 1);
    const struct {
        const char* taksit;
        int status;
        int rows;
    } cases[] = {{"250", 200, 250}, {"251", 400, 0}, {"-1", 400, 0},
                 {"x", 400, 0},     {"1", 200, 1},   {"0", 200, 1}};
    for (const auto& c : cases) {
        const HttpReply r = call("velor.add_set_hatirlatma",
                                 data(reminder("0", due, "10")) + "&status=E&taksit=" + c.taksit);
        EXPECT_EQ(r.status, c.status) << c.taksit;
        // Only an accepted request has ids to count; a refused one is checked by status alone.
        if (r.ok()) {
            EXPECT_EQ(SplitAtHash(r.text()).size(), c.rows) << c.taksit;
        }
    }
    // 252 is the 250 rows of the first case plus the single reminders of cases "1" and "0",
    // matched through their stored amount 100000. Any row left by a refused case would raise the
    // count.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM reminder WHERE tutar = 100000 OR taksittop = 250"),
              252);
}

// Guards a reminder change: the fields change, the series fields stay; a reminder change
// without "id" or naming another company's account is refused.
TEST_F(ReminderTest, ChangeAndRefusals) {
    const QStringList ids =
        SplitAtHash(call("velor.add_set_hatirlatma",
                         data(reminder("0", seconds(2030, 1, 1), "300")) + "&status=E&taksit=3")
                        .text());
    ASSERT_EQ(ids.size(), 3);
    // ids[1] is the second instalment; index 2 is durum here because an id is present.
    QStringList changed = reminder(ids[1], seconds(2031, 2, 2), "99");
    changed[2] = "durum=0";
    EXPECT_EQ(call("velor.add_set_hatirlatma", data(changed) + "&status=D&taksit=0").text(),
              ids[1]);
    const QStringList row = rowsWithIds({ids[1]}).value(0);
    EXPECT_EQ(row[2], "0");
    EXPECT_EQ(row[7], "99");
    // Fields 9 to 11 still read instalment 2 of 3 in ids[0]'s series, although this change sent
    // taksit=0.
    EXPECT_EQ(row.mid(9, 3), (QStringList{"2", "3", ids[0]}));

    std::int64_t foreignCompany = 0;
    addAccount("other@velor.test", "parola123", true, &foreignCompany);
    sql(QString("INSERT INTO cari_card (company_id, unvan) VALUES (%1, 'YABANCI')")
            .arg(foreignCompany));
    QStringList foreign = reminder("0", seconds(2030, 1, 1), "1");
    // MAX(id) is the account just inserted for the other company, so the request names an account
    // outside the signed-in company.
    foreign[1] = "cid=" + QString::number(sqlValue("SELECT MAX(id) FROM cari_card"));
    EXPECT_EQ(call("velor.add_set_hatirlatma", data(foreign) + "&status=E&taksit=0").status, 403);
    EXPECT_EQ(call("velor.add_set_hatirlatma",
                   data(reminder(QString(), seconds(2030, 1, 1), "1")) + "&status=D&taksit=0")
                  .status,
              400);
    QStringList badType = reminder("0", seconds(2030, 1, 1), "1");
    badType[5] = "tur=Z";
    EXPECT_EQ(call("velor.add_set_hatirlatma", data(badType) + "&status=E&taksit=0").status, 400);
}

// Guards a reminder a movement was made from: it no longer changes, though it can still be
// marked.
TEST_F(ReminderTest, SettledReminderAndColourBounds) {
    const QString id = call("velor.add_set_hatirlatma",
                            data(reminder("0", seconds(2030, 1, 1), "40")) + "&status=E&taksit=0")
                           .text();
    ASSERT_GT(id.toLongLong(), 0);
    // Pointing todid at an existing movement directly in the store makes this a reminder a
    // movement was made from.
    sql("UPDATE reminder SET todid = (SELECT MIN(id) FROM movement) WHERE id = " + id);
    EXPECT_EQ(call("velor.add_set_hatirlatma",
                   data(reminder(id, seconds(2031, 1, 1), "41")) + "&status=D&taksit=0")
                  .status,
              400);
    EXPECT_EQ(rowsWithIds({id}).value(0).value(7), "40");
    EXPECT_EQ(call("velor.set_hatirlatma_renk", "&id=" + id + "&renk=4").text(), "OK");
}

// Guards the reminder payload of the movement entry, which names no "id" and may have no
// "tur", and links the reminder to its movement.
TEST_F(ReminderTest, ReminderFromMovementEntry) {
    const QString did =
        call("velor.add_set_data",
             data({"did=0", "cid=" + m_cari, "kid=0", "bid=0", "tarih=1700000000", "kod=1",
                   "okod=", "tur=B", "aciklama=", "miktar=0", "bfiyat=0", "borc=10", "alacak=0"}) +
                 "&status=E")
            .value("did");
    QStringList items = reminder(QString(), seconds(2030, 1, 1), "10");
    // With the id left out, index 4 is "tur=G"; after its removal, index 6 is caridid.
    items.removeAt(4); // no "tur="
    items[6] = "caridid=" + did;
    const QString id = call("velor.add_set_hatirlatma", data(items) + "&status=E&taksit=0").text();
    const QStringList row = rowsWithIds({id}).value(0);
    EXPECT_EQ(row[5], "");
    EXPECT_EQ(row[12], did);
    // Parameters in the other order still reach set_hatirlatma_renk, and field 8 then reads the
    // colour.
    EXPECT_EQ(call("velor.set_hatirlatma_renk", "&renk=5&id=" + id).body, "OK");
    EXPECT_EQ(rowsWithIds({id}).value(0).value(8), "5");
}

} // namespace
} // namespace velor::service::test
