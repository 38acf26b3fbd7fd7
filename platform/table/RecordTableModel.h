#pragma once

#include "platform/table/RecordTable.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace velor::table {

// A grid's view of a RecordTable: one row per record passing the filter, in index order, one
// column per field (calculated ones included). Nothing is computed per row up front: cells
// are read when a view asks for them, so a grid over a million rows opens at once.
// Single-record changes arrive as exact row signals; bulk loads, filters and re-sorts as one
// reset. While the table's controls are disabled the model holds still and resets once when
// they are enabled again.
class RecordTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        // The typed value (QVariant() when empty; Amount fields as double).
        RawValueRole = Qt::UserRole,
        // Amount fields: qint64 units of 1/10000, exact.
        AmountUnitsRole,
        // The record's RecordId (uint).
        RecordIdRole,
        IsNullRole,
        // Header only: the field name.
        FieldNameRole,
    };

    explicit RecordTableModel(RecordTable* table, QObject* parent = nullptr);

    RecordTable* table() const { return m_table; }
    // The field shown in a column (columns are the table's fields in order).
    int fieldOfColumn(int column) const { return column; }
    int columnOfField(QStringView name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Orders the table by the column's field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // The table's cursor moved to this row (-1 when empty): for the view's current index.
    void currentRowChanged(int row);

private:
    void connectTable();

    QPointer<RecordTable> m_table;
    // What the views were last told; the table may be ahead while its controls are disabled.
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace velor::table
