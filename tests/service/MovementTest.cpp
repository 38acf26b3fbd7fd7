/*
 * Exercises movement booking against a running service. SetUp opens the demo company and creates
 * one account card, two cash boxes and two bank cards through the service's own calls. movement()
 * builds the field list in a fixed order, and save() posts it through velor.add_set_data, as new
 * with status E or as a change with status D, optionally naming a reminder last. Tests then
 * compare reply fields, list calls and direct SQL over the movement table against the card totals.
 * Fields are indexed by position later, so the order that movement() builds matters.
 */
#include "ServiceFixture.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace velor::service::test {
namespace {

// Each test gets a fresh fixture, so the card ids and totals below always start from a new set of
// cards.
class MovementTest : public ServiceFixture {
protected:
    // The base SetUp runs first and the demo company is opened before any card is created, so
    // every card below is made in that company.
    void SetUp() override {
        ServiceFixture::SetUp();
        openDemoCompany();
        // The title TEST is how MalformedMovementsAreRefused finds this account's movements in
        // SQL, so it must stay unique to this card.
        m_cari = newCard("velor.add_set_carikart", {"id=0",      "tarih=1700000000",
                                                    "durum=1",   "kid=0",
                                                    "pbirim=TL", "kod=T1",
                                                    "okod=",     "unvan=TEST",
                                                    "yetkili=",  "gsm=",
                                                    "tel=",      "faks=",
                                                    "adres=",    "il=",
                                                    "ilce=",     "vd=",
                                                    "vn=",       "eposta=",
                                                    "web=",      "limit=0",
                                                    "bakiye=0"});
        // Both cash boxes get the same code K, and both bank cards get B. newCard still expects a
        // positive id for each, so a duplicate code is not refused.
        for (QString* id : {&m_kasa1, &m_kasa2})
            *id = newCard("velor.add_set_kasakart",
                          {"id=0", "durum=1", "pbirim=TL", "kod=K", "okod=", "kasaadi=KASA"});
        for (QString* id : {&m_banka1, &m_banka2})
            *id = newCard("velor.add_set_bankakart",
                          {"id=0", "durum=1", "pbirim=TL", "kod=B", "okod=", "bankaadi=BANKA",
                           "hesapadi=", "iban="});
    }

    // The reply body of a card creation is taken as the new id. The check is non-fatal, so a
    // failed creation still returns its text, and the failure shows up later with the operation
    // name attached.
    QString newCard(const char* op, const QStringList& items) {
        const QString id = call(op, data(items) + "&status=E").text();
        EXPECT_GT(id.toLongLong(), 0) << op;
        return id;
    }

    // The movement payload as the entry windows build it.
    static QStringList movement(const QString& did, const QString& cid, const QString& kid,
                                const QString& bid, const QString& tur, const QString& borc,
                                const QString& alacak, qint64 tarih = 1700000000) {
        // With both kid and bid present, the indexes are: 0 did, 1 cid, 2 kid, 3 bid, 4 tarih, 5
        // kod, 6 okod, 7 tur, 8 aciklama, 9 miktar, 10 bfiyat, 11 borc, 12 alacak. Tests overwrite
        // or remove fields by these indexes.
        QStringList items{"did=" + did, "cid=" + cid};
        // A null QString omits the field altogether, while "0" sends an explicit empty card.
        // Callers pass `none` for the first and "0" for the second.
        if (!kid.isNull())
            items << "kid=" + kid;
        if (!bid.isNull())
            items << "bid=" + bid;
        // The non-ASCII okod and the "&" inside aciklama must survive payload encoding, and the
        // list tests expect them back unchanged.
        items << "tarih=" + QString::number(tarih) << "kod=00000001"
              << "okod=ÖK"
              << "tur=" + tur << "aciklama=Açıklama & not"
              << "miktar=0"
              << "bfiyat=0"
              << "borc=" + borc << "alacak=" + alacak;
        return items;
    }

    // Status E books a new movement and D changes the one named by did. The hid is appended after
    // all other fields, and only when one is given.
    HttpReply save(const QStringList& items, const char* status = "E",
                   const QString& hid = QString()) {
        QStringList all = items;
        if (!hid.isNull())
            all << "hid=" + hid;
        return call("velor.add_set_data", data(all) + "&status=" + status);
    }

