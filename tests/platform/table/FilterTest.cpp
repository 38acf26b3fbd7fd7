#include "TableFixture.h"

#include "core/CommonUtils.h"

#include <gtest/gtest.h>

using namespace velor::table;
using namespace velor::table::test;

namespace {

std::vector<Row> filterRows() {
    return {
        {1, "GIDA KURU TİCARET", "A001", 1, 2, 0, "TL", "A", 150.5, day(1, 3, 2024),
         day(5, 3, 2024), QTime(9, 30), "3 kg çay"},
        {2,
         "KURU KAHVE ISTANBUL",
         "B002",
         0,
         0,
         0,
         "USD",
         "B",
         -20,
         {},
         day(10, 3, 2024),
         QTime(14, 0),
         ""},
        {3,
         "istanbul ılık su",
         "a003",
         1,
         2,
         7,
         "TL",
         "C",
         0,
         day(15, 1, 2024),
         day(1, 3, 2024),
         {},
         "Çay ocağı"},
        {4, "İZMİR İNŞAAT", "C004", 1, 3, 0, "EUR", "E", 1234.5, day(31, 12, 2023),
         day(11, 3, 2024), QTime(12, 0), "Demir"},
        {5, "O\"NUN DÜKKANI", "", 1, 0, 0, "TL", "A", std::nullopt, {}, {}, {}, ""},
        {0, "KURU GIDA DEVİR", "", 1, 0, 0, "", "Z", 5, {}, day(1, 3, 2024), {}, ""},
    };
}

struct FilterCase {
    QString expression;
    std::vector<int> ids;
};

std::vector<int> idsOf(RecordTable& t, const QString& expression) {
    t.setFilter(expression);
    t.setFiltered(true);
    return shownIds(t);
}

} // namespace

// Guards every filter form the list screens build: the table must pass exactly these rows.
TEST(Filter, ExpressionFormsOfTheScreens) {
    const FilterCase cases[] = {
        // Quick search by words (LikeFilter) and its Turkish upper-case form.
        {LikeFilter("UNVAN", QStringLiteral("kuru gıda")), {1, 0}},
        {"(ID>0) and " + LikeFilter("UNVAN", TurkishCase(QStringLiteral("kuru   gıda"), 1)), {1}},
        // Reminder notification and period filters.
        {"(ID>0) and (DURUM=1) and (TODID=0) and (VADE<='10.03.2024') ", {1}},
        {"(ID > 0) and (DURUM = 1) and (TODID=0) and (VADE<='11.03.2024') ", {1, 4}},
        {"(ID>0)and (VADE >='01.03.2024' and VADE <='10.03.2024')", {1, 2, 3}},
        {"(ID>0) and (TODID = 0) and (DURUM = 1)", {1, 4, 5}},
        {"(ID>0) and (TODID > 0)", {3}},
        // Currency, kind and balance conditions.
        {"(ID>0) and (PBIRIM = 'TL' )", {1, 3, 5}},
        {"(PBIRIM='tl')", {1, 3, 5}},
        {"(TUR ='A')", {1, 5}},
        {"((TUR = 'A') or (TUR = 'C') or (TUR = 'E') or (TUR = 'G'))", {1, 3, 4, 5}},
        {"(BAKIYE > 0)", {1, 4, 0}},
        {"(BAKIYE < 0)", {2}},
        {"(BAKIYE <> 0)", {1, 2, 4, 0}},
        {"(BAKIYE > 0 and BAKIYE >= 1234,5)", {4}},
        {"BAKIYE >= 1234.5", {4}},
        {"(BAKIYE < 0 and BAKIYE <= -20)", {2}},
        {"BAKIYE <> 0 and (BAKIYE >= 150.5 or BAKIYE <= -150.5)", {1, 4}},
        // Dates, date-times and times against their texts; empty dates never match.
        {"TARIH < '01.01.2024'", {4}},
        {"TARIH >= '01.03.2024 00:00:00'", {1}},
        {"TARIH > '29.02.2024 23:59:59'", {1}},
        {"SAAT >= '12:00:00'", {2, 4}},
        // Turkish letter pairs: ı/I and i/İ are different letters.
        {"UNVAN like '*ILIK*'", {3}},
        {"UNVAN like '*ilik*'", {}},
        {"UNVAN like '*istanbul*'", {3}},
        {"UNVAN like '*ISTANBUL*'", {2}},
        {"UNVAN = 'gıda kuru ticaret'", {1}},
        // Anchors and wildcards.
        {"UNVAN like 'kuru*'", {2, 0}},
        {"UNVAN like '*ticaret'", {1}},
        {"UNVAN like 'GIDA*TİCARET'", {1}},
        {"UNVAN like 'GIDA KURU TİCARET'", {1}},
        {"UNVAN like 'GIDA'", {}},
        {"UNVAN like '*'", {1, 2, 3, 4, 5, 0}},
        {"UNVAN like '*\"NUN*'", {5}},
        {"KOD like 'a*'", {1, 3}},
        {"(ACIKLAMA like '*ÇAY*' or ACIKLAMA like '*çay*')", {1, 3}},
        {"KOD = ''", {5, 0}},
        // Logic, precedence, literal on the left, fractional literal on an integer field.
        {"not (DURUM = 1)", {2}},
        {"KID = 2 and not UNVAN like '*KURU*'", {3}},
        {"KID = 2 and UNVAN not like '*KURU*'", {3}},
        {"ID = 3 or ID = 4 and DURUM = 0", {3}},
        {"'TL' = PBIRIM", {1, 3, 5}},
        {"0 < BAKIYE", {1, 4, 0}},
        {"KID < 2.5", {1, 2, 3, 5, 0}},
        {"KID = 2.5", {}},
        {"ID <> 2", {1, 3, 4, 5, 0}},
        {"   ", {1, 2, 3, 4, 5, 0}},
    };
    auto t = makeTable(filterRows());
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(*t, c.expression), c.ids) << c.expression.toStdString();
}

