// The tables after a confirmed deletion: what the local corrections leave must be what loading
// every list again would show.

#include "data/DeleteCascade.h"
#include "data/Tables.h"
#include "tests/data/ServiceBooks.h"

#include "service/Server.h"

#include <gtest/gtest.h>

#include <set>

#include <map>

namespace velor::data::test {
namespace {

using velor::table::RecordId;
using velor::table::RecordTable;
using velor::test::ServiceBooks;

// Each record's number and the named fields as text.
using Snapshot = std::map<int, QStringList>;

Snapshot snap(const RecordTable& t, std::initializer_list<int> fields) {
    Snapshot out;
    for (const RecordId rec : t.allRecords()) {
        QStringList values;
        for (const int f : fields)
            values << t.text(rec, f);
        out[t.integer(rec, 0)] = values;
    }
    return out;
}

// What every screen shows of the books, beyond the row order.
struct Books {
    Snapshot accounts, accountCopies, cash, cashCopies, bank, reminders, reminderCopies, notes;
    Snapshot accountMoves, cashMoves, bankMoves;
    int cariCards = 0, kasaCards = 0, bankaCards = 0, reminderCount = 0, cariMoves = 0;

    bool operator==(const Books&) const = default;
};

Books booksOf(const TDM& dm) {
    namespace K = fld::CariKart;
    namespace S = fld::KasaKart;
    namespace B = fld::BankaKart;
    namespace H = fld::Hatirlatma;
    namespace X = fld::XHatirlatma;
    Books b;
    b.accounts =
        snap(dm.T_CariKart, {K::BORC, K::ALACAK, K::BAKIYE, K::STARIH, K::HATIRLATMA, K::NOTE});
    b.accountCopies = snap(dm.X_CariKart, {fld::XCariKart::BAKIYE});
    b.cash = snap(dm.T_KasaKart, {S::GELIR, S::GIDER, S::BAKIYE});
    b.cashCopies = snap(dm.X_KasaKart, {fld::XKasaKart::BAKIYE});
    b.bank = snap(dm.T_BankaKart, {B::GELIR, B::GIDER, B::BAKIYE});
    b.reminders = snap(dm.T_Hatirlatma, {H::CID, H::TODID, H::CARIDID, H::TAKSITID});
    b.reminderCopies = snap(dm.X_Hatirlatma, {X::CID, X::TODID, X::CARIDID, X::TAKSITID});
    b.notes = snap(dm.T_Notlar, {fld::Notlar::DEPID, fld::Notlar::DEP});
    b.accountMoves = snap(dm.T_Cari, {fld::Cari::TUR});
    b.cashMoves = snap(dm.T_Kasa, {fld::KasaBanka::TUR});
    b.bankMoves = snap(dm.T_Banka, {fld::KasaBanka::TUR});
    b.cariCards = dm.CariCardCount;
    b.kasaCards = dm.KasaCardCount;
    b.bankaCards = dm.BankaCardCount;
    b.reminderCount = dm.ReminderCount;
    b.cariMoves = dm.CariMovementCount;
    return b;
}

void PrintTo(const Books& b, std::ostream* os) {
    auto print = [os](const char* name, const Snapshot& s) {
        *os << name << ":";
        for (const auto& [id, values] : s)
            *os << " " << id << "[" << values.join(u',').toStdString() << "]";
        *os << "\n";
    };
    print("accounts", b.accounts);
    print("cash", b.cash);
    print("bank", b.bank);
    print("reminders", b.reminders);
    print("notes", b.notes);
    print("accountMoves", b.accountMoves);
    print("cashMoves", b.cashMoves);
    print("bankMoves", b.bankMoves);
    *os << "counts " << b.cariCards << "/" << b.kasaCards << "/" << b.bankaCards << "/"
        << b.reminderCount << "/" << b.cariMoves;
}

class DeleteCascadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(velor::test::SignInToDemo(m_dir, m_server, m_dm));
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // Every list and the movements of the given cards, as the screens would have them.
    void load(int cid, int kid, int bid) {
        ASSERT_NO_FATAL_FAILURE(m_books.loadLists());
        if (cid > 0) {
            ASSERT_TRUE(m_dm.LoadCariMovements(cid));
        }
        if (kid > 0) {
            ASSERT_TRUE(m_dm.LoadKasaMovements(kid));
        }
        if (bid > 0) {
            ASSERT_TRUE(m_dm.LoadBankaMovements(bid));
        }
    }

    // The books as the local corrections left them must equal the books loaded afresh.
    void expectSameAsReload(int cid, int kid, int bid) {
        const Books local = booksOf(m_dm);
        ASSERT_NO_FATAL_FAILURE(load(cid, kid, bid));
        EXPECT_EQ(local, booksOf(m_dm));
    }

