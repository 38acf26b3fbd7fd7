/*
 * Checks that RecordTableDataSet gives the report engine a RecordTable as the table itself shows
 * it: rows in the table's current order and filter, typed values, display texts and calculated
 * fields. TableFixture builds four account rows through a bulk loader and orders them by UNVAN.
 * The first test reads the adapter directly. The second registers it as the "Rows" data set of a
 * list report and checks the prepared page texts. Each adapter is built after the table's filter
 * and order are set, and new ones are built after they change.
 */
#include "Fixtures.h"

#include "platform/report/RecordTableDataSet.h"
#include "platform/report/Units.h"

#include <gtest/gtest.h>

using namespace velor::report;
using velor::Amount;
using velor::table::FieldType;
using velor::table::RecordTable;

namespace {

// A small account table: loaded in bulk, ordered by title, with a display text and a
// calculated field like the data module's.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_id = m_table.addField("ID", FieldType::Integer);
        m_title = m_table.addField("UNVAN", FieldType::Text, 250);
        m_balance = m_table.addField("BAKIYE", FieldType::Amount);
        m_currency = m_table.addField("PBIRIM", FieldType::Text, 5);
        m_date = m_table.addField("STARIH", FieldType::Date);
        m_calc = m_table.addCalculatedField("XDURUM", FieldType::Text, 10);
        // Negative balances give the first text and zero or positive ones give the second, so
        // Elma's 0 falls under the second.
        m_table.setCalculation(m_calc, [this](const velor::table::RowView& row) -> QVariant {
            return row.amount(m_balance) < Amount() ? QStringLiteral("Borçlu")
                                                    : QStringLiteral("Alacaklı");
        });
        // The display text joins the balance, formatted with two decimals, to the row's currency.
        // Amounts are in units of 0.0001, so Armut's -25000 units become "-2,50 USD".
        m_table.setDisplayText(m_balance, [this](const velor::table::RowView& row) -> QString {
            return FormatFloat(QStringLiteral("#,##0.00"), Value(row.amount(m_balance))) + u' ' +
                   row.text(m_currency);
        });
        const std::tuple<int, const char*, std::int64_t, const char*> rows[] = {
            {1, "Zeytin", 10001, "TL"},
            {2, "Armut", -25000, "USD"},
            {3, "Çilek", 3, "TL"},
            {4, "Elma", 0, "EUR"}};
        {
            // The loader lives in its own block, so it is gone before the order is set below.
            auto loader = m_table.bulkLoad(4);
            for (const auto& [id, title, units, cur] : rows) {
                loader.beginRow();
                loader.setInteger(m_id, id);
                loader.setText(m_title, QString::fromUtf8(title));
                loader.setAmount(m_balance, Amount::fromUnits(units));
                loader.setText(m_currency, QString::fromLatin1(cur));
                // Row 4 (Elma) gets no date, so its STARIH stays empty and reads back as a null
                // value.
                if (id != 4)
                    loader.setDate(m_date, QDate(2024, 1, id));
                loader.endRow();
            }
        }
        m_table.setIndexFieldNames(QStringLiteral("UNVAN ASC"));
    }

    RecordTable m_table;
    int m_id = 0, m_title = 0, m_balance = 0, m_currency = 0, m_date = 0, m_calc = 0;
};

