#include "TableFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

using namespace velor::table;
using namespace velor::table::test;

namespace {

std::vector<Row> fiveRows() {
    return {
        {.id = 10, .unvan = "ALFA", .durum = 1, .kid = 1},
        {.id = 20, .unvan = "BETA", .durum = 0, .kid = 2},
        {.id = 30, .unvan = "GAMA", .durum = 1, .kid = 1},
        {.id = 40, .unvan = "DELTA", .durum = 1, .kid = 2},
        {.id = 50, .unvan = "EPSİLON", .durum = 0, .kid = 1},
    };
}

void appendCard(RecordTable& t, int id, const QString& unvan, int durum = 1) {
    t.append();
    t.field(ID).setInteger(id);
    t.field(UNVAN).setString(unvan);
    t.field(DURUM).setInteger(durum);
    t.post();
}

} // namespace

// Guards empty values: a date never set must read as empty, not as some day in 1970.
TEST(RecordTable, EmptyValuesAreDistinct) {
    auto t = makeTable({{.id = 1, .unvan = "A"}});
    const RecordId id = t->recordAt(0);
    EXPECT_TRUE(t->isNull(id, TARIH));
    EXPECT_FALSE(t->date(id, TARIH).isValid());
    EXPECT_EQ(t->text(id, TARIH), QString());
    EXPECT_FALSE(t->value(id, TARIH).isValid());
    EXPECT_TRUE(t->isNull(id, BAKIYE));
    EXPECT_EQ(t->amount(id, BAKIYE), velor::Amount());
    EXPECT_FALSE(t->isNull(id, ID));

    // Setting and clearing through the cursor keeps the distinction.
    t->edit();
    t->field(TARIH).setDate(day(2, 1, 1970));
    t->field(BAKIYE).setAmount(velor::Amount());
    t->post();
    EXPECT_EQ(t->date(id, TARIH), day(2, 1, 1970));
    EXPECT_FALSE(t->isNull(id, BAKIYE)) << "zero is a value";
    t->edit();
    t->field(TARIH).clear();
    t->post();
    EXPECT_TRUE(t->isNull(id, TARIH));
}

// Guards stored values: exact amounts, texts cut at their size, Turkish text kept intact.
TEST(RecordTable, ValuesRoundTrip) {
    RecordTable t;
    const int kod = t.addField("KOD", FieldType::Text, 5);
    const int tutar = t.addField("TUTAR", FieldType::Amount);
    const int zaman = t.addField("ZAMAN", FieldType::DateTime);
    const int logo = t.addField("LOGO", FieldType::Blob);
    const int oran = t.addField("ORAN", FieldType::Float);
    t.append();
    t.fieldByName(u"KOD").setString(QStringLiteral("ŞĞÜİÇÖ"));
    t.field(tutar).setString(QStringLiteral("0,1"));
    t.field(zaman).setString(QStringLiteral("31.12.2024 23:59:58"));
    t.field(logo).setBlob(QByteArray("\x00\xff", 2));
    t.field(oran).setFloat(0.1);
    EXPECT_EQ(t.field(kod).asString(), QStringLiteral("ŞĞÜİÇ")) << "pending value is cut too";
    t.post();
    const RecordId id = t.currentRecord();
    EXPECT_EQ(t.text(id, kod), QStringLiteral("ŞĞÜİÇ"));
    velor::Amount sum;
    for (int i = 0; i < 3; ++i)
        sum += t.amount(id, tutar);
    EXPECT_EQ(sum.units(), 3000) << "0.1 three times is exactly 0.3";
    EXPECT_EQ(t.dateTime(id, zaman), QDateTime(day(31, 12, 2024), QTime(23, 59, 58)));
    EXPECT_EQ(t.blob(id, logo), QByteArray("\x00\xff", 2));
    EXPECT_DOUBLE_EQ(t.number(id, oran), 0.1);
    EXPECT_EQ(t.text(id, tutar), QStringLiteral("0,1"));
    EXPECT_THROW(t.fieldByName(u"YOK"), RecordTableError);
    EXPECT_THROW(t.field(kod).setString("x"), RecordTableError) << "not in edit mode";
    t.edit();
    EXPECT_THROW(t.field(tutar).setString(QStringLiteral("abc")), RecordTableError);
    t.cancel();
}

