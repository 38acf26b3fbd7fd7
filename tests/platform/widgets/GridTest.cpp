#include "platform/table/RecordTable.h"
#include "platform/table/RecordTableModel.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace velor::widgets;
using velor::table::FieldType;
using velor::table::RecordTable;

namespace {

GridColumn col(const char* field, const char* title, int width, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = visible;
    return c;
}

// The account card list in small: the columns and widths of the card grid.
GridColumns cardColumns() {
    GridColumns c = {col("KOD", "Kod", 100),
                     col("OKOD", "Özel Kod", 64, false),
                     col("UNVAN", "Unvan", 355),
                     col("XKATEGORI", "Kategori", 100),
                     col("STARIH", "Son İşlem", 100),
                     col("BAKIYE", "Bakiye", 150),
                     col("PBIRIM", "P.Birim", 64, false)};
    c[4].titleAlignment = Qt::AlignHCenter;
    c[4].printWidth = 180;
    c[4].printFormat = QStringLiteral("dd.mm.yyyy");
    c[5].printWidth = 280;
    c[5].printFormat = QStringLiteral("#,##0.00");
    c[5].printDisplayText = true;
    return c;
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, type] : {std::pair{"ID", FieldType::Integer},
                                         {"KOD", FieldType::Text},
                                         {"OKOD", FieldType::Text},
                                         {"UNVAN", FieldType::Text},
                                         {"XKATEGORI", FieldType::Text},
                                         {"STARIH", FieldType::Date},
                                         {"BAKIYE", FieldType::Amount},
                                         {"PBIRIM", FieldType::Text}})
            table.addField(QString::fromLatin1(name), type, type == FieldType::Text ? 100 : 0);
        const char* titles[] = {"KURU GIDA TİCARET", "ÖZ MARMARA İNŞAAT", "BEYAZ EŞYA LTD",
                                "DENİZ NAKLİYAT", "ÇINAR KIRTASİYE"};
        for (int i = 0; i < 5; ++i) {
            table.append();
            table.fieldByName(u"ID").setInteger(i + 1);
            table.fieldByName(u"KOD").setString(
                QStringLiteral("C%1").arg(i + 1, 4, 10, QChar('0')));
            table.fieldByName(u"UNVAN").setString(QString::fromUtf8(titles[i]));
            table.fieldByName(u"BAKIYE").setAmount(velor::Amount::fromUnits((i - 2) * 1000000));
            table.fieldByName(u"PBIRIM").setString(QStringLiteral("TL"));
            table.post();
        }
        table.first();
        grid.setObjectName(QStringLiteral("CK_DBGrid"));
        grid.setTable(&table);
        s_modelFailures.clear();
        m_previousHandler = qInstallMessageHandler(&GridTest::collectModelFailures);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        grid.setDesignedColumns(cardColumns());
        grid.resize(900, 300);
    }

    void TearDown() override {
        tester.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(s_modelFailures.isEmpty()) << s_modelFailures.join(u'\n').toStdString();
    }

    // The model tester reports broken model behaviour as warnings starting with "FAIL!".
    static void collectModelFailures(QtMsgType type, const QMessageLogContext&,
                                     const QString& message) {
        if (type != QtDebugMsg && message.contains(QStringLiteral("FAIL!")))
            s_modelFailures << message;
    }

    int sectionOf(const char* field) const {
        return grid.tableModel()->columnOfField(QString::fromLatin1(field));
    }
    // Fields in the order the grid shows them, hidden ones left out.
    QStringList shownFields() const {
        QStringList out;
        const QHeaderView* h = grid.horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int s = h->logicalIndex(v);
            if (!h->isSectionHidden(s))
                out << table.fieldDef(s).name;
        }
        return out;
    }

    RecordTable table{QStringLiteral("T_CariKart")};
    DBGrid grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QtMessageHandler m_previousHandler = nullptr;
    static inline QStringList s_modelFailures;
};

} // namespace

