// Calculated fields, running balances, display texts, name look-ups and picker copies, on
// tables filled from prepared replies.

#include "tests/data/DataFixture.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/Tables.h"

using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;
using velor::test::ListReply;
namespace fld = velor::data::fld;

namespace {

using Row = std::vector<std::string>;

// Turns a calendar day and hour into Unix seconds as text, the form the prepared replies carry
// dates in; the hour defaults to 10, so every movement built here lands mid-morning.
std::string when(const QDate& day, int hour = 10) {
    return std::to_string(ToUnixSeconds(QDateTime(day, QTime(hour, 0))));
}

// The fixed reference day. addCari dates each movement Day plus its ID in days, so ID 1 falls on
// 16.03.2024, the date the display test expects.
const QDate Day(2024, 3, 15);

// Expectations are built as Amount values and compared with Amount equality, so a running sum such
// as 100 + 0.1 + 0.2 must equal amount(100.3) exactly, not within a tolerance.
Amount amount(double value) {
    return Amount::fromDouble(value);
}

// Each test gets a fresh TDM, so tables, balances and flags such as CariMovementsShown never carry
// over between tests.
class CalculatedTest : public ::testing::Test {
protected:
    // One cash box, one bank account and two accounts for the name look-ups.
    void loadCards() {
        // Cash box ID 1, named MERKEZ KASA, is the box that addCari's kid = 1 points at in the
        // description tests.
        m_dm.FillKasaCards(ListReply({{"1", "1", "TL", "K1", "", "MERKEZ KASA", "0", "0", "0"}}));
        // Bank account ID 2, named ZİRAAT, is the account that bid = 2 and the bank report row
        // point at.
        m_dm.FillBankaCards(
            ListReply({{"2", "1", "TL", "B1", "", "ZİRAAT", "Ticari", "TR00", "0", "0", "0"}}));
        // Category 3 is given to card 5. Card 6 keeps the default "0", which matches no category,
        // so its category name stays empty.
        m_dm.FillCategories(ListReply({{"3", "MÜŞTERİLER"}}));
        // Card 6's title holds a quote, which the search test needs. The "ID DESC" order is passed
        // along with the fill.
        m_dm.FillCariCards(ListReply({cardRow(5, "ÇAY EVİ", "3"), cardRow(6, "O'NUN DÜKKANI")}),
                           QStringLiteral("ID DESC"));
    }

    // Builds a 24-column card row: the ID comes first, the category fourth, the code "C" + ID
    // sixth (shown as "  C5") and the title eighth. The single "1234.5" is what the display test
    // expects to read as 1.234,50 TL.
    static Row cardRow(int id, std::string unvan, std::string kid = "0") {
        return {std::to_string(id),
                "0",
                "1",
                kid,
                "TL",
                "C" + std::to_string(id),
                "",
                unvan,
                "",
                "0555",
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
                "1234.5",
                "0"};
    }

    // A movement of T_Cari set up directly, as the entry windows add them.
    void addCari(int id, const QString& tur, double borc, double alacak, int kid = 0, int bid = 0,
                 const QString& aciklama = {}) {
        // Movements are appended straight into T_Cari with no reply. Because the date grows with
        // the ID, date order equals ID order whatever order the rows are added in.
        RecordTable& t = m_dm.T_Cari;
        t.append();
        t.field(fld::Cari::ID).setInteger(id);
        t.field(fld::Cari::KID).setInteger(kid);
        t.field(fld::Cari::BID).setInteger(bid);
        t.field(fld::Cari::TARIH).setDate(Day.addDays(id));
        t.field(fld::Cari::TUR).setString(tur);
        t.field(fld::Cari::ACIKLAMA).setString(aciklama);
        // A zero side is left null rather than set to 0, so the {0, 0, 0} case checks that an
        // empty side counts as zero.
        if (borc != 0)
            t.field(fld::Cari::BORC).setAmount(amount(borc));
        if (alacak != 0)
            t.field(fld::Cari::ALACAK).setAmount(amount(alacak));
        t.post();
    }

