// The loaders against the real service on a fresh demo database.

#include "data/DataModule.h"
#include "data/Tables.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "service/Server.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;
namespace fld = velor::data::fld;

namespace {

// Lets the expected sums below be written as plain numbers, such as 4550.75, and compared with the
// Amount values the tables return.
Amount amount(double value) {
    return Amount::fromDouble(value);
}

// Signed in to the demo account with its company open, as the main window opens it.
class LoaderServiceTest : public ::testing::Test {
protected:
    // The lists load in a fixed order: notes and reminders come before the account cards. That is
    // the order in which the reply tests derive the cards' reminder and note flags and copy each
    // card's title, phone and currency into its reminders.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // StartDemoService makes its own assertions. A fatal failure inside it only returns from
        // the helper, so this wrapper is what stops SetUp as well.
        ASSERT_NO_FATAL_FAILURE(
            velor::test::StartDemoService(m_dir.filePath(QStringLiteral("service.db")), m_server));
        // Each load below runs under the session this sign-in opens. The colour test later hands
        // the same SessionID to a second module.
        ASSERT_EQ(m_dm.SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")),
                  velor::core::SignInResult::SignedIn);
        ASSERT_TRUE(m_dm.LoadCompanies());
        ASSERT_TRUE(m_dm.LoadNotes());
        ASSERT_TRUE(m_dm.LoadReminders());
        ASSERT_TRUE(m_dm.LoadCategories());
        ASSERT_TRUE(m_dm.LoadCariCards(QStringLiteral("ID ASC")));
        ASSERT_TRUE(m_dm.LoadKasaCards());
        ASSERT_TRUE(m_dm.LoadBankaCards());
        ASSERT_TRUE(m_dm.LoadQuickTexts());
        ASSERT_TRUE(m_dm.LoadReportTemplates());
    }
    // Clears the service address from the environment before the server stops, so no later test
    // inherits an address that points at a stopped server.
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // The IDs come from field 0 in the ID ASC order SetUp loaded, so row 0 is the lowest card ID.
    // The cash and bank helpers always take the first card of their list.
    int cardId(int row) const { return m_dm.T_CariKart.integer(m_dm.T_CariKart.recordAt(row), 0); }
    int kasaId() const { return m_dm.T_KasaKart.integer(m_dm.T_KasaKart.recordAt(0), 0); }
    int bankaId() const { return m_dm.T_BankaKart.integer(m_dm.T_BankaKart.recordAt(0), 0); }

    // Members are destroyed in reverse order, so the server is destroyed before this directory and
    // the database file inside it are removed. Each test therefore starts from its own fresh demo
    // database.
    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    TDM m_dm;
};

// Guards against a list of the service misread field by field: counts, texts with Turkish
// letters, amounts, dates, flags and the values copied into the reminders.
TEST_F(LoaderServiceTest, OpeningTheCompanyFillsEveryList) {
    ASSERT_EQ(m_dm.T_Firma.rowCount(), 1);
    EXPECT_EQ(m_dm.T_Firma.current().text(fld::Firma::UNVAN), u"DEMO TİCARET LTD. ŞTİ.");
    // The company's period is the year of the clock's Today, so this check holds whatever year the
    // test runs in.
    EXPECT_EQ(m_dm.T_Firma.current().integer(fld::Firma::DONEM), velor::core::Today().year());
    EXPECT_EQ(m_dm.T_Firma.current().text(fld::Firma::XDURUM), u"");

    // These counts are the demo database's contents as SetUp loaded them: 3 categories, 4 account
    // cards, 2 cash and 2 bank cards, 3 reminders and 4 quick texts.
    EXPECT_EQ(m_dm.T_Kategori.rowCount(), 3);
    EXPECT_EQ(m_dm.CariCardCount, 4);
    EXPECT_EQ(m_dm.X_CariKart.rowCount(), 4);
    EXPECT_EQ(m_dm.KasaCardCount, 2);
    EXPECT_EQ(m_dm.BankaCardCount, 2);
    EXPECT_EQ(m_dm.ReminderCount, 3);
    EXPECT_EQ(m_dm.X_Hatirlatma.rowCount(), 3);
    EXPECT_EQ(m_dm.T_FormData.rowCount(), 4);

    const RecordTable& cards = m_dm.T_CariKart;
    const RecordId first = cards.recordAt(0);
    EXPECT_EQ(cards.text(first, fld::CariKart::UNVAN), u"ÇAĞDAŞ GIDA SAN. VE TİC. A.Ş.");
    EXPECT_EQ(cards.text(first, fld::CariKart::XKATEGORI), u"MÜŞTERİLER");
    EXPECT_EQ(cards.amount(first, fld::CariKart::LIMIT), amount(50000));
    EXPECT_EQ(cards.amount(first, fld::CariKart::BAKIYE), amount(13500));
    // The display form uses a dot for thousands, a comma for decimals and the currency as a
    // suffix: 13500 shows as 13.500,00 TL.
    EXPECT_EQ(cards.displayText(first, fld::CariKart::BAKIYE), u"13.500,00 TL");
    // The expected dates are counted back from Today rather than fixed, matching dates stored
    // relative to the day the service was started.
    EXPECT_EQ(cards.date(first, fld::CariKart::TARIH), velor::core::Today().addDays(-60));
    EXPECT_EQ(cards.date(first, fld::CariKart::STARIH), velor::core::Today().addDays(-2));
    // The first three accounts have an open reminder, the fourth none.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(cards.integer(cards.recordAt(row), fld::CariKart::HATIRLATMA), row < 3 ? 1 : 0)
            << row;

    // Every reminder must carry its card's title, read back through CariTitleOf, plus the TL
    // currency and a phone number.
    for (const RecordId rec : m_dm.T_Hatirlatma.allRecords()) {
        const int cid = m_dm.T_Hatirlatma.integer(rec, fld::Hatirlatma::CID);
        EXPECT_EQ(m_dm.T_Hatirlatma.text(rec, fld::Hatirlatma::UNVAN), m_dm.CariTitleOf(cid));
        EXPECT_EQ(m_dm.T_Hatirlatma.text(rec, fld::Hatirlatma::PBIRIM), u"TL");
        EXPECT_FALSE(m_dm.T_Hatirlatma.text(rec, fld::Hatirlatma::GSM).isEmpty());
    }
    EXPECT_EQ(m_dm.KasaNameOf(kasaId()), u"MERKEZ KASA");
    EXPECT_EQ(m_dm.BankaNameOf(bankaId()), u"ZİRAAT BANKASI");
}