// Guards the designed columns reaching the screen: order, visibility, widths (plus the grid
// line) and titles from the collection, fields outside it hidden.
TEST_F(GridTest, ShowsTheColumnCollection) {
    EXPECT_EQ(shownFields(), QStringList({"KOD", "UNVAN", "XKATEGORI", "STARIH", "BAKIYE"}));
    EXPECT_EQ(grid.columnWidth(sectionOf("UNVAN")), 355 + DBGrid::GridLineWidth);
    EXPECT_EQ(grid.model()->headerData(sectionOf("STARIH"), Qt::Horizontal).toString(),
              QStringLiteral("Son İşlem"));
    EXPECT_EQ(grid.model()
                  ->headerData(sectionOf("STARIH"), Qt::Horizontal, Qt::TextAlignmentRole)
                  .toInt(),
              int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(grid.columnOfField(QStringLiteral("bakiye")), 5);
    EXPECT_EQ(grid.columnOfField(QStringLiteral("YOK")), -1);
}

// Guards the column stream: a collection changed every way (moved, hidden, shown, resized by
// the user, realigned) must come back identical in a fresh grid, on screen too.
TEST_F(GridTest, LayoutFileRoundTrip) {
    grid.moveColumn(5, 1);                                           // BAKIYE after KOD
    grid.setColumnVisible(2, true);                                  // OKOD shown
    grid.setColumnVisible(4, false);                                 // XKATEGORI hidden
    grid.horizontalHeader()->resizeSection(sectionOf("UNVAN"), 201); // the user drags
    GridColumns changed = grid.columns();
    EXPECT_EQ(changed[3].width, 200);
    changed[0].alignment = Qt::AlignRight;
    grid.setColumns(changed);

    const QString folder = velor::test::settingsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SaveGridLayout(&grid, folder));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("ck_dbgrid2.pgr"))));

    DBGrid other;
    other.setObjectName(QStringLiteral("CK_DBGrid"));
    other.setTable(&table);
    other.setDesignedColumns(cardColumns());
    ASSERT_TRUE(RestoreGridLayout(&other, folder));
    EXPECT_EQ(other.columns(), grid.columns());
    EXPECT_EQ(other.designedColumns(), cardColumns());
    for (int s = 0; s < table.fieldCount(); ++s) {
        EXPECT_EQ(other.isColumnHidden(s), grid.isColumnHidden(s)) << s;
        EXPECT_EQ(other.horizontalHeader()->visualIndex(s), grid.horizontalHeader()->visualIndex(s))
            << s;
        if (!grid.isColumnHidden(s)) {
            EXPECT_EQ(other.columnWidth(s), grid.columnWidth(s)) << s;
        }
    }
    QFile::remove(GridLayoutPath(&grid, folder));
}

// Guards "errors are ignored, keeping the designed columns": no file, an empty or damaged one,
// or one of another kind never changes the grid.
TEST_F(GridTest, DamagedLayoutKeepsTheDesignedColumns) {
    const QString folder = velor::test::settingsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = GridLayoutPath(&grid, folder);
    QFile::remove(path);
    EXPECT_FALSE(RestoreGridLayout(&grid, folder));

    const QByteArray damaged[] = {
        "",
        "\x00\x01\x02 not a layout",
        R"({"kind":"velor-grid-columns","version":1,"columns":[{"field":"KOD")",
        R"({"kind":"something-else","version":1,"columns":[]})",
        R"({"kind":"velor-grid-columns","version":2,"columns":[]})",
        R"({"kind":"velor-grid-columns","version":1,"columns":[]})",
        R"({"kind":"velor-grid-columns","version":1,"columns":[{"field":"KOD","title":"Kod",
            "width":-5,"visible":true,"alignment":0,"titleAlignment":1,"printWidth":0,
            "printFormat":"","printDisplayText":false}]})",
        R"({"kind":"velor-grid-columns","version":1,"columns":[{"field":"KOD","title":"Kod",
            "width":80,"visible":"yes","alignment":0,"titleAlignment":1,"printWidth":0,
            "printFormat":"","printDisplayText":false}]})",
    };
    for (const QByteArray& bytes : damaged) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(RestoreGridLayout(&grid, folder)) << bytes.constData();
        EXPECT_EQ(grid.columns(), cardColumns()) << bytes.constData();
    }
    QFile::remove(path);
}

// Guards "Varsayılan": the designed columns come back after any change.
TEST_F(GridTest, RestoreDesignedColumns) {
    grid.moveColumn(0, 6);
    grid.setColumnVisible(0, false);
    grid.setGridColumnWidth(1, 10);
    ASSERT_NE(grid.columns(), cardColumns());
    grid.restoreDesignedColumns();
    EXPECT_EQ(grid.columns(), cardColumns());
    EXPECT_EQ(shownFields(), QStringList({"KOD", "UNVAN", "XKATEGORI", "STARIH", "BAKIYE"}));
}

// Guards the column state across a table reset: a filter resets the model, which makes a
// header forget hidden and moved sections.
TEST_F(GridTest, FilterKeepsColumnsAndCursor) {
    grid.moveColumn(5, 0);
    const QStringList before = shownFields();
    table.setFilter(QStringLiteral("BAKIYE > 0"));
    table.setFiltered(true);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(shownFields(), before);
    EXPECT_EQ(grid.currentIndex().row(), table.currentRow());
}

struct FitCase {
    const char* name;
    QList<std::pair<int, bool>> others; // width, visible of the columns besides UNVAN
    int total;
    int expected;
};