    // Locates by ID, which moves the table's current row. When no row matches, it returns a marker
    // string instead of null, so a null expectation cannot pass on a missing row and a failure
    // names the ID.
    static QVariant value(RecordTable& table, int id, int field) {
        if (!table.locate(u"ID", id))
            return QStringLiteral("<no row %1>").arg(id);
        return table.current().value(field);
    }

    TDM m_dm;
};

// Guards against a wrong sign or a missing case in the signed amount of movements.
TEST_F(CalculatedTest, SignedAmountOfMovements) {
    struct Case {
        double plus;
        double minus;
        double signedAmount;
    };
    // Each case gives plus, minus and the expected plus − minus, e.g. 100 − 30 = 70. The halves
    // and quarters in {0.5, 0.25, 0.25} are exact in binary.
    const Case cases[] = {{100, 30, 70}, {100, 0, 100}, {0, 30, -30}, {0, 0, 0}, {0.5, 0.25, 0.25}};
    int id = 0;
    for (const Case& c : cases) {
        // The trace number is also the row ID used in both tables, so a failure points straight at
        // its row.
        SCOPED_TRACE(++id);
        addCari(id, QStringLiteral("B"), c.plus, c.minus);
        EXPECT_DOUBLE_EQ(value(m_dm.T_Cari, id, fld::Cari::XTUTAR).toDouble(), c.signedAmount);
        // The same case is repeated on a cash table, with GELIR as the plus side and GIDER as the
        // minus side.
        RecordTable& kasa = m_dm.T_Kasa;
        kasa.append();
        kasa.field(fld::KasaBanka::ID).setInteger(id);
        if (c.plus != 0)
            kasa.field(fld::KasaBanka::GELIR).setAmount(amount(c.plus));
        if (c.minus != 0)
            kasa.field(fld::KasaBanka::GIDER).setAmount(amount(c.minus));
        kasa.post();
        EXPECT_DOUBLE_EQ(value(kasa, id, fld::KasaBanka::XTUTAR).toDouble(), c.signedAmount);
    }
}

// Guards against the backward pass storing the balance after subtracting, counting positions
// the wrong way, or returning other totals than those before the first row.
TEST_F(CalculatedTest, BackwardCashBalancesFromClosingTotals) {
    // Movement 21 is listed first but is dated a day after 20. Per the results below, 20 brings in
    // 100 and 21 pays out 50.
    m_dm.FillKasaMovements(
        ListReply({{"21", "0", "1", "0", when(Day.addDays(1)), "K", "", "O", "", "0", "", "50", ""},
                   {"20", "0", "1", "0", when(Day), "K", "", "T", "", "0", "", "", "100"}}));
    RecordTable& kasa = m_dm.T_Kasa;
    // Before any balance pass has run, the running balance reads null.
    EXPECT_TRUE(value(kasa, 20, fld::KasaBanka::XBAKIYE).isNull());

    // Backward from closing totals of 500 in and 200 out: removing 20's income and 21's expense
    // gives totals of 400 and 150 before the first row. Balances are 300 after 21 and 300 + 50 =
    // 350 after 20.
    const auto before = m_dm.ComputeKasaBalancesBackward(amount(500), amount(200));
    EXPECT_EQ(before, std::make_pair(amount(400), amount(150)));
    EXPECT_EQ(m_dm.KasaBalanceOf(20), amount(350));
    EXPECT_EQ(m_dm.KasaBalanceOf(21), amount(300));
    EXPECT_DOUBLE_EQ(value(kasa, 20, fld::KasaBanka::XBAKIYE).toDouble(), 350);
    // An ID with no movement yields an empty Amount rather than a failure.
    EXPECT_EQ(m_dm.KasaBalanceOf(99), Amount());
    // Position 1 holds the first movement in date order. Position 0 is left for a carried-over
    // row, as the account test shows.
    EXPECT_EQ(m_dm.KasaBalances.idAt(1), 20);

    // Forward from what the backward pass found before the first row gives the same.
    const auto after = m_dm.ComputeKasaBalances(before.first, before.second);
    // Running forward from the backward result (400, 150) must reproduce the closing totals and
    // the same per-row balances.
    EXPECT_EQ(after, std::make_pair(amount(500), amount(200)));
    EXPECT_EQ(m_dm.KasaBalanceOf(20), amount(350));
    EXPECT_EQ(m_dm.KasaBalanceOf(21), amount(300));

    // The bank sides: U, V, C income; P, R, D expense; T and O are not bank types.
    m_dm.FillBankaMovements(ListReply(
        {{"30", "0", "0", "2", when(Day), "K", "", "V", "", "0", "", "", "70"},
         {"31", "0", "0", "2", when(Day.addDays(1)), "K", "", "R", "", "0", "", "20", ""},
         {"32", "0", "0", "2", when(Day.addDays(2)), "K", "", "T", "", "0", "", "", "999"}}));
    // Starting from zero, V adds 70 and R takes 20. T's 999 counts on neither side because T is
    // not a bank type.
    EXPECT_EQ(m_dm.ComputeBankaBalances(Amount(), Amount()),
              std::make_pair(amount(70), amount(20)));
    // Row 32 (type T) shows the balance carried from row 31: 70 − 20 = 50.
    EXPECT_EQ(m_dm.BankaBalanceOf(32), amount(50));
    // Backward from the totals the forward pass found, the totals before the first row come back
    // to empty.
    EXPECT_EQ(m_dm.ComputeBankaBalancesBackward(amount(70), amount(20)),
              std::make_pair(Amount(), Amount()));
    EXPECT_EQ(m_dm.BankaBalanceOf(30), amount(70));
}

// Guards against carried-over or sideless rows changing the balance or losing the previous
// one, balances following the filter instead of every movement, and amounts summed inexactly.
TEST_F(CalculatedTest, AccountBalancesRunInDateOrderOverEveryMovement) {
    // Added out of date order (the date grows with the ID).
    addCari(6, QStringLiteral("T"), 0, 20);
    // With 6 added above, these rows are deliberately out of date order; the balance pass must
    // sort them by date.
    addCari(1, QStringLiteral("X"), 100, 0);
    // The Z row's 999 on both sides and the C row's 7 on both sides move neither the balance nor
    // the totals. The expected totals (150.3 and 50) leave both out.
    addCari(3, QStringLiteral("Z"), 999, 999);
    addCari(2, QStringLiteral("B"), 50, 0);
    addCari(4, QStringLiteral("A"), 0, 30);
    addCari(5, QStringLiteral("C"), 7, 7);
    addCari(7, QStringLiteral("P"), 0.1, 0);
    addCari(8, QStringLiteral("P"), 0.2, 0);
    RecordTable& cari = m_dm.T_Cari;
    // A descending order and a TUR = 'B' filter are set first, so the pass must override the order
    // and still walk every movement, not only the filtered ones.
    cari.setIndexFieldNames(QStringLiteral("ID DESC"));
    cari.setFilter(QStringLiteral("TUR = 'B'"));
    cari.setFiltered(true);

    // Debit total 100 + 50 + 0.1 + 0.2 = 150.3; credit total 30 + 20 = 50.
    EXPECT_EQ(m_dm.ComputeCariBalances(), std::make_pair(amount(150.3), amount(50)));
    // The pass leaves the table in date-then-time order.
    EXPECT_EQ(cari.indexFieldNames(), u"TARIH ASC, SAAT ASC");
    // Traced: X +100 → 100, B +50 → 150, Z unchanged, A −30 → 120, C unchanged, T −20 → 100, then
    // P +0.1 and P +0.2 give 100.1 and 100.3.
    const std::vector<std::pair<int, double>> expected{{1, 100}, {2, 150}, {3, 150},   {4, 120},
                                                       {5, 120}, {6, 100}, {7, 100.1}, {8, 100.3}};
    for (const auto& [id, balance] : expected)
        EXPECT_EQ(m_dm.CariBalanceOf(id), amount(balance)) << id;
    // Nine entries: the eight movements plus position 0.
    EXPECT_EQ(m_dm.CariBalances.size(), 9u);

    // A carried-over row placed by the screen in position 0 shows that balance.
    m_dm.CariBalances.set(0, 3, amount(42));
    // Putting ID 3 at position 0 makes that stored value win over the one computed for ID 3.
    EXPECT_EQ(m_dm.CariBalanceOf(3), amount(42));
    // The filter is switched off so row 3 (type Z) is visible to read its balance column.
    cari.setFiltered(false);
    EXPECT_DOUBLE_EQ(value(cari, 3, fld::Cari::XBAKIYE).toDouble(), 42);
}

// Guards against amounts shown without grouping, decimals or currency, and empty amounts
// shown as zero.
TEST_F(CalculatedTest, AmountsDisplayWithTheirCurrency) {
    loadCards();
    RecordTable& cards = m_dm.T_CariKart;
    ASSERT_TRUE(cards.locate(u"ID", 5));
    const RecordId rec = cards.currentRecord();
    // Amounts use "." for thousands and "," for decimals, with the currency after a space.
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::BORC), u"1.234,50 TL");
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::BAKIYE), u"1.234,50 TL");
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::ALACAK), u"0,00 TL");
    cards.edit();
    cards.field(fld::CariKart::BAKIYE).setAmount(amount(-0.75));
    cards.field(fld::CariKart::ALACAK).clear();
    cards.post();
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::BAKIYE), u"-0,75 TL");
    // A cleared amount shows as empty text, whereas a stored zero shows as 0,00 TL.
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::ALACAK), u"");
    // The cash card's "0" income column counts as a stored zero, not as empty.
    EXPECT_EQ(m_dm.T_KasaKart.displayText(m_dm.T_KasaKart.recordAt(0), fld::KasaKart::GELIR),
              u"0,00 TL");

    // Grid cells keep a left margin.
    EXPECT_EQ(cards.displayText(rec, fld::CariKart::KOD), u"  C5");
    // The two-space left margin also applies to text columns of picker copies.
    EXPECT_EQ(m_dm.X_KasaKart.displayText(m_dm.X_KasaKart.recordAt(0), fld::XKasaKart::KASAADI),
              u"  MERKEZ KASA");
    addCari(1, QStringLiteral("T"), 0, 5, 1, 0, QStringLiteral("Nakit"));
    // Movement 1 is dated Day + 1, which is 16.03.2024.
    EXPECT_EQ(m_dm.T_Cari.displayText(m_dm.T_Cari.recordAt(0), fld::Cari::TARIH), u"  16.03.2024");
    // The description joins the movement's own text and the cash box name with " > ".
    EXPECT_EQ(m_dm.T_Cari.displayText(m_dm.T_Cari.recordAt(0), fld::Cari::XACIKLAMA),
              u"  Nakit > MERKEZ KASA");
}

