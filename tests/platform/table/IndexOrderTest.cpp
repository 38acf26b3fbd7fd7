/*
 * Tests the row order a RecordTable shows after setIndexFieldNames: field lists with directions,
 * empty values, Turkish text order, calculated fields and refused index texts. Two randomized runs
 * then check the order against a plain stable_sort. Those runs keep a vector of Row whose
 * positions equal the record IDs. They mirror every edit, append and delete into it, and compare
 * shownIds with the reference after each change. Ties keep insertion order in both directions, and
 * empty values sort below all others.
 */
#include "TableFixture.h"

#include "core/CommonUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace velor::table;
using namespace velor::table::test;

// Guards multi-field orders: descending first field, ties settled by the second.
TEST(IndexOrder, TwoFieldsWithDirections) {
    std::vector<Row> rows;
    for (const auto& [id, donem] : {std::pair{5, 2023}, {2, 2024}, {9, 2023}, {1, 2024}, {7, 2022}})
        rows.push_back({.id = id, .kid = donem});
    auto t = makeTable(rows);
    // KID DESC puts 2024 first, with its tie settled by ID ascending: 1 and 2, then 2023's 5 and
    // 9, then 2022's 7.
    t->setIndexFieldNames("KID DESC, ID ASC");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{1, 2, 5, 9, 7}));
    // A semicolon separates fields too, and a field without a direction sorts ascending: 7, then 9
    // and 5, then 2 and 1.
    t->setIndexFieldNames("KID;ID DESC");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{7, 9, 5, 2, 1}));
    t->setIndexFieldNames("");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{5, 2, 9, 1, 7})) << "no index: insertion order";
}

// Guards empty values and ties: empties are lowest, equal keys keep insertion order.
TEST(IndexOrder, EmptiesLowestAndTiesStable) {
    auto t = makeTable({{.id = 1, .durum = 1, .bakiye = 5, .tarih = day(2, 1, 2024)},
                        {.id = 2, .durum = 0},
                        {.id = 3, .durum = 1, .bakiye = -5, .tarih = day(1, 1, 2024)},
                        {.id = 4, .durum = 0, .bakiye = 0},
                        {.id = 5, .durum = 1, .tarih = day(1, 1, 2024)}});
    // Empty values come first ascending and last descending, yet equal keys keep insertion order
    // both ways, so TARIH DESC gives 3 before 5 and 2 before 4. A zero balance (row 4) sorts above
    // the empty ones (2 and 5), so zero and empty stay distinct.
    const struct {
        const char* order;
        std::vector<int> ids;
    } cases[] = {
        {"TARIH ASC", {2, 4, 3, 5, 1}},  {"TARIH DESC", {1, 3, 5, 2, 4}},
        {"BAKIYE", {2, 5, 3, 4, 1}},     {"DURUM", {2, 4, 1, 3, 5}},
        {"DURUM DESC", {1, 3, 5, 2, 4}}, {"DURUM DESC, TARIH DESC", {1, 3, 5, 2, 4}},
    };
    for (const auto& c : cases) {
        t->setIndexFieldNames(c.order);
        EXPECT_EQ(shownIds(*t), c.ids) << c.order;
    }
}

// Guards text order: Turkish alphabet, no regard to case, ties in insertion order.
TEST(IndexOrder, TurkishAlphabetWithoutCase) {
    const char* names[] = {"DAM",  "ağaç", "çam",  "CAM",    "Cam", "ILIK",
                           "İLİK", "ılık", "AĞAÇ", "ZEYTİN", "ABC", "Ü"};
    std::vector<Row> rows;
    for (int i = 0; i < int(std::size(names)); ++i)
        rows.push_back({.id = i, .unvan = QString::fromUtf8(names[i])});
    auto t = makeTable(rows);
    t->setIndexFieldNames("UNVAN ASC");
    QStringList got;
    for (const RecordId id : t->rows())
        got << t->text(id, UNVAN);
    EXPECT_EQ(got, QStringList({"ABC", "ağaç", "AĞAÇ", "CAM", "Cam", "çam", "DAM", "ILIK", "ılık",
                                "İLİK", "Ü", "ZEYTİN"}));
}

