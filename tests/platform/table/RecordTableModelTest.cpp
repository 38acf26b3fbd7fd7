/*
 * Checks that RecordTableModel turns RecordTable changes into the smallest fitting Qt model
 * signals. These are dataChanged for an edit in place, and row insert, move or remove for one
 * record. A reset comes only for batches and sorting. Most tests wrap the model in
 * QAbstractItemModelTester, and ModelWarnings turns its complaints into test failures. bind
 * creates the table, then the model over it, then the tester over the model, and the tests drive
 * the table and watch the model through QSignalSpy.
 */
#include "TableFixture.h"

#include "platform/table/NumberFormat.h"
#include "platform/table/RecordTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace velor::table;
using namespace velor::table::test;

namespace {

// Fails the running test on any complaint of QAbstractItemModelTester.
class ModelWarnings {
public:
    // The previous handler is kept so the destructor can put it back.
    ModelWarnings() { s_previous = qInstallMessageHandler(&ModelWarnings::handler); }
    // The count is static, so it is reset here for the next test.
    ~ModelWarnings() {
        qInstallMessageHandler(s_previous);
        EXPECT_EQ(s_count, 0) << "model tester complaints";
        s_count = 0;
    }

private:
    // Only non-debug messages in the "qt.modeltest" categories count; in Warning mode the tester
    // logs its findings there.
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        if (type != QtDebugMsg && QByteArray(ctx.category).startsWith("qt.modeltest")) {
            ++s_count;
            ADD_FAILURE() << msg.toStdString();
        }
    }
    // The members are static because a plain function-pointer handler has no object to reach. This
    // allows only one ModelWarnings to be alive at a time.
    static inline QtMessageHandler s_previous = nullptr;
    static inline int s_count = 0;
};

// The rows come in id order 10 to 40. BETA has no tarih and DELTA no bakiye, which gives the Roles
// test its empty cells.
std::vector<Row> cards() {
    return {
        {.id = 10,
         .unvan = "ALFA",
         .durum = 1,
         .pbirim = "TL",
         .bakiye = 1234.5,
         .tarih = day(2, 3, 2024)},
        {.id = 20, .unvan = "BETA", .durum = 0, .pbirim = "USD", .bakiye = -7.25},
        {.id = 30, .unvan = "GAMA", .durum = 1, .pbirim = "TL", .bakiye = 0},
        {.id = 40, .unvan = "DELTA", .durum = 1, .pbirim = "EUR"},
    };
}