// Guards against the adapter reading rows in storage order instead of the table's order and
// filter, losing exactness of amounts or the types of empty values.
TEST_F(TableFixture, ReadsRowsAsTheTableShowsThem) {
    // Dropping Elma, whose balance is 0, leaves Armut, Çilek and Zeytin in Turkish title order.
    m_table.setFilter(QStringLiteral("BAKIYE <> 0"));
    m_table.setFiltered(true);
    const RecordTableDataSet set(m_table);
    ASSERT_EQ(set.rowCount(), 3);
    // The field is found by its name in lower case and gets the table's own field number.
    const int title = set.fieldIndex(QStringLiteral("unvan"));
    EXPECT_EQ(title, m_title);
    EXPECT_EQ(set.value(0, title).toString(), QStringLiteral("Armut"));
    EXPECT_EQ(set.value(1, title).toString(), QStringLiteral("Çilek")); // Turkish order
    EXPECT_EQ(set.value(2, title).toString(), QStringLiteral("Zeytin"));
    EXPECT_EQ(set.value(0, m_balance).type(), Value::Type::Amount);
    EXPECT_EQ(set.value(0, m_balance).toAmount(), Amount::fromUnits(-25000));
    EXPECT_EQ(set.value(1, m_date).toDate(), QDate(2024, 1, 3));
    EXPECT_EQ(set.displayText(0, m_balance), QStringLiteral("-2,50 USD"));
    EXPECT_EQ(set.value(0, m_calc).toString(), QStringLiteral("Borçlu"));
    // A row past the end and a field number past the last field both read as null rather than
    // failing.
    EXPECT_TRUE(set.value(7, m_title).isNull());
    EXPECT_TRUE(set.value(0, 99).isNull());

    m_table.setFiltered(false);
    m_table.last();
    // Unfiltered, the cursor on the last of four rows is row 3, counted from 0. In title order,
    // row 2 is Elma.
    EXPECT_EQ(RecordTableDataSet(m_table).currentRow(), 3);
    EXPECT_TRUE(RecordTableDataSet(m_table).value(2, m_date).isNull()); // Elma has no date
}

// Guards against a printed table losing rows, order or exact sums on the way to the page.
TEST_F(TableFixture, PrintsThroughTheEngine) {
    auto engine = test::makeListEngine(0);
    Report& r = engine->report();
    r.memo(QStringLiteral("RowKod"))->setText(QStringLiteral("[Rows.\"UNVAN\"]"));
    r.memo(QStringLiteral("RowUnvan"))
        ->bindField(QStringLiteral("Rows"), QStringLiteral("BAKIYE"), true);
    r.memo(QStringLiteral("RowTutar"))->setText(QStringLiteral("[Rows.\"BAKIYE\"]"));
    r.memo(QStringLiteral("MemoSum"))
        ->setText(QStringLiteral("Toplam [SUM(<Rows.\"BAKIYE\">, MasterData1)]"));
    r.memo(QStringLiteral("MemoSum"))
        ->setFormat(DisplayFormat(DisplayFormat::Kind::Number, QStringLiteral("#,##0.0000")));
    engine->registerDataSet(QStringLiteral("Rows"), std::make_shared<RecordTableDataSet>(m_table));
    const auto report = engine->prepare();
    // Each row prints its title, its display text and its plain amount. The sum of 10001, -25000,
    // 3 and 0 units is -14996, shown as -1,4996 with four decimals, while 10001 alone shows as
    // 1,00 with two.
    const QStringList texts = test::pageTexts(*report, 0);
    const QStringList expected = {"Armut",   "-2,50 USD", "-2,50",         "Çilek", "0,00 TL",
                                  "0,00",    "Elma",      "0,00 EUR",      "0,00",  "Zeytin",
                                  "1,00 TL", "1,00",      "Toplam -1,4996"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(texts.contains(expected[i])) << expected[i].toStdString();
    EXPECT_LT(texts.indexOf("Armut"), texts.indexOf("Çilek"));
    EXPECT_LT(texts.indexOf("Elma"), texts.indexOf("Zeytin"));

    // One record of a table, as the company record for `Firma`.
    const RecordTableDataSet one(m_table, m_table.recordAt(2));
    // recordAt counts in the table's current order: position 2 in title order is Elma, not Çilek
    // as in load order.
    EXPECT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.value(one.currentRow(), m_title).toString(), QStringLiteral("Elma"));
    EXPECT_EQ(RecordTableDataSet(m_table, 999).rowCount(), 0);
}

} // namespace