    // A reminder of the test account for `tutar`; its number.
    QString newReminder(const QString& tutar) {
        const QStringList items{"cid=" + m_cari,   "durum=1",   "tarih=1700000000",
                                "vade=1700000000", "tur=A",     "aciklama=x",
                                "tutar=" + tutar,  "caridid=0", "todid=0"};
        const QString hid =
            call("velor.add_set_hatirlatma", data(items) + "&status=E&taksit=0").text();
        EXPECT_GT(hid.toLongLong(), 0);
        return hid;
    }

    // Card ids kept as the text the service returned, ready to paste into payloads.
    QString m_cari, m_kasa1, m_kasa2, m_banka1, m_banka2;
};

// Guards the totals in the reply of a new movement, for each kind of card it touches.
TEST_F(MovementTest, NewMovementAnswersTotalsOfEveryCard) {
    const QString none;
    // Account-only kind B with both card fields "0". The comma decimal "100,5" comes back as
    // "100.5".
    EXPECT_EQ(save(movement("0", m_cari, "0", "0", "B", "100,5", "0")).value("cari_borc"), "100.5");
    // T books on the account's credit side and the box's income. The account debit keeps its
    // earlier 100.5.
    const HttpReply cash = save(movement("0", m_cari, m_kasa1, none, "T", "0", "40"));
    EXPECT_EQ(cash.value("cari_alacak"), "40");
    EXPECT_EQ(cash.value("cari_borc"), "100.5");
    EXPECT_EQ(cash.value("cari_starih"), "1700000000");
    EXPECT_EQ(cash.value("kasa_gelir"), "40");
    EXPECT_EQ(cash.value("kasa_gider"), "0");
    // R raises the bank's expense and the account debit: 100.5 + 25 = 125.5.
    const HttpReply bank = save(movement("0", m_cari, none, m_banka1, "R", "25", "0"));
    EXPECT_EQ(bank.value("banka_gider"), "25");
    EXPECT_EQ(bank.value("cari_borc"), "125.5");
    // C with cid "0" is a movement with no account. It adds 7.25 to the bank's income, while the
    // bank's expense keeps the 25 from R.
    const HttpReply general = save(movement("0", "0", "0", m_banka1, "C", "0", "7,25"));
    EXPECT_EQ(general.value("banka_gelir"), "7.25");
    EXPECT_EQ(general.value("banka_gider"), "25");
    // Movement ids grow, so the later save gets the larger did.
    EXPECT_GT(general.value("did").toLongLong(), bank.value("did").toLongLong());
    // The stored totals match the reply figures. The text form uses dots and no trailing zeros.
    EXPECT_EQ(call("velor.get_kasakart_toplam", "&id=" + m_kasa1).text(), "gelir=40&gider=0");
    EXPECT_EQ(call("velor.get_bankakart_toplam", "&id=" + m_banka1).text(), "gelir=7.25&gider=25");
}

// Guards a change that moves a movement between cash boxes, off a cash box and between bank
// accounts: both boxes' totals are right and the old one is named in the reply.
TEST_F(MovementTest, ChangeThatMovesAwayAnswersOldCardTotals) {
    const QString none;
    // Kind O books 60 on the first box's expense.
    const QString did = save(movement("0", m_cari, m_kasa1, none, "O", "60", "0")).value("did");
    // The change moves the movement to the second box with 70. The reply expects the same did, the
    // new box at 70, the old box named with its expense back to 0, and an account debit of 70
    // rather than 130, because the change replaces the old amount.
    HttpReply moved = save(movement(did, m_cari, m_kasa2, none, "O", "70", "0"), "D");
    EXPECT_EQ(moved.value("did"), did);
    EXPECT_EQ(moved.value("kasa_gider"), "70");
    EXPECT_EQ(moved.value("old_kid"), m_kasa1);
    EXPECT_EQ(moved.value("old_kasa_gider"), "0");
    EXPECT_EQ(moved.value("cari_borc"), "70");

    // Moving to kid "0" names the second box as the old one, and kasa_gider comes back empty
    // because the movement now sits on no box.
    moved = save(movement(did, m_cari, "0", none, "O", "70", "0"), "D");
    EXPECT_EQ(moved.value("old_kid"), m_kasa2);
    EXPECT_EQ(moved.value("old_kasa_gider"), "0");
    EXPECT_EQ(moved.value("kasa_gider"), "");

    // The same move between bank accounts, on the income side with kind U.
    const QString bankDid =
        save(movement("0", m_cari, none, m_banka1, "U", "0", "15")).value("did");
    moved = save(movement(bankDid, m_cari, none, m_banka2, "U", "0", "15"), "D");
    EXPECT_EQ(moved.value("old_bid"), m_banka1);
    EXPECT_EQ(moved.value("old_banka_gelir"), "0");
    EXPECT_EQ(moved.value("banka_gelir"), "15");
    // Staying on the same box names no old box.
    EXPECT_EQ(save(movement(bankDid, m_cari, none, m_banka2, "U", "0", "16"), "D").value("old_bid"),
              "");
}

// Guards the card totals against drift: after many random new and changed movements every
// card's totals equal the sums over its movements by the side rules.
TEST_F(MovementTest, TotalsEqualSumsAfterManyChanges) {
    // A fixed seed makes every run draw the same 120 steps.
    QRandomGenerator rng(42);
    const QString none;
    QStringList dids;
    const char* kinds[] = {"B", "A", "X", "Y", "T", "O", "U", "V", "P", "R", "C", "D"};
    for (int i = 0; i < 120; ++i) {
        const QString tur = QString::fromLatin1(kinds[rng.bounded(12)]);
        // Amounts from 1,25 to 99999,25, so the totals always carry a fraction.
        const QString amount = QString::number(rng.bounded(1, 100000)) + ",25";
        // B, O, P, R, X and D are sent as debit amounts, and the remaining kinds as credit
        // amounts.
        const bool debit = QString("BOPRXD").contains(tur);
        const QString borc = debit ? amount : "0", alacak = debit ? "0" : amount;
        const QString kasa = rng.bounded(2) ? m_kasa1 : m_kasa2;
        const QString banka = rng.bounded(2) ? m_banka1 : m_banka2;
        // Once any movement exists, about one step in three changes an earlier one instead. The
        // changed movement may switch to another kind or card.
        const bool change = !dids.isEmpty() && rng.bounded(3) == 0;
        const QString did = change ? dids[rng.bounded(dids.size())] : QString("0");
        QStringList items;
        // Account-only kinds get a distinct date per step, so the account's starih, the latest
        // date, really moves.
        if (QString("BAXY").contains(tur))
            items = movement(did, m_cari, "0", "0", tur, borc, alacak, 1700000000 + i);
        else if (QString("TO").contains(tur))
            items = movement(did, m_cari, rng.bounded(3) ? kasa : "0", none, tur, borc, alacak);
        else if (QString("UVPR").contains(tur))
            items = movement(did, m_cari, none, rng.bounded(3) ? banka : "0", tur, borc, alacak);
        else if (rng.bounded(2))
            items = movement(did, "0", kasa, "0", tur, borc, alacak);
        else
            items = movement(did, "0", "0", banka, tur, borc, alacak);
        const HttpReply r = save(items, change ? "D" : "E");
        // The first refused save stops the test and prints the exact fields that caused it.
        ASSERT_TRUE(r.ok()) << items.join(u' ').toStdString();
        // Only new movements add an id, so changes never pick an id that does not exist.
        if (!change)
            dids << r.value("did");
    }
    // Counts account cards whose stored totals break the rules: debit is the sum of borc over B,
    // O, P, R and X; credit is the sum of alacak over A, T, U, V and Y; starih is the latest
    // tarih. Zero means there is no drift.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM cari_card c WHERE borc <> IFNULL((SELECT SUM(borc) "
                       "FROM movement WHERE cid = c.id AND tur IN ('B','O','P','R','X')), 0) "
                       "OR alacak <> IFNULL((SELECT SUM(alacak) FROM movement WHERE cid = c.id "
                       "AND tur IN ('A','T','U','V','Y')), 0) OR starih <> IFNULL((SELECT "
                       "MAX(tarih) FROM movement WHERE cid = c.id), 0)"),
              0);
    // Cash box rule: income comes from T and C credits, and expenses from O and D debits.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM kasa_card k WHERE gelir <> IFNULL((SELECT "
                       "SUM(alacak) FROM movement WHERE kid = k.id AND tur IN ('T','C')), 0) OR "
                       "gider <> IFNULL((SELECT SUM(borc) FROM movement WHERE kid = k.id AND "
                       "tur IN ('O','D')), 0)"),
              0);
    // Bank rule: income comes from U, V and C credits, and expenses from P, R and D debits.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM banka_card b WHERE gelir <> IFNULL((SELECT "
                       "SUM(alacak) FROM movement WHERE bid = b.id AND tur IN ('U','V','C')), 0) "
                       "OR gider <> IFNULL((SELECT SUM(borc) FROM movement WHERE bid = b.id AND "
                       "tur IN ('P','R','D')), 0)"),
              0);
    // Rules out a run where no movement touched a box and the checks above held trivially.
    EXPECT_GT(sqlValue("SELECT SUM(gelir + gider) FROM kasa_card"), 0);
}