    QString post(const QString& body) {
        QString reply;
        EXPECT_TRUE(m_dm.PostRequest(body, reply)) << reply.toStdString();
        return reply;
    }

    int note(int recordId, const char* kind) {
        const QString reply =
            post(QStringLiteral("islem=velor.add_set_not&data=") +
                 EncodeDataParam({"id=0", "depid=" + QString::number(recordId),
                                  "dep=" + QString::fromLatin1(kind), "note=NOT"}) +
                 QStringLiteral("&status=E"));
        return reply.trimmed().toInt();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    TDM m_dm;
    ServiceBooks m_books{m_dm};
};

struct MovementCase {
    const char* name;
    const char* tur;
    bool account, cash, bank;
    bool earlierMovement; // the account keeps a last movement date after the deletion
};

// Guards the movement deletion: the account, cash box and bank account it named take the
// reply's totals (last date cleared when none is left), the reminder it settled waits again
// (and the account's reminder mark follows), those entered with it go, its note goes, and it
// leaves every loaded list it showed in.
TEST_F(DeleteCascadeTest, MovementDeletionLeavesTheBooksAsAReloadWould) {
    const MovementCase cases[] = {
        {"cash collection", "T", true, true, false, true},
        {"bank payment, the account's only movement", "P", true, false, true, false},
        {"account debit", "B", true, false, false, true},
        {"cash expense without an account", "D", false, true, false, false},
    };
    for (const MovementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int cid = c.account ? m_books.cari(QString::fromUtf8(c.name).toUpper()) : 0;
        const int kid = c.cash ? m_books.kasa(QStringLiteral("KASA")) : 0;
        const int bid = c.bank ? m_books.banka(QStringLiteral("BANKA")) : 0;
        if (c.earlierMovement && cid > 0)
            m_books.movement({.cid = cid, .tur = "B", .amount = "500", .day = {2026, 3, 1}});
        if (c.cash)
            m_books.movement({.kid = kid, .tur = "C", .amount = "50"});
        const int did =
            m_books.movement({.cid = cid, .kid = kid, .bid = bid, .tur = c.tur, .amount = "120,5"});
        note(did, "DH");
        if (cid > 0) {
            m_books.reminder(cid, "120,5", 0, did); // settled by the movement
            m_books.reminder(cid, "30", did);       // entered with it
        }
        ASSERT_NO_FATAL_FAILURE(load(cid, kid, bid));

        const QString reply =
            post(QStringLiteral("islem=velor.del_data&did=") + QString::number(did));
        ASSERT_TRUE(MovementReplyAccepted(reply)) << reply.toStdString();
        const DeleteEffects e = ApplyMovementDeleted(m_dm, {did, cid, kid, bid}, reply);
        EXPECT_EQ(e.accounts.count(cid) > 0, c.account);
        EXPECT_EQ(e.reminders, c.account);
        if (cid > 0) {
            // The settled reminder waits again, so the account is marked as having one.
            const RecordId card = m_dm.CariCardRecord(cid);
            EXPECT_EQ(m_dm.T_CariKart.integer(card, fld::CariKart::HATIRLATMA), 1);
            EXPECT_EQ(m_dm.T_CariKart.isNull(card, fld::CariKart::STARIH), !c.earlierMovement);
        }
        ASSERT_NO_FATAL_FAILURE(expectSameAsReload(cid, kid, bid));
    }
}

// Guards that the same movement leaves the cash box's list and the account's list when both
// are loaded, and that a filtered, positioned list keeps its filter and current row.
TEST_F(DeleteCascadeTest, MovementLeavesEveryLoadedListAndKeepsFilterAndCursor) {
    const int cid = m_books.cari(QStringLiteral("MÜŞTERİ"));
    const int other = m_books.cari(QStringLiteral("BAŞKA"));
    const int kid = m_books.kasa(QStringLiteral("MERKEZ"));
    m_books.movement({.cid = cid, .tur = "B", .amount = "300"});
    const int did = m_books.movement({.cid = cid, .kid = kid, .tur = "T", .amount = "100"});
    ASSERT_NO_FATAL_FAILURE(load(cid, kid, 0));
    RecordTable& cards = m_dm.T_CariKart;
    cards.setFilter(QStringLiteral("UNVAN = 'BAŞKA'"));
    cards.setFiltered(true);
    ASSERT_TRUE(cards.locate(QStringLiteral("ID"), other));
    const int movementsBefore = m_dm.CariMovementCount;

    const QString reply = post(QStringLiteral("islem=velor.del_data&did=") + QString::number(did));
    const DeleteEffects e = ApplyMovementDeleted(m_dm, {did, cid, kid, 0}, reply);

    EXPECT_TRUE(e.accountMovements);
    EXPECT_TRUE(e.cashMovements);
    EXPECT_TRUE(e.cashCards);
    EXPECT_EQ(m_dm.CariMovementCount, movementsBefore - 1);
    EXPECT_EQ(m_dm.T_Cari.findRow(u"ID", {did}), -1);
    EXPECT_EQ(m_dm.T_Kasa.findRow(u"ID", {did}), -1);
    EXPECT_EQ(cards.filter(), QStringLiteral("UNVAN = 'BAŞKA'"));
    EXPECT_TRUE(cards.isFiltered());
    EXPECT_EQ(cards.integer(cards.currentRecord(), fld::CariKart::ID), other);
    // The account's credit went down by the collection, though it is filtered out of the list.
    EXPECT_EQ(cards.amount(m_dm.CariCardRecord(cid), fld::CariKart::ALACAK), velor::Amount());
    ASSERT_NO_FATAL_FAILURE(expectSameAsReload(cid, kid, 0));
}

// Guards the account deletion: every cash box and bank account in the reply takes its new
// totals, the account's reminders, note and loaded cash movements go, the count drops.
TEST_F(DeleteCascadeTest, AccountDeletionCorrectsEveryCashBoxAndBankAccountInTheReply) {
    const int gone = m_books.cari(QStringLiteral("GİDEN"));
    const int stays = m_books.cari(QStringLiteral("KALAN"));
    const int kasa1 = m_books.kasa(QStringLiteral("KASA 1"));
    const int kasa2 = m_books.kasa(QStringLiteral("KASA 2"));
    const int banka = m_books.banka(QStringLiteral("BANKA"), QStringLiteral("VADESİZ"));
    m_books.movement({.cid = gone, .tur = "B", .amount = "900"});
    m_books.movement({.cid = gone, .kid = kasa1, .tur = "T", .amount = "200"});
    m_books.movement({.cid = gone, .kid = kasa2, .tur = "T", .amount = "75,25"});
    m_books.movement({.cid = gone, .bid = banka, .tur = "V", .amount = "40"});
    m_books.movement({.cid = stays, .kid = kasa1, .tur = "T", .amount = "10"});
    m_books.reminders(gone, "300", 3);
    const int kept = m_books.reminder(stays, "5");
    note(gone, "CK");
    ASSERT_NO_FATAL_FAILURE(load(stays, kasa1, banka));
    const Books before = booksOf(m_dm);

    const QString reply =
        post(QStringLiteral("islem=velor.del_carikart&id=") + QString::number(gone));
    ASSERT_TRUE(CariCardReplyAccepted(reply)) << reply.toStdString();
    const DeleteEffects e = ApplyCariCardDeleted(m_dm, gone, reply);

    EXPECT_TRUE(e.cashCards);
    EXPECT_TRUE(e.bankCards);
    EXPECT_TRUE(e.cashMovements);
    EXPECT_TRUE(e.reminders);
    EXPECT_EQ(m_dm.CariCardCount, before.cariCards - 1);
    EXPECT_EQ(m_dm.ReminderCount, before.reminderCount - 3);
    EXPECT_EQ(m_dm.T_KasaKart.amount(m_dm.KasaCardRecord(kasa2), fld::KasaKart::GELIR),
              velor::Amount());
    EXPECT_NE(m_dm.X_Hatirlatma.findRow(u"ID", {kept}), -1);
    ASSERT_NO_FATAL_FAILURE(expectSameAsReload(stays, kasa1, banka));
}

// Guards the reading of the account deletion's reply: cards it names that are not loaded and
// malformed entries are passed over, the rest still applies.
TEST_F(DeleteCascadeTest, AccountReplyWithUnknownOrMalformedEntriesAppliesTheRest) {
    const int gone = m_books.cari(QStringLiteral("GİDEN"));
    const int kasa = m_books.kasa(QStringLiteral("KASA"));
    ASSERT_NO_FATAL_FAILURE(load(0, 0, 0));
    const RecordId card = m_dm.KasaCardRecord(kasa);
    const QString k = QString::number(kasa);
    const DeleteEffects e = ApplyCariCardDeleted(
        m_dm, gone, "OK#99999,5,1;" + k + ",x,1;" + k + ",7,2,5;" + k + ",12,2#77777,1,1");
    EXPECT_TRUE(e.cashCards);
    EXPECT_EQ(m_dm.T_KasaKart.amount(card, fld::KasaKart::GELIR), velor::Amount::fromUnits(120000));
    EXPECT_EQ(m_dm.T_KasaKart.amount(card, fld::KasaKart::BAKIYE),
              velor::Amount::fromUnits(100000));
    EXPECT_FALSE(e.bankCards);
    EXPECT_EQ(m_dm.CariCardRecord(gone), velor::table::NoRecord);
}

// Guards the reminder deletions: with the tick the whole series (head and members) goes,
// without it the one reminder, from the reminder list and its copy, and the count follows.
TEST_F(DeleteCascadeTest, ReminderSeriesOrSingleReminderGoes) {
    const int cid = m_books.cari(QStringLiteral("TAKSİTLİ"));
    const QStringList series = m_books.reminders(cid, "600", 3);
    ASSERT_EQ(series.size(), 3);
    const int single = m_books.reminder(cid, "10");
    ASSERT_NO_FATAL_FAILURE(load(cid, 0, 0));
    const int head = series[0].toInt();

    ASSERT_EQ(post(QStringLiteral("islem=velor.del_hatirlatma&id=") + series[0] +
                   QStringLiteral("&taksit=1"))
                  .trimmed(),
              QStringLiteral("OK"));
    DeleteEffects e = ApplyReminderDeleted(m_dm, head, true);
    EXPECT_TRUE(e.reminders);
    for (const QString& id : series)
        EXPECT_EQ(m_dm.T_Hatirlatma.findRow(u"ID", {id.toInt()}), -1) << id.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectSameAsReload(cid, 0, 0));

