#include "ui/shell/GridSetting.h"
#include "core/SettingsFile.h"
#include "platform/table/RecordTable.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScrollBar>

using velor::table::FieldType;
using velor::widgets::GridColumn;
using velor::widgets::GridColumns;

namespace {

GridColumn col(const char* field, const char* title, int width, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = visible;
    return c;
}

class GridSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"KOD", "UNVAN", "YETKILI", "BAKIYE"})
            table.addField(QString::fromLatin1(name), FieldType::Text, 50);
        grid.setObjectName(QStringLiteral("CK_DBGrid"));
        grid.setTable(&table);
        grid.setDesignedColumns({col("KOD", "Kod", 80), col("UNVAN", "Unvan", 200),
                                 col("YETKILI", "Yetkili", 90, false),
                                 col("BAKIYE", "Bakiye", 120)});
        grid.resize(700, 300);
        grid.show();
        QFile::remove(GridLayoutPath(&grid, velor::test::settingsFolder()));
        window.setModal(false);
        window.setGrid(&grid, QStringLiteral("UNVAN"));
        window.show();
    }

    int width(const char* field) const { return grid.column(grid.columnOfField(field)).width; }
    int gridWidth() const { return grid.viewport()->width(); }

    velor::table::RecordTable table;
    velor::widgets::DBGrid grid;
    Tfrm_GridSetting window{nullptr};
};

} // namespace

// Guards against the list not mirroring the grid's columns and their visibility.
TEST_F(GridSettingTest, ListsEveryColumnWithItsMark) {
    ASSERT_EQ(window.ColumnList->count(), 4);
    EXPECT_EQ(window.ColumnList->item(2)->text(), QStringLiteral("Yetkili"));
    EXPECT_FALSE(window.ColumnList->isChecked(2));
    EXPECT_TRUE(window.ColumnList->isChecked(1));
    EXPECT_EQ(window.ColumnList->currentRow(), 0);
}

// Guards against a shown column getting a wrong width: back to its width at opening, 110 for
// one hidden then; the absorbing column takes what is left.
TEST_F(GridSettingTest, ShownColumnsGetTheirWidthAndTheTitleColumnTheRest) {
    window.ColumnList->setChecked(0, false);
    window.ColumnList->setChecked(0, true);
    EXPECT_EQ(width("KOD"), 80);
    window.ColumnList->setChecked(2, true);
    EXPECT_EQ(width("YETKILI"), Tfrm_GridSetting::ShownWidth);
    EXPECT_EQ(width("UNVAN"), gridWidth() - 80 - 110 - 120 - 4);

    // Everything else hidden: the grid's width less the one grid line.
    for (int row : {0, 2, 3})
        window.ColumnList->setChecked(row, false);
    EXPECT_EQ(width("UNVAN"), gridWidth() - 1);
}

// Guards against the title column shrinking below 50 pixels in a narrow grid.
TEST_F(GridSettingTest, TitleColumnKeepsFiftyPixels) {
    grid.resize(260, 300);
    window.ColumnList->setChecked(2, true);
    EXPECT_EQ(width("UNVAN"), 50);
}

// Guards against moves losing the mark or selection, running past the ends, or not moving the
// grid's column.
TEST_F(GridSettingTest, MovesKeepMarkAndSelection) {
    window.ColumnList->setCurrentRow(2);
    window.MoveSelected(-1);
    EXPECT_EQ(window.ColumnList->currentRow(), 1);
    EXPECT_FALSE(window.ColumnList->isChecked(1));
    EXPECT_EQ(grid.column(1).field, QStringLiteral("YETKILI"));
    window.ColumnList->setCurrentRow(0);
    window.MoveSelected(-1);
    EXPECT_EQ(grid.column(0).field, QStringLiteral("KOD"));
    window.ColumnList->setCurrentRow(3);
    window.MoveSelected(+1);
    EXPECT_EQ(grid.column(3).field, QStringLiteral("BAKIYE"));
}

// Guards against "Varsayılan" leaving the user's arrangement in the grid or the list.
TEST_F(GridSettingTest, DefaultRestoresTheDesignedColumns) {
    window.ColumnList->setCurrentRow(3);
    window.MoveSelected(-1);
    window.ColumnList->setChecked(0, false);
    window.RestoreDefault();
    EXPECT_EQ(grid.column(3).field, QStringLiteral("BAKIYE"));
    EXPECT_TRUE(grid.column(0).visible);
    EXPECT_TRUE(window.ColumnList->isChecked(0));
    EXPECT_EQ(window.ColumnList->item(3)->text(), QStringLiteral("Bakiye"));
}

// Guards against closing the window without saving the layout, or a saved layout not reading
// back into a freshly made grid.
TEST_F(GridSettingTest, ClosingSavesALayoutThatReadsBack) {
    window.ColumnList->setChecked(2, true);
    window.ColumnList->setCurrentRow(3);
    window.MoveSelected(-1);
    const GridColumns arranged = grid.columns();
    window.reject();
    EXPECT_FALSE(window.isVisible());

    velor::widgets::DBGrid fresh;
    fresh.setObjectName(QStringLiteral("CK_DBGrid"));
    fresh.setTable(&table);
    fresh.setDesignedColumns(grid.designedColumns());
    ASSERT_TRUE(RestoreGridLayout(&fresh, velor::test::settingsFolder()));
    EXPECT_EQ(fresh.columns(), arranged);
}
