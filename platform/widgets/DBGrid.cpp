/*
 * Shows a RecordTable through two models. RecordTableModel gives one column (section) per field,
 * and GridHeaderModel sits on top of it, taking titles and alignments from the grid's column
 * collection. GridDelegate lets screens format and paint cells. applyColumns maps each section to
 * the collection entry that shows it, in m_sectionColumn, and then orders, sizes and hides the
 * header sections to match; collection changes go through it and then emit columnsChanged. The
 * table's cursor and the view's current row follow each other through showTableRow and
 * currentChanged, and m_syncing stops each one from echoing the other.
 */
#include "platform/widgets/DBGrid.h"

#include "platform/table/RecordTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace velor::widgets {

// Titles and alignments come from the column collection, everything else from the table.
class GridHeaderModel final : public QIdentityProxyModel {
public:
    explicit GridHeaderModel(DBGrid* grid)
        : QIdentityProxyModel(grid)
        , m_grid(grid) {}

    // Horizontal titles and alignments come from the collection only for sections that a column
    // maps to. Other sections and the vertical header fall back to the table model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (const GridColumn* c = m_grid->columnForSection(section)) {
                if (role == Qt::DisplayRole)
                    return c->title;
                if (role == Qt::TextAlignmentRole)
                    return int(withVerticalCentre(c->titleAlignment));
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) {
            const GridColumn* c = m_grid->columnForSection(index.column());
            // A zero alignment means the column sets none, so the cell keeps the source model's
            // alignment.
            if (c && c->alignment)
                return int(withVerticalCentre(c->alignment));
        }
        return QIdentityProxyModel::data(index, role);
    }

    // The header reads titles through headerData on demand, so this signal is what makes it show a
    // changed collection. With no columns, the range 0..-1 would be invalid, so nothing is
    // emitted.
    void titlesChanged() {
        if (columnCount() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    static Qt::Alignment withVerticalCentre(Qt::Alignment a) {
        // AlignRight becomes AlignRight|AlignVCenter, while AlignRight|AlignTop stays as it is.
        return (a & Qt::AlignVertical_Mask) ? a : a | Qt::AlignVCenter;
    }

    DBGrid* m_grid;
};

// Normal cell painting between the screen's format and its painter.
class GridDelegate final : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // The order is: the option is filled from the model, then the screen's format may change
        // colours and font, then the standard drawing runs, and the screen's painter draws last,
        // on top.
        initStyleOption(&opt, index);
        m_grid->formatCell(opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (m_grid->m_textIndent > 0) {
            // The background fills the whole cell; the text starts further in.
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
            QStyleOptionViewItem inner = opt;
            // A cell starting at x 100 with an indent of 18 draws its item from x 118, while the
            // panel behind it still starts at 100.
            inner.rect.setLeft(opt.rect.left() + m_grid->m_textIndent);
            style->drawControl(QStyle::CE_ItemViewItem, &inner, painter, widget);
        } else {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        }
        m_grid->paintCell(*painter, opt, index);
    }

private:
    DBGrid* m_grid;
};

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent) {
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setAlternatingRowColors(true); // rows with an even record number
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(ScrollPerPixel);
    setItemDelegate(new GridDelegate(this)); // child of this grid

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // A minimum of 1 lets setFixedRowHeight use small heights. Fixed mode keeps rows from being
    // resized by the user.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_rowHeight);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setMinimumSectionSize(GridLineWidth + 1);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    connect(titles, &QHeaderView::sectionResized, this, &DBGrid::onSectionResized);
    connect(titles, &QHeaderView::sectionClicked, this, &DBGrid::onSectionClicked);
}

DBGrid::~DBGrid() = default;

void DBGrid::setTable(velor::table::RecordTable* table) {
    if (table == m_table)
        return;
    // The view is detached before the old models are deleted, so it never points at a deleted
    // model.
    setModel(nullptr);
    delete m_headerModel; // both are children of this grid; replaced with the table
    delete m_model;
    m_headerModel = nullptr;
    m_model = nullptr;
    m_table = table;
    if (!table)
        return;
    // The view sees only the header proxy. Being an identity proxy, its rows and columns match the
    // table model's one to one.
    m_model = new velor::table::RecordTableModel(table, this);
    m_headerModel = new GridHeaderModel(this);
    m_headerModel->setSourceModel(m_model);
    setModel(m_headerModel);
    connect(m_model, &velor::table::RecordTableModel::currentRowChanged, this,
            &DBGrid::showTableRow);
    // A reset forgets the current row; the header keeps its sections unless the table's
    // fields changed.
    connect(m_headerModel, &QAbstractItemModel::modelReset, this, [this] {
        // Only a change in the number of model columns rebuilds the mapping. A reset with the same
        // column count keeps the sections as they are.
        if (m_model->columnCount() != static_cast<int>(m_sectionColumn.size()))
            applyColumns();
        showTableRow(m_table ? m_table->currentRow() : -1);
    });
    // The columns are applied before the row is shown, so the search for the first shown column
    // already sees which sections are hidden.
    applyColumns();
    showTableRow(table->currentRow());
}