// Guards against wrong day counts or states of reminders: overdue, due today, passive,
// settled, and instalment texts, in the list and in its copy.
TEST_F(CalculatedTest, ReminderStatesAndDaysLeft) {
    // Due dates are set relative to the clock's today, so the day counts and states do not depend
    // on when the test runs.
    const QDate today = velor::core::Today();
    // Columns used here: ID, durum (state) third, due date fifth, amount eighth, instalment tenth,
    // instalment total eleventh (only when an instalment is given), and the completing ID last.
    auto row = [&](int id, const QDate& due, int durum, int todid, std::string taksit) {
        return Row{std::to_string(id),
                   "5",
                   std::to_string(durum),
                   when(today),
                   when(due),
                   "G",
                   "Taksit",
                   "1234.5",
                   "0",
                   taksit,
                   taksit.empty() ? "" : "6",
                   "0",
                   "0",
                   std::to_string(todid)};
    };
    // The five reminders are: overdue by one day, due today as instalment 2, due in 45 days,
    // passive (durum 0), and completed (completing ID 17).
    m_dm.FillReminders(
        ListReply({row(1, today.addDays(-1), 1, 0, ""), row(2, today, 1, 0, "2"),
                   row(3, today.addDays(45), 1, 0, ""), row(4, today.addDays(-1), 0, 0, ""),
                   row(5, today.addDays(-1), 1, 17, "")}));
    struct Expect {
        int id;
        QVariant days;
        QString state;
        QString instalment;
    };
    // Passive and completed reminders have a null day count. The 45-day text comes from
    // DaysLeftText, so this test does not fix its wording.
    const Expect expected[] = {
        {1, -1, QStringLiteral("1 gün geçti"), {}},
        {2, 0, QStringLiteral("Bugün"), QStringLiteral("2 / 6")},
        {3, 45, DaysLeftText(today, today.addDays(45)), {}},
        {4, {}, QStringLiteral("Pasif"), {}},
        {5, {}, QStringLiteral("Tamamlandı"), {}},
    };
    // The same expectations are checked on the list and on its copy; their field numbers differ,
    // so each index is picked per table.
    for (RecordTable* table : {&m_dm.T_Hatirlatma, &m_dm.X_Hatirlatma}) {
        const bool full = table == &m_dm.T_Hatirlatma;
        const int xgun = full ? int(fld::Hatirlatma::XGUN) : int(fld::XHatirlatma::XGUN);
        const int xdurum = full ? int(fld::Hatirlatma::XDURUM) : int(fld::XHatirlatma::XDURUM);
        const int xtaksit = full ? int(fld::Hatirlatma::XTAKSIT) : int(fld::XHatirlatma::XTAKSIT);
        const int xtur = full ? int(fld::Hatirlatma::XTUR) : int(fld::XHatirlatma::XTUR);
        for (const Expect& e : expected) {
            SCOPED_TRACE(table->name().toStdString() + " " + std::to_string(e.id));
            EXPECT_EQ(value(*table, e.id, xgun), e.days);
            EXPECT_EQ(value(*table, e.id, xdurum).toString(), e.state);
            EXPECT_EQ(value(*table, e.id, xtaksit).toString(), e.instalment);
            EXPECT_EQ(value(*table, e.id, xtur).toString(), u"Taksit Tahsilat");
        }
    }
    const RecordId first = m_dm.X_Hatirlatma.recordAt(0);
    // The reminder amount has grouping and decimals and keeps the trailing space, but shows no
    // currency code.
    EXPECT_EQ(m_dm.X_Hatirlatma.displayText(first, fld::XHatirlatma::TUTAR), u"1.234,50 ");
    EXPECT_EQ(m_dm.X_Hatirlatma.displayText(first, fld::XHatirlatma::ACIKLAMA), u"  Taksit");
}