    ASSERT_EQ(post(QStringLiteral("islem=velor.del_hatirlatma&id=") + QString::number(single) +
                   QStringLiteral("&taksit=0"))
                  .trimmed(),
              QStringLiteral("OK"));
    e = ApplyReminderDeleted(m_dm, single, false);
    // No reminder left: the account's mark goes.
    EXPECT_EQ(m_dm.T_CariKart.integer(m_dm.CariCardRecord(cid), fld::CariKart::HATIRLATMA), 0);
    ASSERT_NO_FATAL_FAILURE(expectSameAsReload(cid, 0, 0));
}

// Guards the cash-box and bank-account deletions: the card, its picker copy, its note mark and
// one from the loaded count; the accounts its movements named take their totals from the
// reply (the last date cleared when none is left), the reminder a collection settled waits
// again and the one entered with it goes, and the open account's list loses those movements.
TEST_F(DeleteCascadeTest, CashAndBankCardsGoWithTheirMovementsAndNotes) {
    for (const bool bank : {false, true}) {
        SCOPED_TRACE(bank ? "bank" : "cash");
        const int kasa = m_books.kasa(QStringLiteral("KAPANAN KASA"));
        const int banka = m_books.banka(QStringLiteral("KAPANAN BANKA"));
        const int keeps = m_books.cari(QStringLiteral("BORCU KALAN"));
        const int only = m_books.cari(QStringLiteral("TEK HAREKETLİ"));
        const int kid = bank ? 0 : kasa;
        const int bid = bank ? banka : 0;
        m_books.movement({.cid = keeps, .tur = "B", .amount = "500", .day = {2026, 3, 1}});
        const int paid = m_books.movement(
            {.cid = keeps, .kid = kid, .bid = bid, .tur = bank ? "V" : "T", .amount = "200"});
        m_books.movement(
            {.cid = only, .kid = kid, .bid = bid, .tur = bank ? "P" : "O", .amount = "75"});
        m_books.movement({.kid = kid, .bid = bid, .tur = "C", .amount = "5"});
        m_books.reminder(keeps, "200", 0, paid); // settled by the collection
        m_books.reminder(keeps, "40", paid);     // entered with it
        note(bank ? banka : kasa, bank ? "BK" : "KK");
        ASSERT_NO_FATAL_FAILURE(load(keeps, kid, bid));

        const int id = bank ? banka : kasa;
        const QString op =
            bank ? QStringLiteral("velor.del_bankakart") : QStringLiteral("velor.del_kasakart");
        const QString reply = post("islem=" + op + "&id=" + QString::number(id));
        ASSERT_TRUE(CashCardReplyAccepted(reply)) << reply.toStdString();
        const DeleteEffects e = ApplyCashCardDeleted(m_dm, id, bank, reply);
        EXPECT_EQ(e.accounts, (std::set<int>{keeps, only}));
        EXPECT_TRUE(e.reminders);
        EXPECT_TRUE(e.accountMovements);
        const RecordId card = m_dm.CariCardRecord(keeps);
        EXPECT_EQ(m_dm.T_CariKart.amount(card, fld::CariKart::BAKIYE),
                  velor::Amount::fromDouble(500));
        EXPECT_TRUE(m_dm.T_CariKart.isNull(m_dm.CariCardRecord(only), fld::CariKart::STARIH));
        ASSERT_NO_FATAL_FAILURE(expectSameAsReload(keeps, 0, 0));
    }
}

} // namespace
} // namespace velor::data::test