// Guards against movements or running balances that disagree with the card totals the
// service keeps.
TEST_F(LoaderServiceTest, AccountBalancesAgreeWithTheCards) {
    // For each card, the debit and credit sums computed over its movements must equal the card's
    // own totals. The running balance after the last movement must equal the card's balance.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int id = cardId(row);
        const RecordId card = m_dm.T_CariKart.recordAt(row);
        ASSERT_TRUE(m_dm.LoadCariMovements(id));
        EXPECT_EQ(m_dm.LoadedCariID, id);
        EXPECT_EQ(m_dm.CariMovementCount, m_dm.T_Cari.rowCount());
        const auto totals = m_dm.ComputeCariBalances();
        EXPECT_EQ(totals.first, m_dm.T_CariKart.amount(card, fld::CariKart::BORC));
        EXPECT_EQ(totals.second, m_dm.T_CariKart.amount(card, fld::CariKart::ALACAK));
        // This guard is needed because a card without movements would make recordAt ask for row
        // -1.
        if (m_dm.T_Cari.rowCount() > 0) {
            const RecordId last = m_dm.T_Cari.recordAt(m_dm.T_Cari.rowCount() - 1);
            EXPECT_EQ(m_dm.T_Cari.amount(last, fld::Cari::XBAKIYE),
                      m_dm.T_CariKart.amount(card, fld::CariKart::BAKIYE));
        }
    }
    ASSERT_TRUE(m_dm.LoadCariMovements(cardId(0)));
    // The derived description joins the movement's text and the cash box name with " > ".
    ASSERT_TRUE(m_dm.T_Cari.locate(u"TUR", QStringLiteral("T")));
    EXPECT_EQ(m_dm.T_Cari.current().text(fld::Cari::XACIKLAMA), u"Nakit tahsilat > MERKEZ KASA");
    EXPECT_EQ(m_dm.T_Cari.current().text(fld::Cari::XTUR), u"Nakit Tahsilat");
}