// Guards an order on a calculated field, also after an edit changes its value.
TEST(IndexOrder, CalculatedField) {
    RecordTable t;
    const int id = t.addField("ID", FieldType::Integer);
    const int borc = t.addField("BORC", FieldType::Amount);
    const int x = t.addCalculatedField("XTUTAR", FieldType::Amount);
    // XTUTAR is the negated BORC, so debts of 10, 20 and 30 order as -30, -20 and -10, which is
    // ids 3, 2 and 1.
    t.setCalculation(x, [borc](const RowView& r) { return QVariant(-r.amount(borc).toDouble()); });
    for (int i : {1, 2, 3}) {
        t.append();
        t.field(id).setInteger(i);
        t.field(borc).setInteger(i * 10);
        t.post();
    }
    t.setIndexFieldNames("XTUTAR");
    std::vector<int> ids;
    for (const RecordId r : t.rows())
        ids.push_back(t.integer(r, id));
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 1}));
    ASSERT_TRUE(t.locate(u"ID", 1));
    t.edit();
    // Raising row 1 to 100 makes its value -100, the lowest, and the post moves it to the front.
    t.field(borc).setInteger(100);
    t.post();
    ids.clear();
    for (const RecordId r : t.rows())
        ids.push_back(t.integer(r, id));
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 2}));
}

// Guards index texts: an unknown field is refused and the old order stays.
TEST(IndexOrder, UnknownFieldRefused) {
    auto t = makeTable({{.id = 2, .unvan = "B"}, {.id = 1, .unvan = "A"}});
    t->setIndexFieldNames("ID");
    // An unknown field and an unknown direction word both throw, and the ID order set before
    // stays.
    EXPECT_THROW(t->setIndexFieldNames("YOK ASC"), RecordTableError);
    EXPECT_THROW(t->setIndexFieldNames("ID UP"), RecordTableError);
    EXPECT_EQ(t->indexFieldNames(), "ID");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{1, 2}));
}

