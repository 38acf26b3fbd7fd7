#include "BooksFixture.h"

namespace velor::service::test {
namespace {

using DeleteTest = BooksFixture;

// Guards the account deletion: its movements (cash and bank ones too), reminders and notes go
// with it, and the reply lists the new totals of every cash box and bank account they touched.
TEST_F(DeleteTest, AccountTakesEverythingAndAnswersCashAndBankTotals) {
    const QString kasa = newKasa(), banka = newBanka();
    const QString gone = newCari("GİDEN", "0", "TL", "50"), stays = newCari("KALAN");
    const QString debit = addMovement({.cid = gone, .tur = "B", .amount = "100"});
    addMovement({.cid = gone, .kid = kasa, .tur = "T", .amount = "40"});
    addMovement({.cid = gone, .bid = banka, .tur = "U", .amount = "25,5"});
    addMovement({.cid = stays, .kid = kasa, .tur = "T", .amount = "10"});
    addMovement({.kid = kasa, .tur = "D", .amount = "3"});
    newReminder(gone);
    newReminder(gone, debit);
    newNote("CK", gone);
    newNote("DH", debit);
    const QString otherReminder = newReminder(stays);

    const HttpReply r = call("velor.del_carikart", "&id=" + gone);
    EXPECT_EQ(r.text(), "OK#" + kasa + ",10,3#" + banka + ",0,0");
    EXPECT_EQ(count("cari_card", "id = " + gone), 0);
    EXPECT_EQ(count("movement", "cid = " + gone), 0);
    EXPECT_EQ(count("reminder", "cid = " + gone), 0);
    EXPECT_EQ(count("note", "(dep = 'CK' AND depid = " + gone +
                                ") OR (dep = 'DH' AND depid = " + debit + ")"),
              0);
    EXPECT_EQ(rowOf(call("velor.get_kasakart"), kasa).mid(7, 2), (QStringList{"10", "3"}));
    EXPECT_EQ(rowOf(call("velor.get_carikart"), stays).value(23), "10");
    EXPECT_FALSE(rowOf(call("velor.get_hatirlatma"), otherReminder).isEmpty());
}

// Guards the reply form when the account had no cash or bank movements: both lists empty.
TEST_F(DeleteTest, AccountWithoutCashOrBankMovementsAnswersEmptyLists) {
    const QString id = newCari("YALNIZ", "0", "TL", "-20");
    EXPECT_EQ(call("velor.del_carikart", "&id=" + id).text(), "OK##");
}

// Guards the cash-box and bank-account deletions: every movement goes, the accounts those
// movements named get their totals back, and reminders they settled are open again.
TEST_F(DeleteTest, CashAndBankCardsTakeTheirMovementsAndCorrectAccounts) {
    struct Kind {
        const char* op;
        const char* dep;
        bool cash;
        const char* collection;
    } kinds[] = {{"velor.del_kasakart", "KK", true, "T"},
                 {"velor.del_bankakart", "BK", false, "V"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.op);
        const QString card = k.cash ? newKasa() : newBanka();
        const QString cari = newCari("MÜŞTERİ");
        const QString reminder = newReminder(cari);
        Move collection{.cid = cari, .tur = k.collection, .amount = "70"};
        (k.cash ? collection.kid : collection.bid) = card;
        const QString did = addMovement(collection);
        sql("UPDATE reminder SET todid = " + did + " WHERE id = " + reminder);
        Move general{.tur = "C", .amount = "5"};
        (k.cash ? general.kid : general.bid) = card;
        addMovement(general);
        newNote(k.dep, card);
        newNote("DH", did);
        ASSERT_EQ(rowOf(call("velor.get_carikart"), cari).value(23), "70");

        // The accounts the card's movements named, with their totals after it, and those
        // movements, so the client can correct accounts and reminders without a reload.
        EXPECT_EQ(call(k.op, "&id=" + card).text(), "OK#" + cari + ",0,0,0#" + did);
        EXPECT_EQ(count("movement", QString(k.cash ? "kid = " : "bid = ") + card), 0);
        EXPECT_EQ(count("note", "depid IN (" + card + ", " + did + ")"), 0);
        EXPECT_EQ(rowOf(call("velor.get_carikart"), cari).value(23), "0");
        EXPECT_EQ(rowOf(call("velor.get_hatirlatma"), reminder).value(13), "0");
    }
}

// Guards the movement deletion reply: "res", the account's new totals and last date, and the
// new totals of the cash box or bank account the movement named.
TEST_F(DeleteTest, MovementAnswersTheTotalsOfEveryCardItNamed) {
    const QString kasa = newKasa(), banka = newBanka(), cari = newCari("HESAP");
    addMovement({.cid = cari, .tur = "B", .amount = "200", .tarih = 1600000000});
    const QString cash = addMovement({.cid = cari, .kid = kasa, .tur = "T", .amount = "40"});
    const QString bank =
        addMovement({.cid = cari, .bid = banka, .tur = "P", .amount = "15", .tarih = 1700000500});

    const HttpReply r1 = call("velor.del_data", "&did=" + bank);
    EXPECT_EQ(r1.value("res"), "OK");
    EXPECT_EQ(r1.value("cari_borc"), "200");
    EXPECT_EQ(r1.value("cari_alacak"), "40");
    EXPECT_EQ(r1.value("cari_starih"), "1700000000");
    EXPECT_EQ(r1.value("banka_gelir"), "0");
    EXPECT_EQ(r1.value("banka_gider"), "0");
    EXPECT_EQ(r1.value("kasa_gelir"), "");

    const HttpReply r2 = call("velor.del_data", "&did=" + cash);
    EXPECT_EQ(r2.value("cari_alacak"), "0");
    EXPECT_EQ(r2.value("cari_starih"), "1600000000");
    EXPECT_EQ(r2.value("kasa_gelir"), "0");

    const QString general = addMovement({.kid = kasa, .tur = "D", .amount = "9"});
    const HttpReply r3 = call("velor.del_data", "&did=" + general);
    EXPECT_EQ(r3.value("res"), "OK");
    EXPECT_EQ(r3.value("kasa_gider"), "0");
    EXPECT_EQ(r3.value("cari_borc"), "0");
}

// Guards what hangs on a movement: its note and the reminders entered with it go, a reminder
// it settled is open again.
TEST_F(DeleteTest, MovementTakesItsNoteAndRemindersAndReopensTheSettledOne) {
    const QString kasa = newKasa(), cari = newCari("HESAP");
    const QString did = addMovement({.cid = cari, .kid = kasa, .tur = "T", .amount = "40"});
    const QString entered = newReminder(cari, did);
    const QString settled = newReminder(cari, "0", did);
    const QString unrelated = newReminder(cari);
    newNote("DH", did);

    ASSERT_EQ(call("velor.del_data", "&did=" + did).value("res"), "OK");
    const HttpReply reminders = call("velor.get_hatirlatma");
    EXPECT_TRUE(rowOf(reminders, entered).isEmpty());
    EXPECT_EQ(rowOf(reminders, settled).value(13), "0");
    EXPECT_FALSE(rowOf(reminders, unrelated).isEmpty());
    EXPECT_EQ(count("note", "dep = 'DH' AND depid = " + did), 0);
}

// Guards the instalment series: with "taksit=1" every member goes whichever member is named;
// with "taksit=0" only the named one.
TEST_F(DeleteTest, ReminderSeriesGoesWholeOnlyWithTheTick) {
    const QString cari = newCari("TAKSİTLİ");
    const QStringList series = SplitAtHash(newReminder(cari, "0", "0", 4));
    ASSERT_EQ(series.size(), 4);
    const QString single = newReminder(cari);

    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + series[3] + "&taksit=0").text(), "OK");
    EXPECT_EQ(count("reminder", "taksitid = " + series[0]), 3);
    // The head alone, then the rest of its series through one of its members.
    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + series[0] + "&taksit=0").text(), "OK");
    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + series[2] + "&taksit=1").text(), "OK");
    EXPECT_EQ(count("reminder", "taksitid = " + series[0]), 0);
    EXPECT_EQ(count("reminder", "id = " + single), 1);
    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + single + "&taksit=1").text(), "OK");
    EXPECT_EQ(call("velor.del_hatirlatma", "&id=" + single + "&taksit=0").status, 403);
}