// Guards against descriptions that name the wrong card, lose the description, or show the
// quantity form when the screen does not ask for it.
TEST_F(CalculatedTest, DescriptionsNameTheCardsTheyTouch) {
    loadCards();
    addCari(1, QStringLiteral("T"), 0, 5, 1, 0, QStringLiteral("Nakit"));
    // With no description, only the cash box name is shown.
    addCari(2, QStringLiteral("T"), 0, 5, 1);
    addCari(3, QStringLiteral("V"), 0, 5, 0, 2, QStringLiteral("Havale"));
    // With neither a cash box nor a bank, the description stands alone.
    addCari(4, QStringLiteral("B"), 0, 5, 0, 0, QStringLiteral("Satış"));
    // Box 77 does not exist, so the name after " > " is empty but the separator remains.
    addCari(5, QStringLiteral("T"), 0, 5, 77, 0, QStringLiteral("Silinmiş kasa"));
    addCari(6, QStringLiteral("B"), 37.5, 0, 0, 0, QStringLiteral("Çay"));
    RecordTable& cari = m_dm.T_Cari;
    ASSERT_TRUE(cari.locate(u"ID", 6));
    cari.edit();
    cari.field(fld::Cari::MIKTAR).setAmount(amount(3));
    cari.field(fld::Cari::BFIYAT).setAmount(amount(12.5));
    cari.post();

    const std::pair<int, const char16_t*> cashRule[] = {
        {1, u"Nakit > MERKEZ KASA"}, {2, u"MERKEZ KASA"}, {3, u"Havale > ZİRAAT"}, {4, u"Satış"},
        {5, u"Silinmiş kasa > "},    {6, u"Çay"}};
    for (const auto& [id, text] : cashRule)
        EXPECT_EQ(value(cari, id, fld::Cari::XACIKLAMA).toString(), text) << id;

    // With the movements screen shown, a row with a quantity and unit price is written as quantity
    // x price before the text.
    m_dm.CariMovementsShown = true;
    EXPECT_EQ(value(cari, 6, fld::Cari::XACIKLAMA).toString(), u"3x12,50 Çay");
    // Once the quantity has its own column, the prefix is dropped again.
    m_dm.CariMiktarColumnShown = true;
    EXPECT_EQ(value(cari, 6, fld::Cari::XACIKLAMA).toString(), u"Çay");
    EXPECT_EQ(value(cari, 1, fld::Cari::XACIKLAMA).toString(), u"Nakit > MERKEZ KASA");
    // A T movement through a cash box reads as Nakit Tahsilat.
    EXPECT_EQ(value(cari, 1, fld::Cari::XTUR).toString(), u"Nakit Tahsilat");

    // Cash and bank movements name their account.
    m_dm.FillKasaMovements(
        ListReply({{"8", "5", "1", "0", when(Day), "K", "", "T", "Tahsilat", "0", "", "", "10"},
                   {"9", "0", "1", "0", when(Day), "K", "", "D", "", "0", "", "4", ""},
                   {"10", "6", "1", "0", when(Day), "K", "", "O", "", "0", "", "4", ""}}));
    // The second column of a cash row names account 5, so its title follows the row's own text.
    EXPECT_EQ(value(m_dm.T_Kasa, 8, fld::KasaBanka::XACIKLAMA).toString(), u"Tahsilat > ÇAY EVİ");
    // With no account and no text, the description is empty.
    EXPECT_EQ(value(m_dm.T_Kasa, 9, fld::KasaBanka::XACIKLAMA).toString(), u"");
    // With an account but no text, only the account title is shown.
    EXPECT_EQ(value(m_dm.T_Kasa, 10, fld::KasaBanka::XACIKLAMA).toString(), u"O'NUN DÜKKANI");

    // The report always spells out quantities.
    m_dm.FillReport(ListReply({{"11", "5", "0", "0", when(Day), "K", "", "B", "3", "ÇAY EVİ",
                                "Simit", "1500", "0.75", "0", "1125", "", "TL"},
                               {"12", "5", "0", "2", when(Day), "K", "", "U", "3", "ÇAY EVİ",
                                "Kart", "0", "0", "0", "", "5", "TL"}}));
    // The flag is cleared, yet the report still spells out quantities, with grouping on the
    // quantity (1.500).
    m_dm.CariMovementsShown = false;
    EXPECT_EQ(value(m_dm.T_RaporCari, 11, fld::RaporCari::XACIKLAMA).toString(),
              u"1.500x0,75 Simit");
    // Report row 12 names bank 2 rather than a quantity form.
    EXPECT_EQ(value(m_dm.T_RaporCari, 12, fld::RaporCari::XACIKLAMA).toString(), u"Kart > ZİRAAT");
}