// Guards the TDataSet cursor rules the loops of every screen rely on.
TEST(RecordTable, CursorWalksLikeADataSet) {
    auto t = makeTable(fiveRows());
    std::vector<int> seen;
    for (t->first(); !t->eof(); t->next())
        seen.push_back(t->field(ID).asInteger());
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(t->recNo(), 5) << "next() on the last row stays there";
    t->next();
    EXPECT_TRUE(t->eof());
    t->prior();
    EXPECT_EQ(t->recNo(), 4);
    EXPECT_FALSE(t->eof());
    t->first();
    EXPECT_TRUE(t->bof());
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1);
    t->setRecNo(3);
    EXPECT_EQ(t->field(UNVAN).asString(), "GAMA");
    t->last();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recordCount(), 5);

    auto empty = makeTable({});
    empty->first();
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
    EXPECT_EQ(empty->currentRecord(), NoRecord);
    EXPECT_EQ(empty->field(ID).asInteger(), 0);
}

// Guards Locate: by number, by text without case, by text start, by two fields; a miss
// leaves the cursor where it was.
TEST(RecordTable, LocateFindsWithinTheFilter) {
    auto t = makeTable(fiveRows());
    const struct {
        QString fields;
        QVariantList values;
        LocateOptions options;
        int expectedId; // 0: not found
    } cases[] = {
        {"ID", {40}, {}, 40},
        {"ID", {"30"}, {}, 30},
        {"UNVAN", {"EPSILON"}, LocateOption::CaseInsensitive, 0},
        {"UNVAN", {"epsilon"}, LocateOption::CaseInsensitive, 50},
        {"UNVAN", {"epsilon"}, {}, 0},
        {"UNVAN", {"DEL"}, {}, 0},
        {"UNVAN", {"DEL"}, LocateOption::PartialKey, 40},
        {"UNVAN", {"ga"}, LocateOption::PartialKey | LocateOption::CaseInsensitive, 30},
        {"DURUM;KID", {0, 1}, {}, 50},
        {"DURUM;KID", {0, 3}, {}, 0},
        {"TARIH", {QVariant()}, {}, 10},
    };
    for (const auto& c : cases) {
        t->setRecNo(2);
        const bool found = t->locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0) << c.fields.toStdString();
        EXPECT_EQ(t->field(ID).asInteger(), found ? c.expectedId : 20) << c.fields.toStdString();
    }
    t->setFilter("DURUM = 1");
    t->setFiltered(true);
    EXPECT_FALSE(t->locate(u"ID", 20)) << "filtered-out rows are not found";
    EXPECT_EQ(t->findRow(u"ID", {40}), 2);
    EXPECT_THROW(t->findRow(u"ID;KID", {1}), RecordTableError);
}

// Guards append/edit/post/cancel/delete and where the cursor ends up after each.
TEST(RecordTable, EditingCycle) {
    auto t = makeTable(fiveRows());
    t->setIndexFieldNames("ID DESC");
    appendCard(*t, 35, "YENİ");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{50, 40, 35, 30, 20, 10}));
    EXPECT_EQ(t->field(ID).asInteger(), 35) << "cursor on the posted record";

    t->append();
    t->field(ID).setInteger(99);
    t->cancel();
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_EQ(t->state(), RecordTable::State::Browse);

    // Moving the cursor posts a pending edit.
    ASSERT_TRUE(t->locate(u"ID", 20));
    t->edit();
    t->field(UNVAN).setString("BETA 2");
    EXPECT_EQ(t->field(UNVAN).asString(), "BETA 2") << "reads see the pending value";
    EXPECT_EQ(t->text(t->currentRecord(), UNVAN), "BETA") << "not stored before post";
    t->first();
    EXPECT_EQ(t->state(), RecordTable::State::Browse);
    ASSERT_TRUE(t->locate(u"ID", 20));
    EXPECT_EQ(t->field(UNVAN).asString(), "BETA 2");

    // Delete moves to the next row; deleting the last row moves to the new last one.
    ASSERT_TRUE(t->locate(u"ID", 30));
    t->deleteRecord();
    EXPECT_EQ(t->field(ID).asInteger(), 20);
    t->last();
    t->deleteRecord();
    EXPECT_EQ(t->field(ID).asInteger(), 20);
    EXPECT_EQ(shownIds(*t), (std::vector<int>{50, 40, 35, 20}));

    // Edit on an empty table appends, as the data sets always did.
    auto empty = makeTable({});
    empty->edit();
    EXPECT_EQ(empty->state(), RecordTable::State::Insert);
    empty->field(ID).setInteger(1);
    empty->post();
    EXPECT_EQ(empty->recordCount(), 1);
    empty->deleteRecord();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_THROW(empty->deleteRecord(), RecordTableError);
}

