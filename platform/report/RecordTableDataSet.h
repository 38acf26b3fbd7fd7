#pragma once

#include "platform/report/DataSet.h"
#include "platform/table/RecordTable.h"

namespace velor::report {

// A record table as a report data set: its rows as currently filtered and sorted, typed
// values (amounts stay exact), the table's display texts, and its cursor as the current row.
// The table must outlive the preparation that reads it.
class RecordTableDataSet final : public DataSet {
public:
    explicit RecordTableDataSet(const velor::table::RecordTable& table);
    // Only one record of the table (the company by its id, for `Firma`); none when the id
    // is not in the table.
    RecordTableDataSet(const velor::table::RecordTable& table, velor::table::RecordId record);

    int rowCount() const override;
    QStringList fieldNames() const override { return m_table.fieldNames(); }
    int fieldIndex(const QString& field) const override { return m_table.fieldIndex(field); }
    Value value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    int currentRow() const override;

private:
    velor::table::RecordId recordOf(int row) const;

    const velor::table::RecordTable& m_table;
    velor::table::RecordId m_record = velor::table::NoRecord;
    bool m_single = false;
};

} // namespace velor::report
