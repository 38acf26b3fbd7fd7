/*
 * Adapts a RecordTable to Qt's item model. The constructor takes the table's row and field counts
 * once, then wires each table signal to the matching begin/end notification, so m_rows and
 * m_columns change only between a begin and its end. data() and headerData() read each cell from
 * the table when a view asks, through the record at that row. sort() passes ordering back to the
 * table as an index-field string. When the table is destroyed, the QPointer reads null and the
 * model resets to zero rows and columns.
 */
#include "platform/table/RecordTableModel.h"

namespace velor::table {

RecordTableModel::RecordTableModel(RecordTable* table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table) {
    // A null table leaves the model at zero rows and columns with no connections, and every
    // accessor then returns empty values.
    if (m_table) {
        m_rows = m_table->rowCount();
        m_columns = m_table->fieldCount();
        connectTable();
    }
}

void RecordTableModel::connectTable() {
    RecordTable* t = m_table;
    // The counts are read again only in the end step, so views keep seeing the old shape until
    // endResetModel.
    connect(t, &RecordTable::layoutAboutToReset, this, [this] { beginResetModel(); });
    connect(t, &RecordTable::layoutReset, this, [this] {
        m_rows = m_table ? m_table->rowCount() : 0;
        m_columns = m_table ? m_table->fieldCount() : 0;
        endResetModel();
    });
    connect(t, &RecordTable::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(t, &RecordTable::rowsInserted, this, [this](int first, int last) {
        // The span is inclusive: first 3, last 5 adds three rows.
        m_rows += last - first + 1;
        endInsertRows();
    });
    connect(t, &RecordTable::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(t, &RecordTable::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
    });
    // Example: moving row 2 to 5 passes destination 6 to Qt, and moving row 5 to 2 passes 2.
    connect(t, &RecordTable::rowAboutToMove, this, [this](int from, int to) {
        // Qt counts the destination before the move; the table counts it after.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(t, &RecordTable::rowMoved, this, [this](int, int) { endMoveRows(); });
    connect(t, &RecordTable::rowChanged, this, [this](int row) {
        // With no columns, index(row, -1) would be invalid, so nothing is emitted.
        if (m_columns > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    // Refreshes every cell the views know of, within the counts they were last given.
    connect(t, &RecordTable::valuesChanged, this, [this] {
        if (m_rows > 0 && m_columns > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    });
    connect(t, &RecordTable::currentRowChanged, this,
            [this](int row) { Q_EMIT currentRowChanged(row); });
    // Counts drop to zero inside a reset, because the views must not keep indexes into a table
    // that is gone.
    connect(t, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = m_columns = 0;
        endResetModel();
    });
}

int RecordTableModel::columnOfField(QStringView name) const {
    // Returns -1 when there is no table; otherwise it returns whatever fieldIndex reports.
    return m_table ? m_table->fieldIndex(name) : -1;
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent never has children.
    return parent.isValid() ? 0 : m_rows;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    // Bounds are checked against the counts the views were told, not the table's own counts.
    if (!m_table || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    // While controls are disabled the table may hold fewer rows than the views know of.
    if (index.row() >= m_table->rowCount())
        return {};
    const RecordId id = m_table->recordAt(index.row());
    const int field = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_table->displayText(id, field);
    case RawValueRole:
        return m_table->value(id, field);
    case AmountUnitsRole:
        // A null amount gives an empty variant rather than zero units.
        if (m_table->fieldDef(field).type != FieldType::Amount || m_table->isNull(id, field))
            return {};
        return qint64(m_table->amount(id, field).units());
    case RecordIdRole:
        return uint(id);
    case IsNullRole:
        return m_table->isNull(id, field);
    case Qt::TextAlignmentRole: {
        const FieldType t = m_table->fieldDef(field).type;
        if (t == FieldType::Integer || t == FieldType::Float || t == FieldType::Amount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers are 1-based row numbers, shown even without a table.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (!m_table || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole || role == FieldNameRole)
        return m_table->fieldDef(section).name;
    return {};
}

QHash<int, QByteArray> RecordTableModel::roleNames() const {
    // The base roles are kept, so the standard display and edit names still resolve.
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(RawValueRole, "rawValue");
    names.insert(AmountUnitsRole, "amountUnits");
    names.insert(RecordIdRole, "recordId");
    names.insert(IsNullRole, "isNull");
    names.insert(FieldNameRole, "fieldName");
    return names;
}

void RecordTableModel::sort(int column, Qt::SortOrder order) {
    if (!m_table || column < 0 || column >= m_columns)
        return;
    // Builds, for example, "Name DESC" for the column whose field is Name. An out-of-range column
    // is ignored.
    m_table->setIndexFieldNames(m_table->fieldDef(column).name + (order == Qt::DescendingOrder
                                                                      ? QStringLiteral(" DESC")
                                                                      : QStringLiteral(" ASC")));
}

} // namespace velor::table