// Guards against category names and company states that do not follow their tables.
TEST_F(CalculatedTest, CategoryNameAndCompanyState) {
    loadCards();
    RecordTable& cards = m_dm.T_CariKart;
    EXPECT_EQ(value(cards, 5, fld::CariKart::XKATEGORI).toString(), u"MÜŞTERİLER");
    EXPECT_EQ(value(cards, 6, fld::CariKart::XKATEGORI).toString(), u"");
    // Renaming and then deleting the category must show up in the card's looked-up name at once.
    ASSERT_TRUE(m_dm.T_Kategori.locate(u"ID", 3));
    m_dm.T_Kategori.edit();
    m_dm.T_Kategori.field(fld::Kategori::KATEGORI).setString(QStringLiteral("BAYİLER"));
    m_dm.T_Kategori.post();
    EXPECT_EQ(value(cards, 5, fld::CariKart::XKATEGORI).toString(), u"BAYİLER");
    m_dm.T_Kategori.deleteRecord();
    EXPECT_EQ(value(cards, 5, fld::CariKart::XKATEGORI).toString(), u"");

    struct Case {
        int durum;
        int devir;
        const char16_t* state;
    };
    // Traced: state 1 without a transfer is blank; state 0 is Pasif; state 1 with a transfer is
    // Devredildi; state 2 stays Pasif even with a transfer, so a state other than 1 wins.
    for (const Case& c :
         {Case{1, 0, u""}, Case{0, 0, u"Pasif"}, Case{1, 7, u"Devredildi"}, Case{2, 7, u"Pasif"}}) {
        m_dm.T_Firma.append();
        m_dm.T_Firma.field(fld::Firma::DURUM).setInteger(c.durum);
        m_dm.T_Firma.field(fld::Firma::DEVIR).setInteger(c.devir);
        m_dm.T_Firma.post();
        EXPECT_EQ(m_dm.T_Firma.current().text(fld::Firma::XDURUM), c.state) << c.durum;
    }
}

