/*
 * Adapts a record table to the report's data-set interface. Rows become record ids through
 * recordOf: in table mode it asks the table for the record at that row, and in single-record mode
 * it returns the one fixed record. value turns a field into a typed Value chosen by the field's
 * declared type, and displayText passes the table's own text through. Both return an empty result
 * for a row or field out of range.
 */
#include "platform/report/RecordTableDataSet.h"

namespace velor::report {

using velor::table::FieldType;
using velor::table::NoRecord;
using velor::table::RecordId;

RecordTableDataSet::RecordTableDataSet(const velor::table::RecordTable& table)
    : m_table(table) {}

// An id the table does not hold becomes NoRecord here, so rowCount reports 0 and every lookup on
// the set comes back empty.
RecordTableDataSet::RecordTableDataSet(const velor::table::RecordTable& table, RecordId record)
    : m_table(table)
    , m_record(table.contains(record) ? record : NoRecord)
    , m_single(true) {}

int RecordTableDataSet::rowCount() const {
    if (m_single)
        return m_record == NoRecord ? 0 : 1;
    return m_table.rowCount();
}

RecordId RecordTableDataSet::recordOf(int row) const {
    if (row < 0 || row >= rowCount())
        return NoRecord;
    return m_single ? m_record : m_table.recordAt(row);
}

int RecordTableDataSet::currentRow() const {
    // A negative table cursor, such as -1, is clamped to row 0. Single-record mode always reports
    // row 0.
    return m_single ? 0 : std::max(0, m_table.currentRow());
}

Value RecordTableDataSet::value(int row, int field) const {
    const RecordId id = recordOf(row);
    if (id == NoRecord || field < 0 || field >= m_table.fieldCount() || m_table.isNull(id, field))
        return {};
    switch (m_table.fieldDef(field).type) {
    case FieldType::Integer:
        return Value(std::int64_t(m_table.integer(id, field)));
    case FieldType::Float:
        return Value(m_table.number(id, field));
    case FieldType::Amount:
        return Value(m_table.amount(id, field));
    case FieldType::Text:
    case FieldType::Memo:
        return Value(m_table.text(id, field));
    case FieldType::Date:
        return Value(m_table.date(id, field));
    case FieldType::Time:
        return Value(m_table.time(id, field));
    case FieldType::DateTime:
        return Value(m_table.dateTime(id, field));
    // Blob fields give an empty Value, the same as a null field.
    case FieldType::Blob:
        break;
    }
    return {};
}

QString RecordTableDataSet::displayText(int row, int field) const {
    const RecordId id = recordOf(row);
    if (id == NoRecord || field < 0 || field >= m_table.fieldCount())
        return {};
    return m_table.displayText(id, field);
}

} // namespace velor::report