// Guards the list replies' field order for the account and the cash box lists.
TEST_F(MovementTest, MovementListFields) {
    const QString none;
    // Dates are saved out of order (300, then 100, then 200) so the list shows it sorts by date
    // ascending: rows[0] is A at 100, rows[1] is T at 200 and rows[2] is B at 300.
    save(movement("0", m_cari, "0", "0", "B", "10", "0", 1700000300));
    QStringList first = movement("0", m_cari, "0", "0", "A", "0", "5", 1700000100);
    // Indexes 9 and 10 are miktar and bfiyat, because this payload carries both kid and bid.
    first[9] = "miktar=2,5";
    first[10] = "bfiyat=2";
    const QString did = save(first).value("did");
    save(movement("0", m_cari, m_kasa1, none, "T", "0", "3", 1700000200));

    const auto rows = Rows(call("velor.get_cari_data", "&cid=" + m_cari));
    ASSERT_EQ(rows.size(), 3);
    // The row order is did, cid, kid, bid, tarih, kod, okod, tur, aciklama, miktar, bfiyat, then
    // column 11, which holds the colour (see MovementColour), then column 12, then borc and
    // alacak.
    EXPECT_EQ(rows[0], (QStringList{did, m_cari, "0", "0", "1700000100", "00000001", "ÖK", "A",
                                    "Açıklama & not", "2.5", "2", "0", "", "0", "5"}));
    EXPECT_EQ(rows[1][4], "1700000200");
    EXPECT_EQ(rows[2][7], "B");

    const auto cash = Rows(call("velor.get_kasa_data", "&kid=" + m_kasa1));
    ASSERT_EQ(cash.size(), 1);
    // mid(1) skips the did, which the test does not know for this movement.
    EXPECT_EQ(cash[0].mid(1), (QStringList{m_cari, m_kasa1, "0", "1700000200", "00000001", "ÖK",
                                           "T", "Açıklama & not", "0", "", "0", "3"}));
    save(movement("0", m_cari, none, m_banka1, "P", "8,75", "0", 1700000400));
    const auto bank = Rows(call("velor.get_banka_data", "&bid=" + m_banka1));
    ASSERT_EQ(bank.size(), 1);
    EXPECT_EQ(bank[0].mid(1), (QStringList{m_cari, "0", m_banka1, "1700000400", "00000001", "ÖK",
                                           "P", "Açıklama & not", "0", "", "8.75", "0"}));
}