// Guards against picker copies drifting from their cards on insert, edit and delete, edits
// that overwrite another copy row, and name look-ups that follow the copy's filter.
TEST_F(CalculatedTest, PickerCopiesFollowTheirCards) {
    loadCards();
    RecordTable& cards = m_dm.T_CariKart;
    RecordTable& copy = m_dm.X_CariKart;
    // The copy is filtered to card 6, yet card 5's title is still found, so look-ups ignore the
    // copy's filter.
    copy.setFilter(QStringLiteral("ID = 6"));
    copy.setFiltered(true);
    EXPECT_EQ(m_dm.CariTitleOf(5), u"ÇAY EVİ");

    cards.append();
    cards.field(fld::CariKart::ID).setInteger(7);
    cards.field(fld::CariKart::UNVAN).setString(QStringLiteral("YENİ"));
    cards.field(fld::CariKart::STARIH).setDate(Day);
    cards.field(fld::CariKart::BAKIYE).setAmount(amount(12.5));
    cards.post();
    // totalCount includes rows hidden by the filter: cards 5, 6 and the new 7.
    EXPECT_EQ(copy.totalCount(), 3);
    EXPECT_EQ(m_dm.CariTitleOf(7), u"YENİ");

    // An edit switches the copy's filter off; an empty last-movement date does not erase it.
    ASSERT_TRUE(cards.locate(u"ID", 7));
    cards.edit();
    cards.field(fld::CariKart::UNVAN).setString(QStringLiteral("YENİ ADI"));
    // Clearing the last-movement date on the card must leave Day in the copy.
    cards.field(fld::CariKart::STARIH).clear();
    cards.field(fld::CariKart::RENK).setInteger(3);
    cards.post();
    EXPECT_FALSE(copy.isFiltered());
    EXPECT_EQ(m_dm.CariTitleOf(7), u"YENİ ADI");
    EXPECT_EQ(value(copy, 7, fld::XCariKart::STARIH).toDate(), Day);
    EXPECT_EQ(value(copy, 7, fld::XCariKart::RENK).toInt(), 3);
    EXPECT_DOUBLE_EQ(value(copy, 7, fld::XCariKart::BAKIYE).toDouble(), 12.5);
    EXPECT_EQ(m_dm.CariTitleOf(5), u"ÇAY EVİ");

    // A card missing from its copy gets its row back without touching the others.
    ASSERT_TRUE(copy.locate(u"ID", 6));
    // Removing card 6 only from the copy; the next edit of card 6 must add it back as one row.
    copy.deleteRecord();
    ASSERT_TRUE(cards.locate(u"ID", 6));
    cards.edit();
    cards.field(fld::CariKart::UNVAN).setString(QStringLiteral("GERİ GELDİ"));
    cards.post();
    EXPECT_EQ(copy.totalCount(), 3);
    EXPECT_EQ(m_dm.CariTitleOf(6), u"GERİ GELDİ");
    EXPECT_EQ(m_dm.CariTitleOf(5), u"ÇAY EVİ");
    EXPECT_EQ(m_dm.CariTitleOf(7), u"YENİ ADI");

    ASSERT_TRUE(cards.locate(u"ID", 7));
    // Deleting a card removes its copy row, and its title look-up becomes empty.
    cards.deleteRecord();
    EXPECT_EQ(copy.totalCount(), 2);
    EXPECT_EQ(m_dm.CariTitleOf(7), u"");
    EXPECT_EQ(m_dm.CariTitleOf(5), u"ÇAY EVİ");

    // Cash boxes and bank accounts alike.
    RecordTable& kasa = m_dm.T_KasaKart;
    ASSERT_TRUE(kasa.locate(u"ID", 1));
    kasa.edit();
    kasa.field(fld::KasaKart::KASAADI).setString(QStringLiteral("ŞUBE KASA"));
    kasa.post();
    EXPECT_EQ(m_dm.KasaNameOf(1), u"ŞUBE KASA");
    // Deleting the only cash box leaves its copy empty.
    kasa.deleteRecord();
    EXPECT_EQ(m_dm.KasaNameOf(1), u"");
    EXPECT_EQ(m_dm.X_KasaKart.totalCount(), 0);
    RecordTable& banka = m_dm.T_BankaKart;
    // A new bank account reaches the copy along with its IBAN.
    banka.append();
    banka.field(fld::BankaKart::ID).setInteger(8);
    banka.field(fld::BankaKart::BANKAADI).setString(QStringLiteral("VAKIF"));
    banka.field(fld::BankaKart::IBAN).setString(QStringLiteral("TR99"));
    banka.post();
    EXPECT_EQ(m_dm.BankaNameOf(8), u"VAKIF");
    EXPECT_EQ(value(m_dm.X_BankaKart, 8, fld::XBankaKart::IBAN).toString(), u"TR99");
    EXPECT_EQ(m_dm.BankaNameOf(2), u"ZİRAAT");
}