void DBGrid::setDesignedColumns(const GridColumns& columns) {
    m_designed = columns;
    setColumns(columns);
}

void DBGrid::restoreDesignedColumns() {
    setColumns(m_designed);
}

void DBGrid::setColumns(const GridColumns& columns) {
    m_columns = columns;
    applyColumns();
    Q_EMIT columnsChanged();
}

int DBGrid::columnOfField(const QString& field) const {
    // Searching backwards makes the last matching column win. The match ignores case, so "AD"
    // finds a column whose field is "ad".
    for (int i = columnCount() - 1; i >= 0; --i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DBGrid::setColumnVisible(int index, bool visible) {
    if (index < 0 || index >= columnCount() || m_columns[index].visible == visible)
        return;
    m_columns[index].visible = visible;
    applyColumns();
    Q_EMIT columnsChanged();
}

void DBGrid::setGridColumnWidth(int index, int width) {
    if (index < 0 || index >= columnCount() || m_columns[index].width == width)
        return;
    // A negative width is stored as 0.
    m_columns[index].width = std::max(0, width);
    applyColumns();
    Q_EMIT columnsChanged();
}

void DBGrid::moveColumn(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= columnCount() || to >= columnCount())
        return;
    // Only the collection order changes here; applyColumns then moves the header sections to
    // follow it.
    m_columns.move(from, to);
    applyColumns();
    Q_EMIT columnsChanged();
}

void DBGrid::setFixedRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    // The default section size is enough because the vertical header is in Fixed mode.
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
}

int DBGrid::sizeHintForRow(int) const {
    return m_rowHeight;
}

void DBGrid::setTextIndent(int pixels) {
    m_textIndent = std::max(0, pixels);
    // Only a repaint is needed, since the delegate reads m_textIndent while painting.
    viewport()->update();
}

void DBGrid::setTitleHint(const QString& hint) {
    QHeaderView* titles = horizontalHeader();
    titles->setToolTip(hint);
    if (hint.isEmpty())
        titles->unsetCursor();
    else
        titles->setCursor(Qt::PointingHandCursor);
}

bool DBGrid::saveColumns(QIODevice& device) const {
    return WriteGridColumns(device, m_columns);
}

bool DBGrid::restoreColumns(QIODevice& device) {
    GridColumns read;
    // When reading fails, the current columns stay and no signal is sent.
    if (!ReadGridColumns(device, read))
        return false;
    setColumns(read);
    return true;
}

void DBGrid::applyColumns() {
    if (!m_model)
        return;
    // m_applying stops onSectionResized from writing the resizes made here back into the
    // collection.
    m_applying = true;
    QHeaderView* titles = horizontalHeader();
    const int sections = m_model->columnCount();
    m_sectionColumn.assign(static_cast<std::size_t>(sections), -1);
    // The last column of a field is the one shown, as columnOfField finds it.
    for (int i = 0; i < columnCount(); ++i) {
        const int section = m_model->columnOfField(m_columns[i].field);
        if (section >= 0)
            m_sectionColumn[static_cast<std::size_t>(section)] = i;
    }
    // Stored widths leave out the grid line, and sections add it back: a width of 80 with the grid
    // shown gives a section of 81.
    const int line = showGrid() ? GridLineWidth : 0;
    int visual = 0;
    // Example: with fields [A, B, C] and a collection [C, A, C hidden], the mapping is [1, -1, 2].
    // Entry 0 is skipped, A is moved to visual 0, C to visual 1 and hidden, and B is hidden by the
    // loop below.
    for (int i = 0; i < columnCount(); ++i) {
        const int section = m_model->columnOfField(m_columns[i].field);
        if (section < 0 || m_sectionColumn[static_cast<std::size_t>(section)] != i)
            continue;
        titles->moveSection(titles->visualIndex(section), visual++);
        const GridColumn& c = m_columns[i];
        if (c.visible) {
            setColumnHidden(section, false);
            titles->resizeSection(section, c.width + line);
        } else {
            setColumnHidden(section, true);
        }
    }
    // Fields that no collection column shows stay hidden.
    for (int section = 0; section < sections; ++section)
        if (m_sectionColumn[static_cast<std::size_t>(section)] < 0)
            setColumnHidden(section, true);
    m_headerModel->titlesChanged();
    m_applying = false;
    viewport()->update();
}