// Guards the date-bounded lists and the totals before a date: both bounds of a range are
// inclusive, the totals before a day exclude that day.
TEST_F(MovementTest, RangesAndTotalsBefore) {
    // Three C movements of 1 each on the first box, at 1000, 2000 and 3000.
    for (qint64 t : {1000, 2000, 3000})
        save(movement("0", "0", m_kasa1, "0", "C", "0", "1", t));
    // A D of 4 shares the date 2000, so the range and before-date checks each see two rows on the
    // bound.
    save(movement("0", "0", m_kasa1, "0", "D", "4", "0", 2000));
    // 2000..3000 includes both bounds: C at 2000, D at 2000 and C at 3000 gives 3 rows.
    EXPECT_EQ(
        Rows(call("velor.get_kasa_data_ara", "&ilktarih=2000&sontarih=3000&kid=" + m_kasa1)).size(),
        3);
    EXPECT_EQ(
        Rows(call("velor.get_kasa_data_ara", "&ilktarih=2001&sontarih=2999&kid=" + m_kasa1)).size(),
        0);
    // Before 2000 only the C at 1000 counts, giving income 1 and expense 0.
    EXPECT_EQ(call("velor.get_kasakart_devir_toplam", "&ilktarih=2000&id=" + m_kasa1).text(),
              "gelir=1&gider=0");
    // Before 2001 the whole of day 2000 counts too: income 1 + 1 = 2, expense 4.
    EXPECT_EQ(call("velor.get_kasakart_devir_toplam", "&ilktarih=2001&id=" + m_kasa1).text(),
              "gelir=2&gider=4");
    save(movement("0", "0", "0", m_banka1, "D", "9", "0", 5000));
    // A range whose start equals its end still returns that one movement.
    EXPECT_EQ(Rows(call("velor.get_banka_data_ara", "&ilktarih=5000&sontarih=5000&bid=" + m_banka1))
                  .size(),
              1);
    EXPECT_EQ(call("velor.get_bankakart_devir_toplam", "&ilktarih=6000&id=" + m_banka1).text(),
              "gelir=0&gider=9");
}