// Guards the category rule: one still named by a card (a passive one too) stays.
TEST_F(DeleteTest, CategoryInUseIsRefusedUnusedIsDeleted) {
    const QString used = newCategory("KULLANILAN"), unused = newCategory("BOŞ");
    const QString cari = newCari("PASİF", used);
    sql("UPDATE cari_card SET durum = 0 WHERE id = " + cari);
    EXPECT_NE(call("velor.del_kategori", "&id=" + used).text(), "OK");
    EXPECT_EQ(count("category", "id = " + used), 1);
    EXPECT_EQ(call("velor.del_kategori", "&id=" + unused).text(), "OK");
    EXPECT_EQ(count("category", "id = " + unused), 0);
}

// Guards records outside the session's company and the carry-over row, which no delete
// reaches.
TEST_F(DeleteTest, RecordsOfAnotherCompanyAndCarryOverRowsAreRefused) {
    std::int64_t otherCompany = 0;
    addAccount("baska@velor.test", "parola123", true, &otherCompany);
    const QString other = QString::number(otherCompany);
    sql("INSERT INTO cari_card (company_id, unvan) VALUES (" + other + ", 'YABANCI')");
    const QString foreignCard = QString::number(sqlValue("SELECT MAX(id) FROM cari_card"));
    sql("INSERT INTO movement (company_id, cid, tarih, tur, borc) VALUES (" + other + ", " +
        foreignCard + ", 1, 'B', 10000)");
    const QString foreignMove = QString::number(sqlValue("SELECT MAX(id) FROM movement"));
    const QString cari = newCari("YEREL");
    sql("INSERT INTO movement (company_id, cid, tarih, kod, tur, borc) VALUES (" +
        QString::number(m_company) + ", " + cari + ", 1, 'Devir', 'Z', 10000)");
    const QString carried = QString::number(sqlValue("SELECT MAX(id) FROM movement"));

    const struct {
        const char* op;
        QString params;
        int status;
    } cases[] = {
        {"velor.del_carikart", "&id=" + foreignCard, 403},
        {"velor.del_data", "&did=" + foreignMove, 403},
        {"velor.del_data", "&did=" + carried, 400},
        {"velor.del_data", "&did=abc", 400},
        {"velor.del_kasakart", "&id=999999", 403},
        {"velor.del_bankakart", "&id=0", 400},
        {"velor.del_kategori", "&id=999999", 403},
        {"firma.del_firma", "&fid=" + other, 403},
    };
    for (const auto& c : cases) {
        const HttpReply r = call(c.op, c.params);
        EXPECT_EQ(r.status, c.status) << c.op << c.params.toStdString();
        EXPECT_NE(r.text().left(2), "OK");
    }
    EXPECT_EQ(count("cari_card", "id = " + foreignCard), 1);
    EXPECT_EQ(count("movement", "id IN (" + foreignMove + ", " + carried + ")"), 2);
    EXPECT_EQ(callAs({}, "velor.del_carikart", "&id=" + cari).status, 403);
}