// Guards the hooks: a BeforePost that throws stores nothing and keeps the table in its edit
// state; one that changes fields gets them stored; a BeforeDelete that throws keeps the record.
TEST(RecordTable, HooksCanAbortOrAmend) {
    auto t = makeTable(fiveRows());
    int posts = 0;
    t->setBeforePost([&](RecordTable& table) {
        ++posts;
        if (table.field(UNVAN).asString().isEmpty())
            throw std::runtime_error("Unvan boş");
        table.field(KOD).setString("K" + table.field(ID).asString());
    });
    t->append();
    t->field(ID).setInteger(60);
    EXPECT_THROW(t->post(), std::runtime_error);
    EXPECT_EQ(t->state(), RecordTable::State::Insert);
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_THROW(t->next(), std::runtime_error) << "navigation posts and so fails too";
    t->field(UNVAN).setString("ZETA");
    t->post();
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_EQ(t->field(KOD).asString(), "K60");
    EXPECT_EQ(posts, 3);

    t->setBeforeDelete([](RecordTable& table) {
        if (table.field(DURUM).asInteger() == 1)
            throw std::runtime_error("aktif");
    });
    ASSERT_TRUE(t->locate(u"ID", 10));
    EXPECT_THROW(t->deleteRecord(), std::runtime_error);
    EXPECT_EQ(t->recordCount(), 6);
    ASSERT_TRUE(t->locate(u"ID", 20));
    t->deleteRecord();
    EXPECT_EQ(t->recordCount(), 5);
}

// Guards a filtered edit: a record that no longer passes leaves the rows, and one appended
// outside the filter is stored but not shown.
TEST(RecordTable, EditsRespectTheFilter) {
    auto t = makeTable(fiveRows());
    t->setFilter("DURUM = 1");
    t->setFiltered(true);
    EXPECT_EQ(shownIds(*t), (std::vector<int>{10, 30, 40}));
    ASSERT_TRUE(t->locate(u"ID", 30));
    t->edit();
    t->field(DURUM).setInteger(0);
    t->post();
    EXPECT_EQ(shownIds(*t), (std::vector<int>{10, 40}));
    EXPECT_EQ(t->field(ID).asInteger(), 40) << "cursor on the row that took its place";
    appendCard(*t, 60, "PASİF", 0);
    EXPECT_EQ(shownIds(*t), (std::vector<int>{10, 40}));
    EXPECT_EQ(t->totalCount(), 6);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 6);
}

// Guards the remembered state that screens put back after working with the filter off.
TEST(RecordTable, SaveAndRestoreFilterAndRow) {
    auto t = makeTable(fiveRows());
    t->setFilter("KID = 1");
    t->setFiltered(true);
    ASSERT_TRUE(t->locate(u"ID", 30));
    const TableState saved = t->saveState();

    t->setFiltered(false);
    t->setFilter("ID = 20");
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 1);
    t->restoreState(saved);
    EXPECT_TRUE(t->isFiltered());
    EXPECT_EQ(t->filter(), "KID = 1");
    EXPECT_EQ(shownIds(*t), (std::vector<int>{10, 30, 50}));
    EXPECT_EQ(t->field(ID).asInteger(), 30);

    // A remembered record that is gone: the first row instead.
    t->deleteRecord();
    t->last();
    t->restoreState(saved);
    EXPECT_EQ(t->field(ID).asInteger(), 10);

    // Bookmarks die with the records they mark, also across an emptied table.
    const Bookmark mark = t->bookmark();
    t->emptyTable();
    appendCard(*t, 1, "X");
    EXPECT_FALSE(t->gotoBookmark(mark));
}