// Guards movement validation: wrong card combinations, foreign cards, malformed numbers and
// the carried-over row type change nothing.
TEST_F(MovementTest, MalformedMovementsAreRefused) {
    // Creates a second account whose company id comes back through the pointer.
    std::int64_t foreignCompany = 0;
    addAccount("other@velor.test", "parola123", true, &foreignCompany);
    // The foreign box is inserted straight into the store, so it belongs to the other company.
    sql(QString("INSERT INTO kasa_card (company_id, kasaadi) VALUES (%1, 'YABANCI')")
            .arg(foreignCompany));
    // MAX(id) picks the row just inserted.
    const QString foreignKasa = QString::number(sqlValue("SELECT MAX(id) FROM kasa_card"));
    const QString none;
    // "on" is not a number.
    QStringList badAmount = movement("0", m_cari, "0", "0", "B", "on", "0");
    QStringList badDate = movement("0", m_cari, "0", "0", "B", "1", "0");
    // Index 4 is tarih, because kid and bid are both present.
    badDate[4] = "tarih=dün";
    QStringList missing = movement("0", m_cari, "0", "0", "B", "1", "0");
    // Removes index 7, the tur field.
    missing.removeAt(7);
    const struct {
        QStringList items;
        const char* status;
        int expected;
    } cases[] = {
        {movement("0", m_cari, m_kasa1, "0", "B", "1", "0"), "E", 400},
        {movement("0", "0", "0", "0", "B", "1", "0"), "E", 400},
        {movement("0", m_cari, m_kasa1, none, "C", "0", "1"), "E", 400},
        {movement("0", "0", m_kasa1, m_banka1, "C", "0", "1"), "E", 400},
        {movement("0", m_cari, none, m_banka1, "T", "0", "1"), "E", 400},
        {movement("0", m_cari, "0", "0", "Z", "1", "0"), "E", 400},
        {movement("0", m_cari, "0", "0", "Q", "1", "0"), "E", 400},
        {movement("0", "0", foreignKasa, "0", "C", "0", "1"), "E", 403},
        {movement("0", m_cari, "0", "0", "B", "1", "0"), "D", 400},
        {movement("99999", m_cari, "0", "0", "B", "1", "0"), "D", 403},
        {badAmount, "E", 400},
        {badDate, "E", 400},
        {missing, "E", 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(save(c.items, c.status).status, c.expected) << c.items.join(u' ').toStdString();
    // None of the refused cases left a movement on the test account.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM movement m JOIN cari_card c ON c.id = m.cid "
                       "WHERE c.unvan = 'TEST'"),
              0);
    // The foreign box's income did not move.
    EXPECT_EQ(sqlValue("SELECT gelir FROM kasa_card WHERE kasaadi = 'YABANCI'"), 0);
}

// Guards reminder settling: a collection with "hid" settles that reminder; a reminder of
// another account is refused and the movement is not kept either.
TEST_F(MovementTest, CollectionSettlesReminder) {
    const QString none;
    // The first account in the list, which the service treats as another account than m_cari. If
    // the list is empty, value() yields an empty id.
    const QString other = Rows(call("velor.get_carikart")).value(0).value(0);
    const QString hid = newReminder("50");
    ASSERT_GT(hid.toLongLong(), 0);

    const std::int64_t movements = sqlValue("SELECT COUNT(*) FROM movement");
    // The reminder belongs to m_cari, so a collection for another account naming it is refused
    // with 403.
    EXPECT_EQ(save(movement("0", other, m_kasa1, none, "T", "0", "50"), "E", hid).status, 403);
    // The refusal also keeps the movement out, and the box income stays 0.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM movement"), movements);
    EXPECT_EQ(call("velor.get_kasakart_toplam", "&id=" + m_kasa1).value("gelir"), "0");

    const QString did =
        save(movement("0", m_cari, m_kasa1, none, "T", "0", "50"), "E", hid).value("did");
    QString settledBy;
    // Column 13 of a reminder row is the movement that settled it.
    for (const QStringList& row : Rows(call("velor.get_hatirlatma"))) {
        if (row[0] == hid)
            settledBy = row[13];
    }
    EXPECT_EQ(settledBy, did);
}