// Guards the carried-over period: none of its records can be deleted, nor the period itself,
// nor the account's main company.
TEST_F(DeleteTest, CarriedOverPeriodAndMainCompanyAreRefused) {
    const QString cari = newCari("ESKİ");
    const QString did = addMovement({.cid = cari, .tur = "B", .amount = "10"});
    const QString category = newCategory("ESKİ KATEGORİ");
    const QString reminder = newReminder(cari);
    const QString company = QString::number(m_company);
    EXPECT_EQ(call("firma.del_firma", "&fid=" + company).status, 403); // main company
    const QString successor =
        call("firma.firma_devir", "&fid=" + company + "&ydonem=2099&hatirlatma=1&formdata=1")
            .text();
    ASSERT_GT(successor.toLongLong(), 0);

    const struct {
        const char* op;
        QString params;
    } cases[] = {
        {"velor.del_carikart", "&id=" + cari},
        {"velor.del_data", "&did=" + did},
        {"velor.del_kategori", "&id=" + category},
        {"velor.del_hatirlatma", "&id=" + reminder + "&taksit=0"},
        {"velor.del_kasakart", "&id=1"},
        {"firma.del_firma", "&fid=" + company},
    };
    for (const auto& c : cases) {
        const HttpReply r = call(c.op, c.params);
        EXPECT_EQ(r.status, 409) << c.op;
    }
    EXPECT_EQ(count("movement", "id = " + did), 1);
    EXPECT_EQ(count("cari_card", "id = " + cari), 1);
    EXPECT_EQ(count("reminder", "id = " + reminder), 1);
}

// Guards the all-or-nothing rule: a failure late in an account deletion (forced here by the
// store refusing the card's own row) leaves its movements, totals and reminders as they were.
TEST_F(DeleteTest, FailedDeletionChangesNothing) {
    const QString kasa = newKasa(), cari = newCari("KORUNAN");
    addMovement({.cid = cari, .kid = kasa, .tur = "T", .amount = "40"});
    newReminder(cari);
    sql("CREATE TRIGGER refuse_card BEFORE DELETE ON cari_card "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_EQ(call("velor.del_carikart", "&id=" + cari).status, 500);
    EXPECT_EQ(count("movement", "cid = " + cari), 1);
    EXPECT_EQ(count("reminder", "cid = " + cari), 1);
    EXPECT_EQ(rowOf(call("velor.get_kasakart"), kasa).value(7), "40");
    EXPECT_EQ(rowOf(call("velor.get_carikart"), cari).value(23), "40");
}

} // namespace
} // namespace velor::service::test