// Guards against the reminder copy taking empty titles or zero instalment numbers over the
// values it has, or missing new reminders.
TEST_F(CalculatedTest, ReminderCopyFollowsTheList) {
    RecordTable& list = m_dm.T_Hatirlatma;
    RecordTable& copy = m_dm.X_Hatirlatma;
    list.append();
    list.field(fld::Hatirlatma::ID).setInteger(1);
    list.field(fld::Hatirlatma::CID).setInteger(5);
    list.field(fld::Hatirlatma::UNVAN).setString(QStringLiteral("ÇAY EVİ"));
    list.field(fld::Hatirlatma::GSM).setString(QStringLiteral("0555"));
    list.field(fld::Hatirlatma::TAKSIT).setInteger(2);
    list.field(fld::Hatirlatma::TAKSITTOP).setInteger(6);
    list.field(fld::Hatirlatma::TUTAR).setAmount(amount(99.99));
    list.field(fld::Hatirlatma::VADE).setDate(Day);
    list.post();
    EXPECT_EQ(value(copy, 1, fld::XHatirlatma::UNVAN).toString(), u"ÇAY EVİ");
    EXPECT_EQ(value(copy, 1, fld::XHatirlatma::VADE).toDate(), Day);
    EXPECT_DOUBLE_EQ(value(copy, 1, fld::XHatirlatma::TUTAR).toDouble(), 99.99);

    ASSERT_TRUE(list.locate(u"ID", 1));
    list.edit();
    // An empty title and instalment 0 must not overwrite the copy's values, while the completing
    // ID 44 is passed on.
    list.field(fld::Hatirlatma::UNVAN).clear();
    list.field(fld::Hatirlatma::TAKSIT).setInteger(0);
    list.field(fld::Hatirlatma::TODID).setInteger(44);
    list.post();
    EXPECT_EQ(value(copy, 1, fld::XHatirlatma::UNVAN).toString(), u"ÇAY EVİ");
    EXPECT_EQ(value(copy, 1, fld::XHatirlatma::TAKSIT).toInt(), 2);
    EXPECT_EQ(value(copy, 1, fld::XHatirlatma::TODID).toInt(), 44);
    // The edit updates the existing copy row instead of adding a second one.
    EXPECT_EQ(copy.totalCount(), 1);
}

// Guards against a quote typed into a search ending the filter's text early (LikeFilter
// doubles it; the filter reads the doubled quote as one).
TEST_F(CalculatedTest, SearchWordsWithAQuoteFilterTheCards) {
    loadCards();
    RecordTable& cards = m_dm.T_CariKart;
    // Lower-case search words must match the upper-case Turkish title O'NUN DÜKKANI, quote
    // included.
    cards.setFilter(LikeFilter(QStringLiteral("UNVAN"), QStringLiteral("o'nun dük")));
    cards.setFiltered(true);
    ASSERT_EQ(cards.rowCount(), 1);
    EXPECT_EQ(cards.current().integer(fld::CariKart::ID), 6);
    // A lone quote as the search text still filters cleanly and matches card 6, the only title
    // containing one.
    cards.setFilter(LikeFilter(QStringLiteral("UNVAN"), QStringLiteral("'")));
    EXPECT_EQ(cards.rowCount(), 1);
}

} // namespace