// Guards a reminder against a second settling: whatever kind or card the second movement names,
// it is refused and nothing of it is kept, while the movement that settled the reminder may
// still be changed with the reminder named again.
TEST_F(MovementTest, SettledReminderRefusesAnotherMovement) {
    const QString none;
    const QString hid = newReminder("50");
    ASSERT_GT(hid.toLongLong(), 0);
    const HttpReply first = save(movement("0", m_cari, m_kasa1, none, "T", "0", "50"), "E", hid);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString did = first.value("did");

    // Snapshot of everything a stray movement could touch, joined into one string so a mismatch
    // prints both sides.
    const auto books = [&] {
        return QStringList{
            QString::number(sqlValue("SELECT COUNT(*) FROM movement")),
            QString::number(sqlValue("SELECT borc FROM cari_card WHERE id = " + m_cari)),
            QString::number(sqlValue("SELECT alacak FROM cari_card WHERE id = " + m_cari)),
            call("velor.get_kasakart_toplam", "&id=" + m_kasa1).text(),
            call("velor.get_kasakart_toplam", "&id=" + m_kasa2).text(),
            call("velor.get_bankakart_toplam", "&id=" + m_banka1).text()}
            .join(u'|')
            .toStdString();
    };
    const std::string before = books();
    // The second tries name the same box and kind, another box with kind O, and a bank card with
    // kind U. All three must be refused.
    const QStringList seconds[] = {movement("0", m_cari, m_kasa1, none, "T", "0", "50"),
                                   movement("0", m_cari, m_kasa2, none, "O", "50", "0"),
                                   movement("0", m_cari, none, m_banka1, "U", "0", "50")};
    for (const QStringList& second : seconds) {
        SCOPED_TRACE(second.join('&').toStdString());
        const HttpReply refused = save(second, "E", hid);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.value("did"), "");
        EXPECT_EQ(books(), before);
        // The reminder stays settled by the first movement.
        EXPECT_EQ(sqlValue("SELECT todid FROM reminder WHERE id = " + hid), did.toLongLong());
    }

    // Changing the settling movement itself while naming its reminder is allowed, and rebooks the
    // box at 60.
    const HttpReply changed = save(movement(did, m_cari, m_kasa1, none, "T", "0", "60"), "D", hid);
    EXPECT_EQ(changed.status, 200) << changed.body.toStdString();
    EXPECT_EQ(changed.value("kasa_gelir"), "60");
    EXPECT_EQ(sqlValue("SELECT todid FROM reminder WHERE id = " + hid), did.toLongLong());
}

// Guards the settling against a race: clients sending a collection from the same reminder at
// the same moment keep exactly one movement between them.
TEST_F(MovementTest, RacingClientsSettleAReminderOnce) {
    const QString none;
    const QString hid = newReminder("50");
    ASSERT_GT(hid.toLongLong(), 0);
    const std::int64_t movements = sqlValue("SELECT COUNT(*) FROM movement");
    const QStringList items = movement("0", m_cari, m_kasa1, none, "T", "0", "50");

    constexpr int Clients = 6;
    std::array<int, Clients> statuses{};
    // Each thread counts itself in and spins until all six have started, so the posts leave as
    // close together as possible.
    std::atomic<int> ready = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.emplace_back([&, i] {
            ++ready;
            while (ready < Clients)
                std::this_thread::yield();
            // Each thread writes only its own slot, and the join below makes the results visible
            // to the main thread.
            statuses[i] = save(items, "E", hid).status;
        });
    }
    for (std::thread& t : clients)
        t.join();

    // Exactly one client wins with 200, and the other five get 400.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 400), Clients - 1);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM movement"), movements + 1);
    // The account credit equals the sum over its movements, so the losers left no partial booking.
    EXPECT_EQ(sqlValue("SELECT alacak FROM cari_card WHERE id = " + m_cari),
              sqlValue("SELECT SUM(alacak) FROM movement WHERE cid = " + m_cari));
    EXPECT_EQ(call("velor.get_kasakart_toplam", "&id=" + m_kasa1).value("gelir"), "50");
}