// Guards against the cash and bank balances computed back from the card totals disagreeing
// with the forward computation, or the totals operations misreading the service.
TEST_F(LoaderServiceTest, CashBalancesBackFromTheTotalsMatchForward) {
    // Holds the cash and bank variants of the same steps, so one loop checks both against their
    // own expected income and expense.
    struct Case {
        const char* what;
        std::function<bool()> load;
        std::function<velor::data::AmountPair()> totals;
        std::function<velor::data::AmountPair(Amount, Amount)> backward;
        std::function<velor::data::AmountPair(Amount, Amount)> forward;
        RecordTable* table;
        const velor::data::RunningBalances* balances;
        double income;
        double expense;
    };
    const Case cases[] = {
        {"cash", [&] { return m_dm.LoadKasaMovements(kasaId()); },
         [&] { return m_dm.KasaCardTotals(kasaId()); },
         [&](Amount a, Amount b) { return m_dm.ComputeKasaBalancesBackward(a, b); },
         [&](Amount a, Amount b) { return m_dm.ComputeKasaBalances(a, b); }, &m_dm.T_Kasa,
         &m_dm.KasaBalances, 5000, 3350},
        {"bank", [&] { return m_dm.LoadBankaMovements(bankaId()); },
         [&] { return m_dm.BankaCardTotals(bankaId()); },
         [&](Amount a, Amount b) { return m_dm.ComputeBankaBalancesBackward(a, b); },
         [&](Amount a, Amount b) { return m_dm.ComputeBankaBalances(a, b); }, &m_dm.T_Banka,
         &m_dm.BankaBalances, 4550.75, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.load());
        const auto totals = c.totals();
        EXPECT_EQ(totals, std::make_pair(amount(c.income), amount(c.expense)));
        // Starting from the card totals and undoing every movement must leave a zero pair before
        // the first movement.
        EXPECT_EQ(c.backward(totals.first, totals.second), velor::data::AmountPair());
        // Position 0 is the opening balance before any row, so positions 1 to size-1 hold one
        // balance per row. With 5 rows, back collects 5 values.
        std::vector<Amount> back;
        for (std::size_t p = 1; p < c.balances->size(); ++p)
            back.push_back(c.balances->balanceAt(p));
        // Running forward from zeros must rebuild the same totals and the same balance at every
        // position.
        EXPECT_EQ(c.forward(Amount(), Amount()), totals);
        for (std::size_t p = 1; p < c.balances->size(); ++p)
            EXPECT_EQ(c.balances->balanceAt(p), back[p - 1]) << p;
        // The last balance is income minus expense: 5000 - 3350 = 1650 for cash.
        EXPECT_EQ(back.back(), totals.first - totals.second);
        EXPECT_EQ(int(back.size()), c.table->rowCount());
    }
}

// Guards against a date range or the totals before it cutting at the wrong moment.
TEST_F(LoaderServiceTest, CashMovementsOfADayContinueFromTheTotalsBefore) {
    // On this day the demo cash box has a single movement, of type D.
    const QDate day = velor::core::Today().addDays(-12);
    ASSERT_TRUE(m_dm.LoadKasaMovementsBetween(kasaId(), day, day));
    ASSERT_EQ(m_dm.T_Kasa.rowCount(), 1);
    EXPECT_EQ(m_dm.T_Kasa.current().text(fld::KasaBanka::TUR), u"D");
    const auto before = m_dm.KasaTotalsBefore(kasaId(), day);
    EXPECT_EQ(before, std::make_pair(amount(5000), Amount()));
    // Continuing from 5000 of income and no expense, the D row's balance of 4150 means it spends
    // 850.
    m_dm.ComputeKasaBalances(before.first, before.second);
    EXPECT_EQ(m_dm.T_Kasa.current().amount(fld::KasaBanka::XBAKIYE), amount(4150));
    EXPECT_EQ(m_dm.T_Kasa.current().text(fld::KasaBanka::XACIKLAMA), u"Kırtasiye gideri");
}

// Guards against colour marks that stay local, or reach another record on the service.
TEST_F(LoaderServiceTest, ColourMarksReachTheService) {
    // Marks the second card with colour 3, the first card's last movement with colour 2 and the
    // third card's reminder with colour 4.
    ASSERT_TRUE(m_dm.T_CariKart.locate(u"ID", cardId(1)));
    ASSERT_TRUE(m_dm.SetCariCardColour(3));
    ASSERT_TRUE(m_dm.LoadCariMovements(cardId(0)));
    m_dm.T_Cari.last();
    const int movement = m_dm.T_Cari.current().integer(fld::Cari::ID);
    ASSERT_TRUE(m_dm.SetCariMovementColour(2));
    ASSERT_TRUE(m_dm.T_Hatirlatma.locate(u"CID", cardId(2)));
    ASSERT_TRUE(m_dm.SetReminderColour(4));

    // A second module sharing the session reloads everything from the service, so the colours
    // checked below cannot come from the first module's local tables.
    TDM fresh;
    fresh.SessionID = m_dm.SessionID;
    ASSERT_TRUE(fresh.LoadReminders());
    ASSERT_TRUE(fresh.LoadCariCards(QStringLiteral("ID ASC")));
    ASSERT_TRUE(fresh.LoadCariMovements(cardId(0)));
    // Only row 1 carries colour 3. Every other card must still read 0, which shows the mark
    // reached no other record.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(fresh.T_CariKart.integer(fresh.T_CariKart.recordAt(row), fld::CariKart::RENK),
                  row == 1 ? 3 : 0)
            << row;
    for (const RecordId rec : fresh.T_Cari.allRecords())
        EXPECT_EQ(fresh.T_Cari.integer(rec, fld::Cari::RENK),
                  fresh.T_Cari.integer(rec, fld::Cari::ID) == movement ? 2 : 0);
    ASSERT_TRUE(fresh.X_Hatirlatma.locate(u"CID", cardId(2)));
    EXPECT_EQ(fresh.X_Hatirlatma.current().integer(fld::XHatirlatma::RENK), 4);
}

} // namespace
