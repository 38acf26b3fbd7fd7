/*
 * Provides the default display text of any data set and an in-memory table whose columns are named
 * case-insensitively. m_index maps each upper-cased field name to its column, and ensureField adds
 * a column on first use and widens every stored row to match, so each row always holds one value
 * per field. Per-field display functions, when set, replace the plain text in displayText.
 */
#include "platform/report/DataSet.h"

namespace velor::report {

QString DataSet::displayText(int row, int field) const {
    return value(row, field).toString();
}

MapDataSet::MapDataSet(const QStringList& fields) {
    for (const QString& f : fields)
        ensureField(f);
}

// Lookup uses the upper-cased name, so "Tutar" and "TUTAR" share one column, and m_fields keeps
// the spelling that was given first.
int MapDataSet::ensureField(const QString& field) {
    const QString key = field.toUpper();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return *it;
    const int pos = int(m_fields.size());
    m_fields << field;
    m_index.insert(key, pos);
    // Rows added before this field get an empty value for it, keeping every row as wide as
    // m_fields.
    for (auto& row : m_rows)
        row.resize(m_fields.size());
    return pos;
}

int MapDataSet::addRow(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ensureField(it.key());
    std::vector<Value> row(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[m_index.value(it.key().toUpper())] = Value::fromVariant(it.value());
    m_rows.push_back(std::move(row));
    return int(m_rows.size()) - 1;
}

// The field is created even when the row is out of range; in that case the value is dropped.
void MapDataSet::setValue(int row, const QString& field, const Value& value) {
    const int f = ensureField(field);
    if (row >= 0 && row < rowCount())
        m_rows[row][f] = value;
}

// Only rows are removed; fields, display functions and the current row stay as they were.
void MapDataSet::clear() {
    m_rows.clear();
}

void MapDataSet::setDisplay(const QString& field, DisplayFn fn) {
    m_display.insert(ensureField(field), std::move(fn));
}

std::shared_ptr<MapDataSet> MapDataSet::single(const QVariantMap& values) {
    auto set = std::make_shared<MapDataSet>();
    set->addRow(values);
    return set;
}

int MapDataSet::fieldIndex(const QString& field) const {
    return m_index.value(field.toUpper(), -1);
}

// Out-of-range rows or fields, including -1 from fieldIndex, give an empty Value instead of
// failing.
Value MapDataSet::value(int row, int field) const {
    if (row < 0 || row >= rowCount() || field < 0 || field >= int(m_fields.size()))
        return {};
    return m_rows[row][field];
}

// A display function runs only for an existing row; other rows and fields without one fall back to
// the value's plain text.
QString MapDataSet::displayText(int row, int field) const {
    const auto it = m_display.constFind(field);
    if (it != m_display.constEnd() && row >= 0 && row < rowCount())
        return (*it)(*this, row);
    return DataSet::displayText(row, field);
}

} // namespace velor::report