// Guards every collection and payment kind as the collection window sends it (only "kid=" for
// cash, only "bid=" for the bank kinds, "hid=" last): the reply names the account's and the
// chosen card's totals on the kind's side, a reminder of the account is settled by it, and a
// change to no card names the card it left.
TEST_F(MovementTest, CollectionAndPaymentKindsBookTheirCard) {
    struct Case {
        const char* tur;
        bool cash;
        bool credit; // the account's credit and the card's income
    };
    // Three credit kinds (T on cash, U and V on bank) and three debit kinds (O on cash, P and R on
    // bank).
    const Case cases[] = {{"T", true, true},  {"U", false, true},  {"V", false, true},
                          {"O", true, false}, {"P", false, false}, {"R", false, false}};
    const QString none;
    // Running account totals across iterations. Every case books 10 on the same account, so after
    // T, U and V the credit is 30.
    std::int64_t accountDebit = 0, accountCredit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tur);
        const QString card = c.cash ? m_kasa1 : m_banka1;
        const QString word = c.cash ? "kasa" : "banka";
        // A fresh reminder for each kind, so each save settles an unsettled one.
        const QString hid = newReminder("10");
        // `none` drops the other card's field, so each payload carries either kid or bid, never
        // both.
        const QStringList items = movement("0", m_cari, c.cash ? card : none, c.cash ? none : card,
                                           c.tur, c.credit ? "0" : "10", c.credit ? "10" : "0");
        const HttpReply saved = save(items, "E", hid);
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        (c.credit ? accountCredit : accountDebit) += 10;
        EXPECT_EQ(saved.value("cari_borc"), QString::number(accountDebit));
        EXPECT_EQ(saved.value("cari_alacak"), QString::number(accountCredit));
        const HttpReply totals = call(
            c.cash ? "velor.get_kasakart_toplam" : "velor.get_bankakart_toplam", "&id=" + card);
        EXPECT_EQ(saved.value(word + "_gelir"), totals.value("gelir"));
        EXPECT_EQ(saved.value(word + "_gider"), totals.value("gider"));
        // The reply carries nothing for the card kind the movement did not touch.
        EXPECT_EQ(saved.value(c.cash ? "banka_gelir" : "kasa_gelir"), "");
        EXPECT_EQ(sqlValue("SELECT todid FROM reminder WHERE id = " + hid),
                  saved.value("did").toLongLong());

        // Index 2 holds kid or bid because only one is present. Setting it to 0 moves the movement
        // off its card, and the hid is not sent again.
        QStringList off = items;
        off[0] = "did=" + saved.value("did");
        off[2] = (c.cash ? "kid=" : "bid=") + QString("0");
        const HttpReply moved = save(off, "D");
        EXPECT_EQ(moved.value(c.cash ? "old_kid" : "old_bid"), card);
        const HttpReply after = call(
            c.cash ? "velor.get_kasakart_toplam" : "velor.get_bankakart_toplam", "&id=" + card);
        // The old card's figures in the reply equal its stored totals after the move.
        EXPECT_EQ(moved.value("old_" + word + "_gelir"), after.value("gelir"));
        EXPECT_EQ(moved.value("old_" + word + "_gider"), after.value("gider"));
    }
}

// Guards the movement code: the newest movement's code is the last code.
TEST_F(MovementTest, LastMovementCode) {
    QStringList items = movement("0", m_cari, "0", "0", "B", "1", "0");
    // Index 5 is kod. A code with non-ASCII letters must come back intact.
    items[5] = "kod=İŞ-0042";
    save(items);
    EXPECT_EQ(call("velor.get_data_kod").text(), "kod=İŞ-0042");
}

// Guards the movement colour: set on the company's own movement, refused for another's.
TEST_F(MovementTest, MovementColour) {
    const QString did = save(movement("0", m_cari, "0", "0", "B", "1", "0")).value("did");
    EXPECT_EQ(call("velor.set_data_renk", "&renk=2&did=" + did).body, "OK");
    // Column 11 of the account list is the colour.
    EXPECT_EQ(Rows(call("velor.get_cari_data", "&cid=" + m_cari)).value(0).value(11), "2");
    EXPECT_EQ(call("velor.set_data_renk", "&renk=2&did=999999").status, 403);
}

} // namespace
} // namespace velor::service::test