// Guards the loaders' path: rows arrive in order and filtered, with one reset and no row
// signals, and a row whose conversion failed half-way is dropped.
TEST(RecordTable, BulkLoadSignalsOnceAndDropsAnOpenRow) {
    auto t = makeTable({});
    t->setIndexFieldNames("UNVAN");
    t->setFilter("DURUM = 1");
    t->setFiltered(true);
    QSignalSpy resets(t.get(), &RecordTable::layoutReset);
    QSignalSpy inserts(t.get(), &RecordTable::rowsInserted);
    QSignalSpy scrolls(t.get(), &RecordTable::afterScroll);
    try {
        auto load = t->bulkLoad(4);
        const char* names[] = {"ÇAM", "CAM", "DAM", "BOZUK"};
        for (int i = 0; i < 4; ++i) {
            load.beginRow();
            load.setInteger(ID, i + 1);
            load.setText(UNVAN, QString::fromUtf8(names[i]));
            if (i == 3)
                throw std::runtime_error("conversion");
            load.setInteger(DURUM, 1);
            load.endRow();
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(shownIds(*t), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(t->totalCount(), 3);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(t->recNo(), 1);
}

// Guards afterScroll: it follows the current record, not every call.
TEST(RecordTable, AfterScrollFollowsTheCurrentRecord) {
    auto t = makeTable(fiveRows());
    QSignalSpy scrolls(t.get(), &RecordTable::afterScroll);
    t->next();
    t->next();
    EXPECT_EQ(scrolls.count(), 2);
    t->last();
    t->next(); // at the end: nothing moves
    EXPECT_EQ(scrolls.count(), 3);
    t->edit();
    t->field(UNVAN).setString("SON");
    t->post();
    EXPECT_EQ(scrolls.count(), 3) << "posting an edit is no scroll";
    t->setIndexFieldNames("UNVAN");
    EXPECT_EQ(scrolls.count(), 3) << "re-sorting keeps the same record";
    EXPECT_EQ(t->field(ID).asInteger(), 50);
}

// Guards DisableControls: nested, and the views hear of the changes once, at the end.
TEST(RecordTable, DisabledControlsBatchIntoOneReset) {
    auto t = makeTable(fiveRows());
    QSignalSpy resets(t.get(), &RecordTable::layoutReset);
    QSignalSpy rowSignals(t.get(), &RecordTable::rowChanged);
    QSignalSpy removes(t.get(), &RecordTable::rowsRemoved);
    t->disableControls();
    t->disableControls();
    for (t->first(); !t->eof(); t->next()) {
        t->edit();
        t->field(KID).setInteger(9);
        t->post();
    }
    t->deleteRecord();
    t->enableControls();
    EXPECT_EQ(resets.count(), 0) << "still disabled once";
    t->enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rowSignals.count(), 0);
    EXPECT_EQ(removes.count(), 0);
    EXPECT_FALSE(t->controlsDisabled());
}

// Guards fields: defined once, before records, and read without regard to name case.
TEST(RecordTable, FieldDefinitions) {
    auto t = makeTable({{.id = 1, .unvan = "A"}});
    EXPECT_EQ(t->fieldIndex(u"unvan"), UNVAN);
    EXPECT_EQ(t->fieldIndex(u"YOK"), -1);
    EXPECT_THROW(t->addField("EK", FieldType::Integer), RecordTableError);
    RecordTable u;
    u.addField("A", FieldType::Integer);
    EXPECT_THROW(u.addField("a", FieldType::Text, 5), RecordTableError);
    EXPECT_THROW(u.setCalculation(0, {}), RecordTableError);
}
