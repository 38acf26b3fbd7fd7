// The loaders against exact replies from a capturing server: conversions, derived fields,
// failures, long replies, requests sent.

#include "tests/data/DataFixture.h"

#include "core/CommonUtils.h"
#include "data/Tables.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <set>

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
using velor::test::CapturedDataTest;
using velor::test::ListReply;
using velor::test::ListReplyText;
namespace fld = velor::data::fld;

namespace {

using Row = std::vector<std::string>;

// 2024-03-15 14:30:05 on the wall clock.
const QDateTime When(QDate(2024, 3, 15), QTime(14, 30, 5));
const std::string WhenText = std::to_string(ToUnixSeconds(When));

Row cardRow(int id, std::string unvan = "KART") {
    return {std::to_string(id),
            WhenText,
            "1",
            "0",
            "TL",
            "C" + std::to_string(id),
            "",
            unvan,
            "",
            "0555 000 00 0" + std::to_string(id % 10),
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "0",
            "0",
            "0",
            "100",
            "30"};
}

Row cariRow(int id, std::string tur, std::string borc, std::string alacak) {
    return {std::to_string(id),
            "5",
            "0",
            "0",
            WhenText,
            "D" + std::to_string(id),
            "",
            tur,
            "Açıklama",
            "0",
            "0",
            "0",
            "",
            borc,
            alacak};
}

Row cashRow(int id, std::string tur, std::string gider, std::string gelir) {
    return {std::to_string(id), "0", "1", "0",   WhenText, "D" + std::to_string(id), "", tur,
            "Açıklama",         "0", "",  gider, gelir};
}

Row reminderRow(int id, int cid, int durum, int todid) {
    return {std::to_string(id),
            std::to_string(cid),
            std::to_string(durum),
            WhenText,
            WhenText,
            "A",
            "Tahsilat",
            "250.5",
            "0",
            "",
            "",
            "0",
            "0",
            std::to_string(todid)};
}

Amount amount(double value) {
    return Amount::fromDouble(value);
}

// The IDs of a table's rows in its order.
std::vector<int> ids(const RecordTable& table, int idField = 0) {
    std::vector<int> out;
    for (const RecordId rec : table.rows())
        out.push_back(table.integer(rec, idField));
    return out;
}

class LoaderReplyTest : public CapturedDataTest {};

// Guards against an empty reply failing the load or leaving the previous rows in the table.
TEST_F(LoaderReplyTest, EmptyReplyEmptiesEveryTable) {
    struct Case {
        const char* name;
        std::function<bool(TDM&)> load;
        RecordTable TDM::*table;
        std::string oneRow;
    };
    const Case cases[] = {
        {"companies", [](TDM& dm) { return dm.LoadCompanies(); }, &TDM::T_Firma,
         ListReplyText({{"1", "1", "2024", "TL", "FİRMA", "", "",       "", "",  "",
                         "",  "",  "",     "",   "",      "", WhenText, "", "0", ""}})},
        {"cards", [](TDM& dm) { return dm.LoadCariCards(QStringLiteral("ID DESC")); },
         &TDM::T_CariKart, ListReplyText({cardRow(1)})},
        {"card copy", [](TDM& dm) { return dm.LoadCariCards(QStringLiteral("ID DESC")); },
         &TDM::X_CariKart, ListReplyText({cardRow(1)})},
        {"movements", [](TDM& dm) { return dm.LoadCariMovements(5); }, &TDM::T_Cari,
         ListReplyText({cariRow(1, "B", "10", "")})},
        {"cash movements", [](TDM& dm) { return dm.LoadKasaMovements(1); }, &TDM::T_Kasa,
         ListReplyText({cashRow(1, "T", "", "10")})},
        {"reminders", [](TDM& dm) { return dm.LoadReminders(); }, &TDM::X_Hatirlatma,
         ListReplyText({reminderRow(1, 5, 1, 0)})},
        {"categories", [](TDM& dm) { return dm.LoadCategories(); }, &TDM::T_Kategori,
         ListReplyText({{"1", "MÜŞTERİ"}})},
        {"quick texts", [](TDM& dm) { return dm.LoadQuickTexts(); }, &TDM::T_FormData,
         ListReplyText({{"1", "AC", "Kira"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply(c.oneRow);
        ASSERT_TRUE(c.load(m_dm));
        ASSERT_EQ((m_dm.*c.table).rowCount(), 1);
        reply("");
        EXPECT_TRUE(c.load(m_dm));
        EXPECT_EQ((m_dm.*c.table).rowCount(), 0);
        EXPECT_FALSE((m_dm.*c.table).controlsDisabled());
    }
    EXPECT_EQ(m_dm.CariCardCount, 0);
    EXPECT_EQ(m_dm.ReminderCount, 0);
}

// Guards against a failed request emptying the table or changing the loaded account.
TEST_F(LoaderReplyTest, FailedRequestLeavesTheTableAsItWas) {
    reply(ListReplyText({cariRow(1, "B", "10", ""), cariRow(2, "A", "", "4")}));
    ASSERT_TRUE(m_dm.LoadCariMovements(5));
    reply("down", 500);
    EXPECT_FALSE(m_dm.LoadCariMovements(9));
    EXPECT_EQ(ids(m_dm.T_Cari), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_dm.LoadedCariID, 5);
    EXPECT_EQ(m_dm.CariMovementCount, 2);
}

// Guards against a list whose transfer broke off part way passing for the whole list: the
// rows read until the break are not kept (the load fails, the table is empty, nothing counts
// as loaded), for the streamed lists alike.
TEST_F(LoaderReplyTest, BrokenTransferLeavesNoPartOfTheList) {
    // Two whole rows and half of a third, then the connection ends without the closing chunk.
    std::string brokenText;
    m_server.server().Post(
        "/broken", [&brokenText](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain; charset=utf-8",
                [&brokenText, sent = false](std::size_t, httplib::DataSink& sink) mutable {
                    if (sent)
                        return false;
                    sent = true;
                    return sink.write(brokenText.data(), brokenText.size());
                });
        });
    struct Case {
        const char* name;
        std::function<bool(TDM&)> load;
        std::vector<RecordTable TDM::*> tables;
        std::function<int(const TDM&)> loadedState; // a count or the loaded card, 0 after
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"cards",
         [](TDM& dm) { return dm.LoadCariCards(QStringLiteral("ID DESC")); },
         {&TDM::T_CariKart, &TDM::X_CariKart},
         [](const TDM& dm) { return dm.CariCardCount; },
         {cardRow(1), cardRow(2), cardRow(3)}},
        {"movements",
         [](TDM& dm) { return dm.LoadCariMovements(5); },
         {&TDM::T_Cari},
         [](const TDM& dm) { return dm.LoadedCariID + dm.CariMovementCount; },
         {cariRow(1, "B", "10", ""), cariRow(2, "A", "", "4"), cariRow(3, "B", "1", "")}},
        {"cash movements",
         [](TDM& dm) { return dm.LoadKasaMovements(1); },
         {&TDM::T_Kasa},
         [](const TDM& dm) { return dm.LoadedKasaID; },
         {cashRow(1, "T", "", "10"), cashRow(2, "T", "", "5"), cashRow(3, "O", "2", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("VELOR_SERVICE_URL", m_server.url().toUtf8());
        reply(ListReplyText({c.rows[0]}));
        ASSERT_TRUE(c.load(m_dm));
        ASSERT_NE(c.loadedState(m_dm), 0);
        const std::string whole = ListReplyText({c.rows[0], c.rows[1], c.rows[2]});
        brokenText = whole.substr(0, whole.rfind('\x7f') + 1 + 4);
        qputenv("VELOR_SERVICE_URL", m_server.url("/broken").toUtf8());
        EXPECT_FALSE(c.load(m_dm));
        for (RecordTable TDM::*table : c.tables) {
            EXPECT_EQ((m_dm.*table).totalCount(), 0) << (m_dm.*table).name().toStdString();
            EXPECT_FALSE((m_dm.*table).controlsDisabled());
        }
        EXPECT_EQ(c.loadedState(m_dm), 0);
    }
}

// Guards against carried-over rows ("Z") or types without a side taking an amount, and against
// an amount being read from the wrong position for each type.
TEST_F(LoaderReplyTest, AmountsAreReadOnlyForTheTypesThatCarryThem) {
    // Fields that must not be read hold text that is not a number.
    reply(ListReplyText({cariRow(1, "Z", "yok", "yok"), cariRow(2, "B", "100", "yok"),
                         cariRow(3, "T", "yok", "40.5"), cariRow(4, "C", "yok", "yok")}));
    ASSERT_TRUE(m_dm.LoadCariMovements(5));
    const RecordTable& cari = m_dm.T_Cari;
    ASSERT_EQ(cari.rowCount(), 4);
    struct Expect {
        int row;
        bool borc;
        bool alacak;
        double value;
    };
    for (const Expect& e : {Expect{0, false, false, 0}, Expect{1, true, false, 100},
                            Expect{2, false, true, 40.5}, Expect{3, false, false, 0}}) {
        SCOPED_TRACE(e.row);
        const RecordId rec = cari.recordAt(e.row);
        EXPECT_EQ(cari.isNull(rec, fld::Cari::BORC), !e.borc);
        EXPECT_EQ(cari.isNull(rec, fld::Cari::ALACAK), !e.alacak);
        if (e.borc) {
            EXPECT_EQ(cari.amount(rec, fld::Cari::BORC), amount(e.value));
        }
        if (e.alacak) {
            EXPECT_EQ(cari.amount(rec, fld::Cari::ALACAK), amount(e.value));
        }
    }

    // Cash boxes: T and C are income, O and D expense; bank accounts: U, V, C and P, R, D.
    struct CashCase {
        bool bank;
        const char* tur;
        bool income;
        bool expense;
    };
    const CashCase cash[] = {
        {false, "T", true, false}, {false, "C", true, false},  {false, "O", false, true},
        {false, "D", false, true}, {false, "Z", false, false}, {false, "U", false, false},
        {true, "U", true, false},  {true, "V", true, false},   {true, "C", true, false},
        {true, "P", false, true},  {true, "R", false, true},   {true, "D", false, true},
        {true, "Z", false, false}, {true, "T", false, false}};
    for (const CashCase& c : cash) {
        SCOPED_TRACE(std::string(c.bank ? "bank " : "cash ") + c.tur);
        reply(
            ListReplyText({cashRow(7, c.tur, c.expense ? "12" : "yok", c.income ? "34" : "yok")}));
        ASSERT_TRUE(c.bank ? m_dm.LoadBankaMovements(1) : m_dm.LoadKasaMovements(1));
        const RecordTable& t = c.bank ? m_dm.T_Banka : m_dm.T_Kasa;
        ASSERT_EQ(t.rowCount(), 1);
        const RecordId rec = t.recordAt(0);
        EXPECT_EQ(t.isNull(rec, fld::KasaBanka::GELIR), !c.income);
        EXPECT_EQ(t.isNull(rec, fld::KasaBanka::GIDER), !c.expense);
        if (c.income) {
            EXPECT_EQ(t.amount(rec, fld::KasaBanka::GELIR), amount(34));
        }
        if (c.expense) {
            EXPECT_EQ(t.amount(rec, fld::KasaBanka::GIDER), amount(12));
        }
    }
}

// Guards against wrong reminder or note flags on the cards (settled or passive reminders
// counting as open, notes of other record kinds counting), and against the reminders not
// getting their account's title, phone and currency.
TEST_F(LoaderReplyTest, CardFlagsFollowNotesAndOpenReminders) {
    reply(ListReplyText({{"1", "6", "CK"}, {"2", "7", "KK"}, {"3", "8", "DH"}}));
    ASSERT_TRUE(m_dm.LoadNotes());
    reply(ListReplyText({reminderRow(1, 5, 1, 0), reminderRow(2, 6, 1, 99), reminderRow(3, 7, 0, 0),
                         reminderRow(4, 5, 1, 12), reminderRow(5, 42, 1, 0)}));
    ASSERT_TRUE(m_dm.LoadReminders());
    EXPECT_EQ(m_dm.ReminderCount, 5);

    Row euro = cardRow(8, "AVRO LTD.");
    euro[4] = "EUR";
    reply(ListReplyText({cardRow(5, "BEŞ A.Ş."), cardRow(6), cardRow(7), euro}));
    ASSERT_TRUE(m_dm.LoadCariCards(QStringLiteral("ID ASC")));
    EXPECT_EQ(m_dm.CariCardCount, 4);
    const RecordTable& cards = m_dm.T_CariKart;
    EXPECT_EQ(ids(cards), (std::vector<int>{5, 6, 7, 8}));
    const std::vector<std::pair<int, int>> expected{{1, 0}, {0, 1}, {0, 0}, {0, 0}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const RecordId rec = cards.recordAt(row);
        EXPECT_EQ(cards.integer(rec, fld::CariKart::HATIRLATMA), expected[std::size_t(row)].first);
        EXPECT_EQ(cards.integer(rec, fld::CariKart::NOTE), expected[std::size_t(row)].second);
        EXPECT_EQ(cards.amount(rec, fld::CariKart::BAKIYE), amount(70));
    }

    // Reminder 1 belongs to card 5; reminder 5 to a card that is not loaded.
    RecordTable& reminders = m_dm.T_Hatirlatma;
    ASSERT_TRUE(reminders.locate(u"ID", 1));
    EXPECT_EQ(reminders.current().text(fld::Hatirlatma::UNVAN), u"BEŞ A.Ş.");
    EXPECT_EQ(reminders.current().text(fld::Hatirlatma::GSM), u"0555 000 00 05");
    EXPECT_EQ(reminders.current().text(fld::Hatirlatma::PBIRIM), u"TL");
    ASSERT_TRUE(reminders.locate(u"ID", 5));
    EXPECT_TRUE(reminders.current().text(fld::Hatirlatma::UNVAN).isEmpty());
    ASSERT_TRUE(m_dm.X_Hatirlatma.locate(u"ID", 1));
    EXPECT_EQ(m_dm.X_Hatirlatma.current().text(fld::XHatirlatma::UNVAN), u"BEŞ A.Ş.");
    EXPECT_EQ(m_dm.X_Hatirlatma.current().text(fld::XHatirlatma::PBIRIM), u"TL");
    EXPECT_FALSE(reminders.controlsDisabled());
}

// Guards against a malformed strict field passing silently, or leaving the table disabled,
// unsorted or with a half-read row; and against the record number being read strictly.
TEST_F(LoaderReplyTest, MalformedStrictFieldRaisesAndLeavesTheTableUsable) {
    struct Case {
        const char* what;
        int field;
        std::string text;
    };
    const Case cases[] = {{"DURUM", 2, "bir"},      {"KID", 3, ""},       {"TARIH", 1, "dün"},
                          {"LIMIT", 19, "1.000,5"}, {"RENK", 20, "0x10"}, {"BORC", 22, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row bad = cardRow(4);
        bad[std::size_t(c.field)] = c.text;
        reply(ListReplyText({cardRow(3), bad, cardRow(5)}));
        EXPECT_THROW(m_dm.LoadCariCards(QStringLiteral("ID DESC")), ConversionError);
        RecordTable& cards = m_dm.T_CariKart;
        EXPECT_EQ(ids(cards), std::vector<int>{3});
        EXPECT_EQ(ids(m_dm.X_CariKart), std::vector<int>{3});
        EXPECT_EQ(m_dm.CariCardCount, 1);
        EXPECT_FALSE(cards.controlsDisabled());
        EXPECT_FALSE(m_dm.X_CariKart.controlsDisabled());
        EXPECT_EQ(cards.indexFieldNames(), u"ID DESC");
        EXPECT_EQ(cards.recNo(), 1);
    }

    // Still a working table: a new card goes in order and into the copy.
    RecordTable& cards = m_dm.T_CariKart;
    cards.append();
    cards.field(fld::CariKart::ID).setInteger(9);
    cards.field(fld::CariKart::UNVAN).setString(QStringLiteral("YENİ"));
    cards.post();
    EXPECT_EQ(ids(cards), (std::vector<int>{9, 3}));
    EXPECT_EQ(m_dm.CariTitleOf(9), u"YENİ");

    // The record number alone is read leniently.
    Row noNumber = cardRow(0);
    noNumber[0] = "no";
    reply(ListReplyText({noNumber, cardRow(5)}));
    ASSERT_NO_THROW(m_dm.LoadCariCards(QStringLiteral("ID DESC")));
    EXPECT_EQ(ids(cards), (std::vector<int>{5, 0}));

    // Movements: the loaded account is already recorded when the reply turns out bad.
    Row badMovement = cariRow(2, "B", "10", "");
    badMovement[1] = "x";
    reply(ListReplyText({cariRow(1, "B", "10", ""), badMovement}));
    EXPECT_THROW(m_dm.LoadCariMovements(77), ConversionError);
    EXPECT_EQ(m_dm.LoadedCariID, 77);
    EXPECT_EQ(ids(m_dm.T_Cari), std::vector<int>{1});
    EXPECT_FALSE(m_dm.T_Cari.controlsDisabled());
}

// Counts the rows appended so far each time window messages are processed: an event that
// posts itself again is delivered once per processing pass.
class PumpProbe final : public QObject {
public:
    explicit PumpProbe(const RecordTable& table)
        : m_table(table) {
        repost();
    }
    bool event(QEvent* e) override {
        if (e->type() != ProbeEvent)
            return QObject::event(e);
        m_seen.insert(rowsSoFar());
        repost();
        return true;
    }
    // Row counts seen while the table was filling (0: before the first row).
    std::vector<int> seen() const {
        std::vector<int> out;
        for (const int n : m_seen)
            if (n > 0)
                out.push_back(n);
        return out;
    }

private:
    static constexpr QEvent::Type ProbeEvent = QEvent::Type(QEvent::User + 71);
    void repost() { QCoreApplication::postEvent(this, new QEvent(ProbeEvent)); }
    // Appended rows are numbered from 0 while the load runs; find the first number not used.
    int rowsSoFar() const {
        int lo = 0;
        int hi = 1 << 20;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (m_table.contains(RecordId(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    const RecordTable& m_table;
    std::set<int> m_seen;
};

// Guards against long loads freezing the windows, short loads paying for message processing,
// and the processing running at other rows than every 500th (250th for account cards) from 0.
TEST_F(LoaderReplyTest, LongRepliesProcessMessagesAtFixedRows) {
    struct Case {
        const char* what;
        int rows;
        int every;
        bool cards;
    };
    for (const Case& c :
         {Case{"5001 cards", 5001, 250, true}, Case{"5000 cards", 5000, 0, true},
          Case{"5001 movements", 5001, 500, false}, Case{"5000 movements", 5000, 0, false}}) {
        SCOPED_TRACE(c.what);
        QString text;
        for (int i = 1; i <= c.rows; ++i) {
            const Row row = c.cards ? cardRow(i) : cariRow(i, "B", "1", "");
            for (const std::string& f : row)
                text += QString::fromStdString(f) + QChar(3);
            text += QChar(127);
        }
        const RecordTable& table = c.cards ? m_dm.T_CariKart : m_dm.T_Cari;
        std::vector<int> seen;
        {
            PumpProbe probe(table);
            if (c.cards)
                m_dm.FillCariCards(text, QStringLiteral("ID DESC"));
            else
                m_dm.FillCariMovements(text);
            seen = probe.seen();
        }
        std::vector<int> expected;
        for (int row = 0; c.every > 0 && row < c.rows; row += c.every)
            expected.push_back(row + 1); // after row `row`, row + 1 rows exist
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(table.rowCount(), c.rows);
    }
}

// Guards against the date range of cash and bank movements missing the last day's evening or
// starting after midnight, and against the wrong card key.
TEST_F(LoaderReplyTest, MovementsBetweenSendTheWholeDays) {
    const QDate day(2024, 2, 29);
    const std::string start = std::to_string(ToUnixSeconds(QDateTime(day, QTime(0, 0))));
    const std::string end = std::to_string(ToUnixSeconds(QDateTime(day, QTime(23, 59, 59))));
    reply("");
    ASSERT_TRUE(m_dm.LoadKasaMovementsBetween(7, day, day));
    EXPECT_EQ(lastBody(),
              "islem=velor.get_kasa_data_ara&ilktarih=" + start + "&sontarih=" + end + "&kid=7");
    EXPECT_EQ(m_dm.LoadedKasaID, 7);
    ASSERT_TRUE(m_dm.LoadBankaMovementsBetween(3, day, day.addDays(1)));
    EXPECT_EQ(lastBody(),
              "islem=velor.get_banka_data_ara&ilktarih=" + start + "&sontarih=" +
                  std::to_string(ToUnixSeconds(QDateTime(day.addDays(1), QTime(23, 59, 59)))) +
                  "&bid=3");
    EXPECT_EQ(m_dm.LoadedBankaID, 3);
}

// Guards against colour marks on carried-over rows or unsaved rows reaching the service, and
// against a mark that changes nothing being sent.
TEST_F(LoaderReplyTest, ColourMarksSkipCarriedOverRows) {
    reply(ListReplyText({cashRow(10, "Z", "", ""), cashRow(11, "T", "", "5")}));
    ASSERT_TRUE(m_dm.LoadKasaMovements(1));
    RecordTable& kasa = m_dm.T_Kasa;
    const std::size_t before = requestCount();
    ASSERT_TRUE(kasa.locate(u"ID", 10));
    EXPECT_FALSE(m_dm.SetKasaMovementColour(2));
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(kasa.current().integer(fld::KasaBanka::RENK), 0);

    ASSERT_TRUE(kasa.locate(u"ID", 11));
    reply("OK");
    EXPECT_TRUE(m_dm.SetKasaMovementColour(2));
    EXPECT_EQ(lastBody(), "islem=velor.set_data_renk&renk=2&did=11");
    EXPECT_EQ(kasa.current().integer(fld::KasaBanka::RENK), 2);
    EXPECT_FALSE(m_dm.SetKasaMovementColour(2));
    EXPECT_EQ(requestCount(), before + 1);

    // A card row without a service number is not marked either.
    reply(ListReplyText({cardRow(0), cardRow(4)}));
    ASSERT_TRUE(m_dm.LoadCariCards(QStringLiteral("ID ASC")));
    m_dm.T_CariKart.first();
    reply("OK");
    EXPECT_FALSE(m_dm.SetCariCardColour(1));
    m_dm.T_CariKart.last();
    EXPECT_TRUE(m_dm.SetCariCardColour(1));
    EXPECT_EQ(lastBody(), "islem=velor.set_carikart_renk&renk=1&id=4");
    ASSERT_TRUE(m_dm.X_CariKart.locate(u"ID", 4));
    EXPECT_EQ(m_dm.X_CariKart.current().integer(fld::XCariKart::RENK), 1);
}

// Guards against the account reminders window marking the wrong reminder, or leaving the
// reminder list unfiltered or on another row.
TEST_F(LoaderReplyTest, ReminderColourFromTheAccountWindowMarksTheSameReminder) {
    reply(
        ListReplyText({reminderRow(1, 5, 1, 0), reminderRow(2, 6, 1, 0), reminderRow(3, 5, 1, 0)}));
    ASSERT_TRUE(m_dm.LoadReminders());
    RecordTable& reminders = m_dm.T_Hatirlatma;
    reminders.setFilter(QStringLiteral("CID = 5"));
    reminders.setFiltered(true);
    reminders.last();
    const int shownId = reminders.current().integer(fld::Hatirlatma::ID);
    ASSERT_TRUE(m_dm.X_Hatirlatma.locate(u"ID", 2));

    reply("OK");
    EXPECT_TRUE(m_dm.SetReminderColour(4, true));
    EXPECT_EQ(lastBody(), "islem=velor.set_hatirlatma_renk&renk=4&id=2");
    EXPECT_TRUE(reminders.isFiltered());
    EXPECT_EQ(reminders.filter(), u"CID = 5");
    EXPECT_EQ(reminders.current().integer(fld::Hatirlatma::ID), shownId);
    EXPECT_FALSE(reminders.controlsDisabled());
    for (const RecordId rec : reminders.allRecords()) {
        const int id = reminders.integer(rec, fld::Hatirlatma::ID);
        EXPECT_EQ(reminders.integer(rec, fld::Hatirlatma::RENK), id == 2 ? 4 : 0) << id;
    }
    ASSERT_TRUE(m_dm.X_Hatirlatma.locate(u"ID", 2));
    EXPECT_EQ(m_dm.X_Hatirlatma.current().integer(fld::XHatirlatma::RENK), 4);

    // A reminder the list no longer holds marks nothing.
    m_dm.X_Hatirlatma.append();
    m_dm.X_Hatirlatma.field(fld::XHatirlatma::ID).setInteger(99);
    m_dm.X_Hatirlatma.post();
    ASSERT_TRUE(m_dm.X_Hatirlatma.locate(u"ID", 99));
    const std::size_t before = requestCount();
    EXPECT_FALSE(m_dm.SetReminderColour(4, true));
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(reminders.current().integer(fld::Hatirlatma::ID), shownId);
}

// Guards against totals misread, sent with the wrong moment, or failing visibly.
TEST_F(LoaderReplyTest, TotalsReadIncomeAndExpenseOrYieldZeros) {
    reply("&gelir=1500.25&gider=83.3333");
    const auto totals = m_dm.KasaTotalsBefore(4, QDate(2024, 1, 1));
    EXPECT_EQ(totals.first, Amount::fromUnits(15002500));
    EXPECT_EQ(totals.second, Amount::fromUnits(833333));
    EXPECT_EQ(lastBody(),
              "islem=velor.get_kasakart_devir_toplam&ilktarih=" +
                  std::to_string(ToUnixSeconds(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))) +
                  "&id=4");
    ASSERT_EQ(m_dm.BankaCardTotals(2).first, Amount::fromUnits(15002500));
    EXPECT_EQ(lastBody(), "islem=velor.get_bankakart_toplam&id=2");

    reply("gelir=12");
    EXPECT_EQ(m_dm.KasaCardTotals(4), velor::data::AmountPair());
    reply("gelir=bir&gider=2");
    EXPECT_EQ(m_dm.BankaTotalsBefore(4, QDate(2024, 1, 1)), velor::data::AmountPair());
    reply("gelir=1&gider=2", 500);
    EXPECT_EQ(m_dm.KasaCardTotals(4), velor::data::AmountPair());
}

// Guards against the logo going to the wrong company, a blank reply keeping an old logo, and
// an unknown company counting as loaded.
TEST_F(LoaderReplyTest, CompanyLogoIsDecodedIntoItsCompany) {
    reply(ListReplyText({{"1", "1", "2023", "TL", "ESKİ", "", "",       "", "",  "",
                          "",  "",  "",     "",   "",     "", WhenText, "", "2", ""},
                         {"2", "0", "2024", "TL", "YENİ", "", "",       "", "",  "",
                          "",  "",  "",     "",   "",     "", WhenText, "", "0", ""}}));
    ASSERT_TRUE(m_dm.LoadCompanies());
    RecordTable& firma = m_dm.T_Firma;
    EXPECT_EQ(ids(firma), (std::vector<int>{2, 1})); // DONEM DESC
    EXPECT_EQ(firma.recNo(), 1);
    EXPECT_EQ(firma.date(firma.recordAt(0), fld::Firma::UPDATE), When.date());

    const QByteArray logo("\xff\xd8\xff\xe0 logo bytes");
    reply(Base64Encode(logo).toStdString() + "\r\n");
    ASSERT_TRUE(m_dm.LoadCompanyLogo(1));
    EXPECT_EQ(lastBody(), "islem=firma.get_firma_logo&fid=1");
    ASSERT_TRUE(firma.locate(u"ID", 1));
    EXPECT_EQ(firma.current().blob(fld::Firma::LOGO), logo);
    ASSERT_TRUE(firma.locate(u"ID", 2));
    EXPECT_TRUE(firma.current().isNull(fld::Firma::LOGO));

    reply(" \r\n");
    ASSERT_TRUE(m_dm.LoadCompanyLogo(1));
    ASSERT_TRUE(firma.locate(u"ID", 1));
    EXPECT_TRUE(firma.current().isNull(fld::Firma::LOGO));
    EXPECT_FALSE(m_dm.LoadCompanyLogo(3));
}

// Guards against empty dates read as 1970-01-01, optional numbers stored as 0, the time of
// day lost from a movement, and quantities of 0 shown as quantities.
TEST_F(LoaderReplyTest, FieldConversionsKeepEmptyValuesEmpty) {
    Row noDates = cardRow(1);
    noDates[1] = "0";
    noDates[21] = "-5";
    Row dated = cardRow(2);
    dated[21] = WhenText;
    reply(ListReplyText({noDates, dated}));
    ASSERT_TRUE(m_dm.LoadCariCards(QStringLiteral("ID ASC")));
    const RecordTable& cards = m_dm.T_CariKart;
    EXPECT_TRUE(cards.isNull(cards.recordAt(0), fld::CariKart::TARIH));
    EXPECT_TRUE(cards.isNull(cards.recordAt(0), fld::CariKart::STARIH));
    EXPECT_EQ(cards.date(cards.recordAt(1), fld::CariKart::TARIH), When.date());
    EXPECT_EQ(cards.date(cards.recordAt(1), fld::CariKart::STARIH), When.date());
    EXPECT_TRUE(m_dm.X_CariKart.isNull(m_dm.X_CariKart.recordAt(1), fld::XCariKart::STARIH));

    Row quantity = cariRow(1, "B", "10", "");
    quantity[9] = "2.5";
    quantity[10] = "4";
    reply(ListReplyText({cariRow(2, "B", "10", ""), quantity}));
    ASSERT_TRUE(m_dm.LoadCariMovements(5));
    const RecordTable& cari = m_dm.T_Cari;
    ASSERT_TRUE(m_dm.T_Cari.locate(u"ID", 2));
    EXPECT_TRUE(cari.current().isNull(fld::Cari::MIKTAR));
    EXPECT_TRUE(cari.current().isNull(fld::Cari::BFIYAT));
    EXPECT_EQ(cari.current().date(fld::Cari::TARIH), When.date());
    EXPECT_EQ(cari.current().time(fld::Cari::SAAT), When.time());
    ASSERT_TRUE(m_dm.T_Cari.locate(u"ID", 1));
    EXPECT_EQ(cari.current().amount(fld::Cari::MIKTAR), amount(2.5));
    EXPECT_EQ(cari.current().amount(fld::Cari::BFIYAT), amount(4));

    Row plan = reminderRow(2, 5, 1, 0);
    plan[9] = "2";
    plan[10] = "6";
    Row zero = reminderRow(3, 5, 1, 0);
    zero[9] = "0";
    zero[10] = "0";
    reply(ListReplyText({reminderRow(1, 5, 1, 0), plan, zero}));
    ASSERT_TRUE(m_dm.LoadReminders());
    RecordTable& reminders = m_dm.T_Hatirlatma;
    RecordTable& copy = m_dm.X_Hatirlatma;
    ASSERT_TRUE(reminders.locate(u"ID", 1));
    EXPECT_TRUE(reminders.current().isNull(fld::Hatirlatma::TAKSIT));
    EXPECT_EQ(reminders.current().amount(fld::Hatirlatma::TUTAR), amount(250.5));
    ASSERT_TRUE(reminders.locate(u"ID", 2));
    EXPECT_EQ(reminders.current().integer(fld::Hatirlatma::TAKSITTOP), 6);
    ASSERT_TRUE(reminders.locate(u"ID", 3));
    EXPECT_FALSE(reminders.current().isNull(fld::Hatirlatma::TAKSIT));
    ASSERT_TRUE(copy.locate(u"ID", 3));
    EXPECT_TRUE(copy.current().isNull(fld::XHatirlatma::TAKSIT));
    ASSERT_TRUE(copy.locate(u"ID", 2));
    EXPECT_EQ(copy.current().text(fld::XHatirlatma::XTAKSIT), u"2 / 6");
}

// Guards against a report keeping the previous filter, sending its query unencoded, or
// showing quantities in the plain number form.
TEST_F(LoaderReplyTest, ReportClearsItsFilter) {
    RecordTable& report = m_dm.T_RaporCari;
    report.setFilter(QStringLiteral("CID = 1"));
    report.setFiltered(true);
    const QStringList query{QStringLiteral("tur=B"), QStringLiteral("unvan=Çay")};
    reply(ListReplyText({{"3", "1", "0", "0", WhenText, "K", "", "B", "7", "ÇAY EVİ", "Çay",
                          "1234.5", "2", "0", "2469", "yok", "TL"},
                         {"4", "2", "0", "0", WhenText, "K", "", "T", "7", "ÇAY EVİ", "", "0", "0",
                          "0", "yok", "10", "TL"}}));
    ASSERT_TRUE(m_dm.LoadReport(query));
    EXPECT_EQ(lastBody(),
              "islem=velor.get_rapor_cari&sorgu=" + EncodeDataParam(query).toStdString());
    EXPECT_FALSE(report.isFiltered());
    EXPECT_TRUE(report.filter().isEmpty());
    ASSERT_EQ(report.rowCount(), 2);
    EXPECT_EQ(report.displayText(report.recordAt(0), fld::RaporCari::MIKTAR), u"1.234,5");
    EXPECT_EQ(report.displayText(report.recordAt(0), fld::RaporCari::BORC), u"2.469,00 TL");
    EXPECT_EQ(report.displayText(report.recordAt(0), fld::RaporCari::ALACAK), u"");
    EXPECT_EQ(report.displayText(report.recordAt(1), fld::RaporCari::ALACAK), u"10,00 TL");
    EXPECT_EQ(report.displayText(report.recordAt(1), fld::RaporCari::BFIYAT), u"");
}

} // namespace
