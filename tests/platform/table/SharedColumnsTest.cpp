#include "platform/table/RecordTable.h"

#include <gtest/gtest.h>

#include <QString>

#include <utility>

using namespace velor::table;

namespace {

// A card table and a slim copy of it kept in step by hooks, the copy holding ID and UNVAN in
// the card table's columns and DURUM in its own.
struct Pair {
    Pair() {
        cards.addField(QStringLiteral("ID"), FieldType::Integer);
        cards.addField(QStringLiteral("UNVAN"), FieldType::Text, 250);
        cards.addField(QStringLiteral("DURUM"), FieldType::Integer);
        copy.addField(QStringLiteral("ID"), FieldType::Integer);
        copy.addField(QStringLiteral("UNVAN"), FieldType::Text, 250);
        copy.addField(QStringLiteral("DURUM"), FieldType::Integer);
        const std::pair<int, int> shared[] = {{0, 0}, {1, 1}};
        copy.shareColumns(cards, shared);
        copy.setIndexFieldNames(QStringLiteral("ID DESC"));
        cards.setIndexFieldNames(QStringLiteral("UNVAN"));
        cards.setBeforePost([this](RecordTable& t) {
            copy.setFiltered(false);
            if (t.state() == RecordTable::State::Edit) {
                copy.locate(u"ID", t.field(0).asInteger());
                copy.edit();
            } else {
                copy.append();
            }
            copy.field(0).setInteger(t.field(0).asInteger());
            copy.field(1).setString(t.field(1).asString());
            copy.field(2).setInteger(t.field(2).asInteger() == 1 ? 1 : 9);
            copy.post();
        });
        cards.setBeforeDelete([this](RecordTable& t) {
            copy.setFiltered(false);
            if (copy.locate(u"ID", t.field(0).asInteger()))
                copy.deleteRecord();
        });
    }

    void add(int id, const QString& unvan) {
        cards.append();
        cards.field(0).setInteger(id);
        cards.field(1).setString(unvan);
        cards.field(2).setInteger(1);
        cards.post();
    }

    RecordTable cards{QStringLiteral("T_Kart")};
    RecordTable copy{QStringLiteral("X_Kart")};
};

QString titleOf(const RecordTable& t, int id) {
    for (const RecordId r : t.allRecords()) {
        if (t.integer(r, 0) == id)
            return t.text(r, 1);
    }
    return QStringLiteral("(yok)");
}

} // namespace

// Guards the shared columns: posts, edits and deletes through the hooks leave both tables
// showing the same values, each in its own order and filter, with the copy's own column apart;
// the texts are held once.
TEST(SharedColumns, CopyFollowsItsCardsThroughOneStore) {
    Pair p;
    p.add(1, QStringLiteral("ŞAHİN GIDA"));
    p.add(2, QStringLiteral("AKIN YAPI"));
    p.add(3, QStringLiteral("ÇELİK LTD"));
    ASSERT_EQ(p.copy.totalCount(), 3);
    EXPECT_EQ(p.copy.text(p.copy.recordAt(0), 1), QStringLiteral("ÇELİK LTD")) << "ID DESC";
    EXPECT_EQ(p.cards.text(p.cards.recordAt(0), 1), QStringLiteral("AKIN YAPI")) << "by UNVAN";

    ASSERT_TRUE(p.cards.locate(u"ID", 2));
    p.cards.edit();
    p.cards.field(1).setString(QStringLiteral("ZEYTİN AŞ"));
    p.cards.field(2).setInteger(0);
    p.cards.post();
    EXPECT_EQ(titleOf(p.copy, 2), QStringLiteral("ZEYTİN AŞ"));
    ASSERT_TRUE(p.copy.locate(u"ID", 2));
    EXPECT_EQ(p.copy.field(2).asInteger(), 9) << "the copy's own column keeps its own value";
    EXPECT_EQ(p.cards.text(p.cards.recordAt(2), 1), QStringLiteral("ZEYTİN AŞ"))
        << "the edited card moved to its place by UNVAN";

    p.copy.setFilter(QStringLiteral("UNVAN like '*gıda*'"));
    p.copy.setFilterCaseInsensitive(true);
    p.copy.setFiltered(true);
    ASSERT_EQ(p.copy.rowCount(), 1);
    EXPECT_EQ(p.cards.rowCount(), 3) << "each table keeps its own filter";

    ASSERT_TRUE(p.cards.locate(u"ID", 1));
    p.cards.deleteRecord();
    EXPECT_EQ(p.copy.totalCount(), 2);
    p.copy.setFiltered(true); // the hooks switch the copy's filter off
    EXPECT_EQ(p.copy.rowCount(), 0);
    p.add(4, QStringLiteral("GIDA PAZARI"));
    p.copy.setFiltered(true);
    EXPECT_EQ(p.copy.rowCount(), 1) << "the new card's title is matched in the shared column";
    EXPECT_EQ(titleOf(p.copy, 4), QStringLiteral("GIDA PAZARI"));
    EXPECT_EQ(titleOf(p.copy, 3), QStringLiteral("ÇELİK LTD"));
    EXPECT_LT(p.copy.memoryBytes(), p.cards.memoryBytes()) << "shared columns count once";
}

// Guards the record-for-record rule: a record made in one table alone would pair the other's
// next record with the wrong values, so it is refused; emptying both starts afresh, and a row
// a bulk load drops leaves the partner's values alone.
TEST(SharedColumns, RecordsOutOfStepAreRefused) {
    Pair p;
    p.add(1, QStringLiteral("BİR"));
    p.copy.append();
    p.copy.field(0).setInteger(77);
    p.copy.post();
    EXPECT_THROW(p.add(2, QStringLiteral("İKİ")), RecordTableError);
    EXPECT_EQ(titleOf(p.cards, 1), QStringLiteral("BİR"));

    p.cards.emptyTable();
    EXPECT_EQ(p.copy.totalCount(), 3) << "the copy keeps its records, the refused one's too";
    EXPECT_EQ(titleOf(p.copy, 1), QStringLiteral("BİR"));
    p.copy.emptyTable();

    {
        BulkLoader cards = p.cards.bulkLoad();
        BulkLoader copy = p.copy.bulkLoad();
        cards.beginRow();
        cards.setInteger(0, 5);
        cards.setText(1, u"BEŞ");
        cards.endRow();
        copy.beginRow();
        copy.setInteger(2, 1);
        copy.endRow();
        cards.beginRow();
        cards.setInteger(0, 6);
        cards.setText(1, u"ALTI");
        copy.beginRow();
        // The copy's row is left open: it is dropped, the card's row stays.
    }
    EXPECT_EQ(p.cards.totalCount(), 1);
    EXPECT_EQ(p.copy.totalCount(), 1);
    EXPECT_EQ(titleOf(p.copy, 5), QStringLiteral("BEŞ"));
    EXPECT_THROW(p.copy.shareColumns(p.cards, {}), RecordTableError) << "only empty tables";
}