// Guards the case option: a table without it must match letters exactly.
TEST(Filter, CaseSensitiveWhenNotAskedOtherwise) {
    auto t = makeTable(filterRows(), false);
    EXPECT_EQ(idsOf(*t, "UNVAN like '*kuru*'"), std::vector<int>{});
    EXPECT_EQ(idsOf(*t, "UNVAN like '*KURU*'"), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(idsOf(*t, "PBIRIM = 'tl'"), std::vector<int>{});
    // Switching the option re-reads the active filter.
    t->setFilter("PBIRIM = 'tl'");
    t->setFilterCaseInsensitive(true);
    EXPECT_EQ(shownIds(*t), (std::vector<int>{1, 3, 5}));
}

// Guards the error path: unreadable text throws with a message and leaves the old filter on.
TEST(Filter, UnreadableExpressionsThrowAndKeepTheOldFilter) {
    const char* bad[] = {
        "UNVAN like",           "(ID > 0",   "ID > 0)",        "FOO = 1",       "ID = 'abc'",
        "VADE <= '32.13.2024'", "VADE <= 5", "ID >> 2",        "UNVAN like 'x", "ID = 1 and",
        "and ID = 1",           "ID 1",      "UNVAN like KOD", "ID = 1 # 2",    "SAAT > '25:00'",
    };
    auto t = makeTable(filterRows());
    t->setFilter("ID = 3");
    t->setFiltered(true);
    for (const char* text : bad) {
        try {
            t->setFilter(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FilterError& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
        EXPECT_EQ(t->filter(), "ID = 3");
        EXPECT_EQ(shownIds(*t), std::vector<int>{3});
    }
}

// Guards calculated fields in filters: their values come from the hook, per row.
TEST(Filter, CalculatedFieldsFilterThroughTheirHook) {
    RecordTable t;
    const int durum = t.addField("DURUM", FieldType::Integer);
    const int x = t.addCalculatedField("XDURUM", FieldType::Text, 50);
    t.setCalculation(x, [durum](const RowView& r) {
        return QVariant(r.integer(durum) == 1 ? QString() : QStringLiteral("Pasif"));
    });
    t.setFilterCaseInsensitive(true);
    for (int v : {1, 0, 1, 0}) {
        t.append();
        t.field(durum).setInteger(v);
        t.post();
    }
    t.setFilter("XDURUM = 'PASİF'");
    t.setFiltered(true);
    EXPECT_EQ(t.rowCount(), 2);
    t.setFilter("XDURUM like 'pas*' or DURUM = 1");
    EXPECT_EQ(t.rowCount(), 4);
}

// Guards the filter toggle: switching off shows all rows again, on goes to the first row.
TEST(Filter, FilteredSwitchAndFirstRow) {
    auto t = makeTable(filterRows());
    t->setFilter("PBIRIM = 'TL'");
    EXPECT_EQ(t->rowCount(), 6) << "a filter only applies once switched on";
    t->last();
    t->setFiltered(true);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->rowCount(), 3);
    t->setFiltered(false);
    EXPECT_EQ(t->rowCount(), 6);
}

// Guards letters outside the Turkish tables and characters outside the basic plane: they fold
// by their own upper case and never break a match around them.
TEST(Filter, OtherLettersAndWideCharacters) {
    auto t = makeTable({{.id = 1, .unvan = QStringLiteral("Café Ñandú")},
                        {.id = 2, .unvan = QStringLiteral("ÇİÇEK 🌸 EVİ")},
                        {.id = 3, .unvan = QStringLiteral("straße")}});
    EXPECT_EQ(idsOf(*t, "UNVAN like '*CAFÉ*'"), std::vector<int>{1});
    EXPECT_EQ(idsOf(*t, "UNVAN like '*ñandú'"), std::vector<int>{1});
    EXPECT_EQ(idsOf(*t, "UNVAN like '*🌸 evi'"), std::vector<int>{2});
    EXPECT_EQ(idsOf(*t, "UNVAN like 'çiçek*'"), std::vector<int>{2});
    EXPECT_EQ(idsOf(*t, "UNVAN = 'STRASSE'"), std::vector<int>{});
    EXPECT_EQ(idsOf(*t, "UNVAN = 'STRAßE'"), std::vector<int>{3});
}