namespace {

// An independent statement of the text order: Turkish upper case, then alphabet position.
int letterRank(QChar c) {
    // Letters of this 32-letter alphabet get ranks from 0x41 upward in alphabet order. Any other
    // character keeps its own code, so the space and digits sort below all letters. For example, ç
    // becomes Ç at position 3 and ranks 0x44, one below D.
    static const QString alphabet = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    const QChar up = TurkishCase(QString(c), 1).at(0);
    const qsizetype at = alphabet.indexOf(up);
    return at >= 0 ? 0x41 + int(at) : up.unicode();
}

// Compares character by character. When one text is a prefix of the other, the shorter one comes
// first, so "AB" sorts before "ABC".
int referenceText(const QString& a, const QString& b) {
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int x = letterRank(a[i]);
        const int y = letterRank(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct Spec {
    int field;
    bool desc;
};

// Only KID, UNVAN, BAKIYE and TARIH are compared, and any other field gives 0. An empty balance or
// date ranks below a present one, and two empties are equal. Descending negates the result but
// leaves ties at 0, so stable_sort keeps their order.
int referenceCompare(const Row& a, const Row& b, const Spec& s) {
    auto cmpOpt = [](auto x, auto y) {
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    int c = 0;
    switch (s.field) {
    case KID:
        c = cmpOpt(a.kid, b.kid);
        break;
    case UNVAN:
        c = referenceText(a.unvan, b.unvan);
        break;
    case BAKIYE:
        c = (a.bakiye && b.bakiye) ? cmpOpt(*a.bakiye, *b.bakiye)
                                   : cmpOpt(a.bakiye.has_value(), b.bakiye.has_value());
        break;
    case TARIH:
        c = (a.tarih.isValid() && b.tarih.isValid()) ? cmpOpt(a.tarih, b.tarih)
                                                     : cmpOpt(a.tarih.isValid(), b.tarih.isValid());
        break;
    }
    return s.desc ? -c : c;
}

QString randomName(std::mt19937& rng) {
    static const QString chars = QStringLiteral("aAbBcçÇCğĞıIiİöÖşŞüÜzZ 09€");
    std::uniform_int_distribution<int> len(0, 12);
    std::uniform_int_distribution<int> pick(0, int(chars.size()) - 1);
    // A third of the names start with the same eight characters, so many comparisons go past a
    // long shared prefix. With a length of 0 and no prefix, the name is empty.
    QString s = rng() % 3 == 0 ? QStringLiteral("ŞŞŞŞAAAA") : QString();
    for (int n = len(rng); n > 0; --n)
        s += chars[pick(rng)];
    return s;
}

} // namespace

// Guards the fast sort against a plain reference: random rows with shared prefixes, empties,
// wide characters and random orders, also after edits and appends through the cursor.
TEST(IndexOrder, MatchesAReferenceSort) {
    std::mt19937 rng(20240301);
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i) {
        Row r;
        r.id = i;
        r.unvan = randomName(rng);
        r.kid = int(rng() % 7) - 3;
        if (rng() % 4)
            r.bakiye = double(int(rng() % 2001) - 1000) / 4;
        if (rng() % 5)
            r.tarih = day(1, 1, 2024).addDays(int(rng() % 30));
        rows.push_back(r);
    }
    auto t = makeTable(rows);
    const int fields[] = {KID, UNVAN, BAKIYE, TARIH};
    for (int round = 0; round < 12; ++round) {
        std::vector<Spec> specs;
        QStringList parts;
        const int n = 1 + int(rng() % 3);
        for (int k = 0; k < n; ++k) {
            // A field may be picked twice in one order, in which case the second key never decides
            // anything.
            const Spec s{fields[rng() % 4], rng() % 2 == 1};
            specs.push_back(s);
            parts << t->fieldDef(s.field).name + (s.desc ? " DESC" : " ASC");
        }
        t->setIndexFieldNames(parts.join(", "));
        // A few edits and an append through the cursor must land where a full sort puts them.
        for (int e = 0; e < 5; ++e) {
            t->setRecNo(1 + int(rng() % t->recordCount()));
            // IDs equal positions in rows, so the shown record's ID finds the mirror entry to
            // update.
            Row& r = rows[std::size_t(t->field(ID).asInteger())];
            r.unvan = randomName(rng);
            r.kid = int(rng() % 7) - 3;
            t->edit();
            t->field(UNVAN).setString(r.unvan);
            t->field(KID).setInteger(r.kid);
            t->post();
        }
        // The appended row has no balance or date in either the table or the mirror, so empties
        // are tested after an append too.
        Row added;
        added.id = int(rows.size());
        added.unvan = randomName(rng);
        added.kid = int(rng() % 7) - 3;
        rows.push_back(added);
        t->append();
        t->field(ID).setInteger(added.id);
        t->field(UNVAN).setString(added.unvan);
        t->field(KID).setInteger(added.kid);
        t->post();

        // Because IDs equal positions, sorting the positions stably gives the IDs in the order the
        // table should show.
        std::vector<int> expected(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            for (const Spec& s : specs) {
                const int c = referenceCompare(rows[std::size_t(a)], rows[std::size_t(b)], s);
                if (c)
                    return c < 0;
            }
            return false;
        });
        ASSERT_EQ(shownIds(*t), expected) << parts.join(", ").toStdString();
    }
}

// Guards the kept ranks of a text order: sorting on the field again (either way, after another
// order, after a delete, an edit or an append) gives what a full sort gives, ties by record.
TEST(IndexOrder, TextOrderAgainMatchesAReferenceSort) {
    std::mt19937 rng(20261213);
    std::vector<Row> rows;
    for (int i = 0; i < 2000; ++i) {
        Row r;
        r.id = i;
        // A quarter of the rows share one title, so ties are many and must come out in record
        // order.
        r.unvan = rng() % 4 ? randomName(rng) : QStringLiteral("AYNI ünvan");
        r.kid = int(rng() % 5);
        rows.push_back(r);
    }
    auto t = makeTable(rows);
    std::vector<bool> gone(rows.size(), false);
    auto expect = [&](bool desc, const char* step) {
        std::vector<int> expected;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!gone[i])
                expected.push_back(int(i));
        }
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return referenceCompare(rows[std::size_t(a)], rows[std::size_t(b)], Spec{UNVAN, desc}) <
                   0;
        });
        EXPECT_EQ(shownIds(*t), expected) << step;
    };
    t->setIndexFieldNames("UNVAN");
    expect(false, "first");
    // Sorting on another field between two text orders makes the next text order start from a
    // different state than the first one.
    t->setIndexFieldNames("KID DESC");
    t->setIndexFieldNames("UNVAN DESC");
    expect(true, "again, descending");
    t->setIndexFieldNames("UNVAN");
    expect(false, "again, ascending");
    ASSERT_TRUE(t->locate(u"ID", 17));
    t->deleteRecord();
    // gone drops the deleted record from the expected order, while rows keeps its positions
    // aligned with the IDs.
    gone[17] = true;
    t->setIndexFieldNames("ID");
    t->setIndexFieldNames("UNVAN DESC");
    expect(true, "after a delete");
    ASSERT_TRUE(t->locate(u"ID", 40));
    t->edit();
    rows[40].unvan = QStringLiteral("ĞĞĞ");
    t->field(UNVAN).setString(rows[40].unvan);
    t->post();
    t->setIndexFieldNames("ID");
    t->setIndexFieldNames("UNVAN");
    expect(false, "after an edit");
    Row added;
    added.id = int(rows.size());
    // The new record shares the common title, so it must land after every earlier tie in either
    // direction.
    added.unvan = QStringLiteral("AYNI ünvan");
    rows.push_back(added);
    gone.push_back(false);
    t->append();
    t->field(ID).setInteger(added.id);
    t->field(UNVAN).setString(added.unvan);
    t->post();
    t->setIndexFieldNames("KID");
    t->setIndexFieldNames("UNVAN DESC");
    expect(true, "after an append");
}
