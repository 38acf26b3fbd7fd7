#pragma once

#include "platform/table/RecordTable.h"
#include "platform/widgets/GridColumn.h"

#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>
#include <vector>

namespace velor::table {
class RecordTableModel;
}

namespace velor::widgets {

class GridHeaderModel;

enum class GridCellFlag {
    Selected = 0x1, // the row is the current (selected) row
    Focused = 0x2,  // the grid has the focus
};
Q_DECLARE_FLAGS(GridCellState, GridCellFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridCellState)

// A grid on a RecordTable: one row per record that passes the table's filter, in its order,
// the table's cursor and the grid's current row kept together, whole-row selection and a
// fixed row height. What it shows is its column collection (field, title, width, visibility,
// alignments and the print properties); the collection can be written to and read from a
// stream, and set back to the designed columns. Screens colour cells before the normal
// painting (cell format) and draw bars, marks and pictures after it (cell painter).
class DBGrid : public QTableView {
    Q_OBJECT
public:
    // Changes the option used to paint one cell: text colour, background, font.
    using CellFormat =
        std::function<void(int row, const GridColumn& column, QStyleOptionViewItem& option)>;
    // Draws over one cell after its normal painting.
    using CellPainter = std::function<void(QPainter& painter, const QRect& rect, int row,
                                           const GridColumn& column, GridCellState state)>;

    static constexpr int GridLineWidth = 1;
    static constexpr int DefaultRowHeight = 32;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setTable(velor::table::RecordTable* table);
    velor::table::RecordTable* table() const { return m_table; }
    velor::table::RecordTableModel* tableModel() const { return m_model; }

    // The designed columns: shown now, and what restoreDesignedColumns goes back to.
    void setDesignedColumns(const GridColumns& columns);
    void restoreDesignedColumns();
    const GridColumns& designedColumns() const { return m_designed; }

    const GridColumns& columns() const { return m_columns; }
    void setColumns(const GridColumns& columns);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    // The last column showing the field (visible or not); -1 when none does.
    int columnOfField(const QString& field) const;
    void setColumnVisible(int index, bool visible);
    void setGridColumnWidth(int index, int width);
    // Moves a column to another place in the collection.
    void moveColumn(int from, int to);

    // Every row has this height; rows are never sized to their contents.
    void setFixedRowHeight(int height);
    int fixedRowHeight() const { return m_rowHeight; }
    // Every row is fixedRowHeight() high; never measured from its cells.
    int sizeHintForRow(int row) const override;

    // Space left of every cell's text, for the marks screens draw at the cell's left edge.
    void setTextIndent(int pixels);
    int textIndent() const { return m_textIndent; }

    // A hint and the hand cursor while the mouse is over the titles ("Sıralamak için
    // tıklayın" on sortable lists); empty for none.
    void setTitleHint(const QString& hint);

    void setCellFormat(CellFormat format) { m_cellFormat = std::move(format); }
    void setCellPainter(CellPainter painter) { m_cellPainter = std::move(painter); }

    // The column stream of the whole collection; see GridColumn.h.
    bool saveColumns(QIODevice& device) const;
    bool restoreColumns(QIODevice& device);

Q_SIGNALS:
    // A click on a column title; the column's index in the collection and its field.
    void titleClicked(int column, const QString& field);
    // The collection changed (shown, hidden, resized, moved, restored).
    void columnsChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class GridDelegate;
    friend class GridHeaderModel;

    void applyColumns();
    // The collection column that shows a model column (a field), or null.
    const GridColumn* columnForSection(int section) const;
    void onSectionResized(int section, int oldSize, int newSize);
    void onSectionClicked(int section);
    void showTableRow(int row);
    void paintCell(QPainter& painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    bool formatCell(QStyleOptionViewItem& option, const QModelIndex& index) const;

    velor::table::RecordTable* m_table = nullptr;
    velor::table::RecordTableModel* m_model = nullptr; // child of this grid
    GridHeaderModel* m_headerModel = nullptr;          // child of this grid
    GridColumns m_designed;
    GridColumns m_columns;
    std::vector<int> m_sectionColumn; // model column -> index in m_columns, -1 when none
    CellFormat m_cellFormat;
    CellPainter m_cellPainter;
    int m_rowHeight = DefaultRowHeight;
    int m_textIndent = 0;
    bool m_applying = false;
    bool m_syncing = false;
};

} // namespace velor::widgets