const GridColumn* DBGrid::columnForSection(int section) const {
    if (section < 0 || section >= static_cast<int>(m_sectionColumn.size()))
        return nullptr;
    const int index = m_sectionColumn[static_cast<std::size_t>(section)];
    // The index is also checked against the collection, so a mapping longer than the collection
    // gives null instead of an entry past its end.
    return index >= 0 && index < columnCount() ? &m_columns[index] : nullptr;
}

void DBGrid::onSectionResized(int section, int, int newSize) {
    // Hiding a section reports it as resized to 0; only the user's resizing counts.
    if (m_applying || horizontalHeader()->isSectionHidden(section))
        return;
    if (section < 0 || section >= static_cast<int>(m_sectionColumn.size()))
        return;
    const int index = m_sectionColumn[static_cast<std::size_t>(section)];
    if (index < 0)
        return;
    const int line = showGrid() ? GridLineWidth : 0;
    // A user drag to 121 pixels with the grid shown stores 120. The signal is emitted for each
    // resize step.
    m_columns[index].width = std::max(0, newSize - line);
    Q_EMIT columnsChanged();
}

void DBGrid::onSectionClicked(int section) {
    if (section < 0 || section >= static_cast<int>(m_sectionColumn.size()))
        return;
    const int index = m_sectionColumn[static_cast<std::size_t>(section)];
    // A click on a section that no column shows sends nothing.
    if (index >= 0)
        Q_EMIT titleClicked(index, m_columns[index].field);
}

void DBGrid::showTableRow(int row) {
    // setCurrentIndex below calls currentChanged, which returns at once because m_syncing is set.
    // Without the flag, it would set the table's record again.
    if (m_syncing || !m_headerModel)
        return;
    m_syncing = true;
    // A row out of range, such as -1 for an empty table, leaves no selection.
    if (row < 0 || row >= m_headerModel->rowCount()) {
        selectionModel()->clear();
    } else {
        // The current column is kept when it is still shown, so moving between records keeps the
        // horizontal place.
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        if (column < 0 || isColumnHidden(column)) {
            // The first shown column.
            const QHeaderView* titles = horizontalHeader();
            // Sections are searched in visual order, so the leftmost shown section is chosen. When
            // every section is hidden, column 0 is used.
            for (int v = 0; v < titles->count() && column < 0; ++v)
                if (!titles->isSectionHidden(titles->logicalIndex(v)))
                    column = titles->logicalIndex(v);
            column = std::max(column, 0);
        }
        const QModelIndex index = m_headerModel->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Changes caused by showTableRow, and moves onto the row the table is already on, do not touch
    // the table.
    if (m_syncing || !m_table || !current.isValid() || current.row() == m_table->currentRow())
        return;
    m_syncing = true;
    try {
        // setRecNo takes a 1-based record number, so view row 0 is record 1.
        m_table->setRecNo(current.row() + 1);
    } catch (const std::exception&) {
        // A pending edit that cannot be posted keeps the cursor where it is.
    }
    m_syncing = false;
    // If the table refused the move or landed on another record, the view is put back on the
    // table's actual row.
    if (m_table->currentRow() != current.row())
        showTableRow(m_table->currentRow());
}

bool DBGrid::formatCell(QStyleOptionViewItem& option, const QModelIndex& index) const {
    const GridColumn* c = columnForSection(index.column());
    // False means nothing was changed. The delegate paints with the option either way.
    if (!c || !m_cellFormat)
        return false;
    m_cellFormat(index.row(), *c, option);
    return true;
}

void DBGrid::paintCell(QPainter& painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    const GridColumn* c = columnForSection(index.column());
    if (!c || !m_cellPainter)
        return;
    GridCellState state;
    if (option.state & QStyle::State_Selected)
        state |= GridCellFlag::Selected;
    // Focused describes the grid, not the cell, so every painted cell gets it while the grid has
    // the focus.
    if (hasFocus())
        state |= GridCellFlag::Focused;
    // Saving and restoring keeps the screen's pen, brush and clip changes from reaching the cells
    // painted next.
    painter.save();
    m_cellPainter(painter, option.rect, index.row(), *c, state);
    painter.restore();
}

} // namespace velor::widgets