// Guards the absorbing column: the rest of the width minus one pixel per visible column,
// never less than 50, hidden columns not counted.
TEST_F(GridTest, FitGridColumn) {
    const FitCase cases[] = {
        {"four others", {{100, true}, {100, true}, {150, true}, {64, false}}, 800, 800 - 350 - 4},
        {"too narrow", {{100, true}, {100, true}, {150, true}, {64, false}}, 300, 50},
        {"exactly 50", {{100, true}, {100, false}, {150, false}, {64, false}}, 152, 50},
        {"51", {{100, true}, {100, false}, {150, false}, {64, false}}, 153, 51},
        {"alone", {{100, false}, {100, false}, {150, false}, {64, false}}, 600, 599},
    };
    for (const auto& c : cases) {
        GridColumns cols = {col("KOD", "Kod", c.others[0].first, c.others[0].second),
                            col("UNVAN", "Unvan", 355),
                            col("XKATEGORI", "Kategori", c.others[1].first, c.others[1].second),
                            col("BAKIYE", "Bakiye", c.others[2].first, c.others[2].second),
                            col("PBIRIM", "P.Birim", c.others[3].first, c.others[3].second)};
        grid.setColumns(cols);
        FitGridColumn(&grid, QStringLiteral("UNVAN"), c.total);
        EXPECT_EQ(grid.column(1).width, c.expected) << c.name;
        EXPECT_EQ(grid.columnWidth(sectionOf("UNVAN")), c.expected + DBGrid::GridLineWidth)
            << c.name;
    }
    // A hidden absorbing column is left alone.
    grid.setColumnVisible(1, false);
    FitGridColumn(&grid, QStringLiteral("UNVAN"), 1000);
    EXPECT_EQ(grid.column(1).width, 599);
}

// Guards the owner-drawn hook: called after normal painting for every shown cell with its
// column and the selected state, never for hidden columns; what it draws stays visible.
TEST_F(GridTest, CellPainterDrawsOverShownCells) {
    struct Call {
        int row;
        QString field;
        GridCellState state;
    };
    QList<Call> calls;
    grid.setCellPainter(
        [&](QPainter& p, const QRect& rect, int row, const GridColumn& c, GridCellState state) {
            calls.append({row, c.field, state});
            if (c.field == u"KOD")
                p.fillRect(QRect(rect.left() + 7, rect.top() + 8, 3, 16), QColor(227, 36, 43));
        });
    int formatted = 0;
    grid.setCellFormat([&](int, const GridColumn& c, QStyleOptionViewItem& option) {
        ++formatted;
        if (c.field == u"BAKIYE")
            option.palette.setColor(QPalette::Text, QColor(0, 90, 230));
    });
    table.setRecNo(2);
    const QImage image = grid.grab().toImage();

    ASSERT_FALSE(calls.isEmpty());
    EXPECT_GT(formatted, 0);
    for (const Call& c : calls) {
        EXPECT_NE(c.field, QStringLiteral("OKOD"));
        EXPECT_NE(c.field, QStringLiteral("PBIRIM"));
        EXPECT_EQ(c.state.testFlag(GridCellFlag::Selected), c.row == 1) << c.row;
    }
    QSet<int> kodRows;
    for (const Call& c : calls)
        if (c.field == u"KOD")
            kodRows.insert(c.row);
    EXPECT_EQ(kodRows, QSet<int>({0, 1, 2, 3, 4}));

    const QRect cell = grid.visualRect(grid.model()->index(3, sectionOf("KOD")));
    const QPoint bar = grid.viewport()->mapTo(&grid, cell.topLeft() + QPoint(8, 12));
    EXPECT_EQ(image.pixelColor(bar), QColor(227, 36, 43));
}

// Guards the fixed row height: rows never grow with their contents.
TEST_F(GridTest, FixedRowHeight) {
    table.setRecNo(1);
    table.edit();
    table.fieldByName(u"UNVAN").setString(QStringLiteral("İKİ\nSATIR\nÜÇ"));
    table.post();
    grid.resizeRowsToContents();
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        EXPECT_EQ(grid.rowHeight(r), DBGrid::DefaultRowHeight);
    grid.setFixedRowHeight(24);
    EXPECT_EQ(grid.rowHeight(4), 24);
}

// Guards sorting by title: a click on a title reports the collection column and its field.
TEST_F(GridTest, TitleClickSignal) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &DBGrid::titleClicked);
    QHeaderView* titles = grid.horizontalHeader();
    const int section = sectionOf("BAKIYE");
    const QPoint at(titles->sectionViewportPosition(section) + 10, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 5);
    EXPECT_EQ(clicks.at(0).at(1).toString(), QStringLiteral("BAKIYE"));
}

// Guards the cursor link: the table's current record and the grid's current row follow each
// other both ways, so screens act on the row the user sees selected.
TEST_F(GridTest, CursorAndCurrentRowFollowEachOther) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    table.setRecNo(4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(3, {}));

    const QRect cell = grid.visualRect(grid.model()->index(1, sectionOf("UNVAN")));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.fieldByName(u"ID").asInteger(), 2);
}