// Members are destroyed in reverse order: tester, then model, then table. Each one goes before the
// object it points at.
struct Bound {
    std::unique_ptr<RecordTable> table;
    std::unique_ptr<RecordTableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The model keeps a raw pointer to the table, so the table must outlive it; Bound guarantees this.
Bound bind(std::vector<Row> rows) {
    Bound b;
    b.table = makeTable(rows);
    b.model = std::make_unique<RecordTableModel>(b.table.get());
    b.tester = std::make_unique<QAbstractItemModelTester>(
        b.model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    return b;
}

} // namespace

// Guards the single-record path: an edit in place is one dataChanged, never a reset.
TEST(RecordTableModel, EditInPlaceIsDataChanged) {
    ModelWarnings warnings;
    auto b = bind(cards());
    QSignalSpy resets(b.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(b.model.get(), &QAbstractItemModel::dataChanged);
    // ID 30 is GAMA, which is row 2 in id order.
    ASSERT_TRUE(b.table->locate(u"ID", 30));
    b.table->edit();
    b.table->field(UNVAN).setString("GAMMA");
    b.table->post();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    // The single dataChanged spans the whole row, from column 0 to the last column.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(changed[0][1].toModelIndex().column(), b.model->columnCount() - 1);
    EXPECT_EQ(b.model->index(2, UNVAN).data().toString(), "GAMMA");
}

// Guards exact row signals: append at its sorted place, move on a key change, removal when
// a record leaves the filter, removal on delete.
TEST(RecordTableModel, ExactRowSignals) {
    ModelWarnings warnings;
    auto b = bind(cards());
    // Sorting by UNVAN and filtering on DURUM = 1 drops BETA.
    b.table->setIndexFieldNames("UNVAN");
    b.table->setFilter("DURUM = 1");
    b.table->setFiltered(true); // ALFA, DELTA, GAMA
    QSignalSpy resets(b.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(b.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(b.model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(b.model.get(), &QAbstractItemModel::rowsMoved);

    b.table->append();
    b.table->field(ID).setInteger(50);
    b.table->field(UNVAN).setString("CEYLAN");
    b.table->field(DURUM).setInteger(1);
    b.table->post(); // ALFA, CEYLAN, DELTA, GAMA
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries (parent, first, last), so argument 1 is the first new row.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(b.model->index(1, UNVAN).data().toString(), "CEYLAN");

    // Views keep their place marks through the move: the mark follows the moved row.
    const QPersistentModelIndex movedMark(b.model->index(1, UNVAN));
    // Persistent indexes must follow the rows through rowsMoved. CEYLAN goes from 1 to 3, and GAMA
    // shifts up from 3 to 2.
    const QPersistentModelIndex gamaMark(b.model->index(3, UNVAN));
    b.table->edit();
    b.table->field(UNVAN).setString("ZEYTİN");
    b.table->post(); // ALFA, DELTA, GAMA, ZEYTİN
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(movedMark.row(), 3);
    EXPECT_EQ(gamaMark.row(), 2);
    EXPECT_EQ(gamaMark.data().toString(), "GAMA");
    EXPECT_EQ(b.model->index(3, UNVAN).data().toString(), "ZEYTİN");
    // recNo counts from 1, so 4 is model row 3, where the moved record now sits.
    EXPECT_EQ(b.table->recNo(), 4);

    ASSERT_TRUE(b.table->locate(u"ID", 40));
    b.table->edit();
    b.table->field(DURUM).setInteger(0);
    // DELTA fails the filter after the edit, so it is removed from row 1 instead of being reset.
    b.table->post(); // ALFA, GAMA, ZEYTİN
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);

    b.table->first();
    // first() lands on ALFA, whose delete is a second rowsRemoved.
    b.table->deleteRecord(); // GAMA, ZEYTİN
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(b.model->rowCount(), 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(b.model->index(0, UNVAN).data().toString(), "GAMA");
}

// Guards batching: a reload with controls disabled resets once, and the views keep seeing the
// old row count until then.
TEST(RecordTableModel, DisabledControlsResetOnce) {
    ModelWarnings warnings;
    auto b = bind(cards());
    QSignalSpy resets(b.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(b.model.get(), &QAbstractItemModel::rowsInserted);
    // While controls are disabled, the model sends no signals and keeps its old row count.
    b.table->disableControls();
    b.table->emptyTable();
    {
        auto load = b.table->bulkLoad(100);
        for (int i = 0; i < 100; ++i) {
            load.beginRow();
            load.setInteger(ID, i);
            load.setText(UNVAN, QString::number(i));
            load.endRow();
        }
    }
    b.table->append();
    b.table->field(ID).setInteger(1000);
    b.table->post();
    // The table now holds 101 rows, but views must still see the 4 from before.
    EXPECT_EQ(b.model->rowCount(), 4);
    b.table->enableControls();
    // Enabling again sends one reset, with no per-row inserts: 100 loaded rows plus 1 appended.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(b.model->rowCount(), 101);
}

// Guards the roles: display hook and format, raw typed value, exact units, record id, empties.
TEST(RecordTableModel, Roles) {
    ModelWarnings warnings;
    auto b = bind(cards());
    // A display hook replaces the default text. A null amount gives an empty string; otherwise it
    // gives the formatted amount followed by PBIRIM.
    b.table->setDisplayText(BAKIYE, [](const RowView& r) -> QString {
        if (r.isNull(BAKIYE))
            return QString();
        return formatNumber(r.amount(BAKIYE), u"#,##0.00") + u' ' + r.text(PBIRIM);
    });
    const RecordTableModel& m = *b.model;
    EXPECT_EQ(m.index(0, BAKIYE).data().toString(), "1.234,50 TL");
    EXPECT_EQ(m.index(1, BAKIYE).data().toString(), "-7,25 USD");
    EXPECT_EQ(m.index(3, BAKIYE).data().toString(), "");
    // Without a hook, dates display as dd.MM.yyyy.
    EXPECT_EQ(m.index(0, TARIH).data().toString(), "02.03.2024");
    EXPECT_EQ(m.index(1, TARIH).data().toString(), "");
    EXPECT_EQ(m.index(0, TARIH).data(RecordTableModel::RawValueRole).toDate(), day(2, 3, 2024));
    EXPECT_FALSE(m.index(1, TARIH).data(RecordTableModel::RawValueRole).isValid());
    EXPECT_TRUE(m.index(1, TARIH).data(RecordTableModel::IsNullRole).toBool());
    // -7.25 is -72500 units; the null amount in row 3 has no units value at all.
    EXPECT_EQ(m.index(1, BAKIYE).data(RecordTableModel::AmountUnitsRole).toLongLong(), -72500);
    EXPECT_FALSE(m.index(3, BAKIYE).data(RecordTableModel::AmountUnitsRole).isValid());
    EXPECT_EQ(m.index(2, ID).data(RecordTableModel::RecordIdRole).toUInt(), b.table->recordAt(2));
    EXPECT_EQ(m.headerData(UNVAN, Qt::Horizontal).toString(), "UNVAN");
    EXPECT_EQ(m.index(0, BAKIYE).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);

    // The format applies to display text only; 10 needs no grouping.
    b.table->setDisplayFormat(ID, "#,##0");
    EXPECT_EQ(m.index(0, ID).data().toString(), "10");
}

// Guards laziness: opening a grid over a million rows computes no cell up front.
TEST(RecordTableModel, OpensLargeTableWithoutPerRowWork) {
    RecordTable t;
    const int id = t.addField("ID", FieldType::Integer);
    // The calculated field's callback counts its calls, so any cell computed early would show up.
    const int x = t.addCalculatedField("XMETIN", FieldType::Text, 20);
    int calls = 0;
    t.setCalculation(x, [&](const RowView& r) {
        ++calls;
        return QVariant(QString::number(r.integer(id)));
    });
    {
        auto load = t.bulkLoad(1000000);
        for (int i = 0; i < 1000000; ++i) {
            load.beginRow();
            load.setInteger(id, i);
            load.endRow();
        }
    }
    // No tester here: the call count must reflect only the model's own work.
    RecordTableModel m(&t);
    EXPECT_EQ(m.rowCount(), 1000000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.index(999999, x).data().toString(), "999999");
    // Reading one cell runs the calculation once, for that row only.
    EXPECT_EQ(calls, 1);
}

// Guards sorting from a header click: the table takes the order, the model resets once.
TEST(RecordTableModel, SortOrdersTheTable) {
    ModelWarnings warnings;
    auto b = bind(cards());
    QSignalSpy resets(b.model.get(), &QAbstractItemModel::modelReset);
    // The header sort is passed on as the table's index field names, so GAMA, DELTA, BETA, ALFA.
    b.model->sort(UNVAN, Qt::DescendingOrder);
    EXPECT_EQ(b.table->indexFieldNames(), "UNVAN DESC");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(b.model->index(0, UNVAN).data().toString(), "GAMA");
}

// Guards the current-row link a grid uses to follow the cursor.
TEST(RecordTableModel, ForwardsCursorMoves) {
    auto b = bind(cards());
    QSignalSpy current(b.model.get(), &RecordTableModel::currentRowChanged);
    // last() moves to the fourth record; the signal gives the 0-based model row 3, not recNo 4.
    b.table->last();
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last()[0].toInt(), 3);
}
