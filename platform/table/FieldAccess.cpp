/*
 * Gives typed reads and writes of a table's cells through three classes. RowView reads one fixed
 * record by its id, whatever the table's position. FieldAccess reads the table's current record
 * and converts each value it is given into the field's stored form (32-bit or 64-bit integer,
 * double, text or bytes), throwing RecordTableError when the field's type cannot take it.
 * BulkLoader fills a table in browse mode by writing straight into the column vectors, one
 * beginRow/set.../endRow cycle per record. Then finish(), or the destructor, drops an unended row,
 * ends loading and sorts, filters and repositions the table in one reset.
 */
#include "platform/table/RecordTable.h"

#include "core/CommonUtils.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/TableDetail.h"

namespace velor::table {

using namespace detail;

// ---------------------------------------------------------------- RowView and FieldAccess

bool RowView::isNull(int field) const {
    // Every RowView read passes its own record id, so it never depends on or moves the table's
    // current row.
    return m_table->cellIsNull(m_id, field);
}
int RowView::integer(int field) const {
    return m_table->integer(m_id, field);
}
double RowView::number(int field) const {
    return m_table->number(m_id, field);
}
velor::Amount RowView::amount(int field) const {
    return m_table->amount(m_id, field);
}
QString RowView::text(int field) const {
    return m_table->text(m_id, field);
}
QDate RowView::date(int field) const {
    return m_table->date(m_id, field);
}
QTime RowView::time(int field) const {
    return m_table->time(m_id, field);
}
QDateTime RowView::dateTime(int field) const {
    return m_table->dateTime(m_id, field);
}
QByteArray RowView::blob(int field) const {
    return m_table->blob(m_id, field);
}
QVariant RowView::value(int field) const {
    return m_table->value(m_id, field);
}

// Returns a reference into the table's field definition rather than a copy.
const QString& FieldAccess::name() const {
    return m_table->fieldDef(m_field).name;
}
bool FieldAccess::isNull() const {
    // Each FieldAccess read asks for current() at the time of the call, so one accessor follows
    // the table as it moves between records.
    return m_table->current().isNull(m_field);
}
int FieldAccess::asInteger() const {
    return m_table->current().integer(m_field);
}
double FieldAccess::asFloat() const {
    return m_table->current().number(m_field);
}
velor::Amount FieldAccess::asAmount() const {
    return m_table->current().amount(m_field);
}
QString FieldAccess::asString() const {
    return m_table->current().text(m_field);
}
QDate FieldAccess::asDate() const {
    return m_table->current().date(m_field);
}
QTime FieldAccess::asTime() const {
    return m_table->current().time(m_field);
}
QDateTime FieldAccess::asDateTime() const {
    return m_table->current().dateTime(m_field);
}
QByteArray FieldAccess::asBlob() const {
    return m_table->current().blob(m_field);
}
QVariant FieldAccess::value() const {
    return m_table->current().value(m_field);
}

// Amount fields store whole units, so the integer is scaled by Amount::Scale; at 1/10000 units, 5
// is stored as 50000.
void FieldAccess::setInteger(int value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Integer)
        m_table->setCellInt(m_field, value);
    else if (t == FieldType::Float)
        m_table->setCellFloat(m_field, value);
    else if (t == FieldType::Amount)
        m_table->setCellInt(m_field, std::int64_t(value) * velor::Amount::Scale);
    else if (isTextType(t))
        m_table->setCellText(m_field, QString::number(value));
    else
        throw RecordTableError(name().toStdString() + " does not take an integer");
}

// An Amount field goes through Amount::fromDouble, and an Integer field through std::llround,
// which rounds halves away from zero, so 2.5 is stored as 3 and -2.5 as -3.
void FieldAccess::setFloat(double value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Float)
        m_table->setCellFloat(m_field, value);
    else if (t == FieldType::Amount)
        m_table->setCellInt(m_field, velor::Amount::fromDouble(value).units());
    else if (t == FieldType::Integer)
        m_table->setCellInt(m_field, std::llround(value));
    else if (isTextType(t))
        m_table->setCellText(m_field, plainNumber(value));
    else
        throw RecordTableError(name().toStdString() + " does not take a number");
}

// An Integer field gets the amount rounded through its double value, so 2.5000 is stored as 3.
void FieldAccess::setAmount(velor::Amount value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Amount)
        m_table->setCellInt(m_field, value.units());
    else if (t == FieldType::Float)
        m_table->setCellFloat(m_field, value.toDouble());
    else if (t == FieldType::Integer)
        m_table->setCellInt(m_field, std::llround(value.toDouble()));
    else if (isTextType(t))
        m_table->setCellText(m_field, plainNumber(value));
    else
        throw RecordTableError(name().toStdString() + " does not take an amount");
}

// Text fields keep the string exactly as given. Every other type parses a trimmed copy, and blank
// input clears the cell rather than raising an error.
void FieldAccess::setString(const QString& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (isTextType(t)) {
        m_table->setCellText(m_field, value);
        return;
    }
    const QString s = value.trimmed();
    // Blob is left out because an empty byte array is a value of its own; the blob case below
    // stores the untrimmed original.
    if (s.isEmpty() && t != FieldType::Blob) {
        m_table->setCellNull(m_field);
        return;
    }
    // The message quotes the value as given, before trimming, so the user sees their own input.
    auto bad = [&] {
        return RecordTableError("'" + value.toStdString() + "' is not a valid value for " +
                                name().toStdString());
    };
    switch (t) {
    case FieldType::Integer: {
        bool ok = false;
        // QString::toInt accepts only a base-10 whole number inside int range; "12.0" or
        // "3000000000" sets ok to false.
        const int v = s.toInt(&ok);
        if (!ok)
            throw bad();
        m_table->setCellInt(m_field, v);
        break;
    }
    case FieldType::Float: {
        const auto v = parseNumber(s);
        if (!v)
            throw bad();
        m_table->setCellFloat(m_field, *v);
        break;
    }
    case FieldType::Amount:
        // A ConversionError from ParseAmount becomes the same RecordTableError as every other bad
        // value, naming the field.
        try {
            m_table->setCellInt(m_field, ParseAmount(s).units());
        } catch (const ConversionError&) {
            throw bad();
        }
        break;
    case FieldType::Date: {
        const auto d = parseDate(s);
        if (!d)
            throw bad();
        // Dates, times and date-times are stored as integers (dayOf, milliseconds since midnight,
        // dayTimeOf), matching what the filter's number nodes compare.
        m_table->setCellInt(m_field, dayOf(*d));
        break;
    }
    case FieldType::Time: {
        const auto tm = parseTime(s);
        if (!tm)
            throw bad();
        m_table->setCellInt(m_field, tm->msecsSinceStartOfDay());
        break;
    }
    case FieldType::DateTime: {
        const auto dt = parseDateTime(s);
        if (!dt)
            throw bad();
        m_table->setCellInt(m_field, dayTimeOf(*dt));
        break;
    }
    case FieldType::Blob:
        m_table->setCellBlob(m_field, value.toUtf8());
        break;
    default:
        break;
    }
}

// A DateTime field receives the day at midnight; an invalid date goes through dayTimeOf with an
// invalid QDateTime.
void FieldAccess::setDate(const QDate& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Date)
        m_table->setCellInt(m_field, dayOf(value));
    else if (t == FieldType::DateTime)
        m_table->setCellInt(
            m_field, dayTimeOf(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime()));
    else
        throw RecordTableError(name().toStdString() + " does not take a date");
}

void FieldAccess::setTime(const QTime& value) {
    if (m_table->fieldDef(m_field).type != FieldType::Time)
        throw RecordTableError(name().toStdString() + " does not take a time");
    // An invalid time becomes empty::Int32, the lowest int32, so empty times sort before all real
    // ones.
    m_table->setCellInt(m_field, value.isValid() ? value.msecsSinceStartOfDay() : empty::Int32);
}

// Into a Date field only the date part is kept, and into a Time field only the time of day; an
// invalid value stores the empty marker.
void FieldAccess::setDateTime(const QDateTime& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::DateTime)
        m_table->setCellInt(m_field, dayTimeOf(value));
    else if (t == FieldType::Date)
        m_table->setCellInt(m_field, value.isValid() ? dayOf(value.date()) : empty::Int32);
    else if (t == FieldType::Time)
        m_table->setCellInt(m_field,
                            value.isValid() ? value.time().msecsSinceStartOfDay() : empty::Int32);
    else
        throw RecordTableError(name().toStdString() + " does not take a date and time");
}

// Text fields take the bytes decoded as UTF-8.
void FieldAccess::setBlob(const QByteArray& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Blob)
        m_table->setCellBlob(m_field, value);
    else if (isTextType(t))
        m_table->setCellText(m_field, QString::fromUtf8(value));
    else
        throw RecordTableError(name().toStdString() + " does not take bytes");
}

// An invalid QVariant clears the cell. Bool and UInt go through setInteger, so true is stored as
// 1. LongLong, ULongLong and Float go through setFloat and take its rounding rules. All other
// types, strings included, go through toString and then the parsing in setString.
void FieldAccess::setValue(const QVariant& value) {
    if (!value.isValid()) {
        clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
        setInteger(value.toInt());
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(value.toDouble());
        break;
    case QMetaType::QDate:
        setDate(value.toDate());
        break;
    case QMetaType::QTime:
        setTime(value.toTime());
        break;
    case QMetaType::QDateTime:
        setDateTime(value.toDateTime());
        break;
    case QMetaType::QByteArray:
        setBlob(value.toByteArray());
        break;
    default:
        setString(value.toString());
        break;
    }
}

void FieldAccess::clear() {
    m_table->setCellNull(m_field);
}

// ---------------------------------------------------------------- BulkLoader

BulkLoader::BulkLoader(RecordTable& table, std::size_t expectedRows)
    : m_table(&table) {
    // Loading is only allowed from browse mode. m_loading stays set until finish(), which is the
    // only place shown that clears it.
    table.checkBrowseMode();
    table.m_loading = true;
    // Capacity is reserved for the rows already present plus the expected ones, so appending does
    // not reallocate each column as it grows.
    const std::size_t rows = table.m_alive.size() + expectedRows;
    table.m_alive.reserve(rows);
    for (auto& col : table.m_columns) {
        if (isInt32Type(col->type))
            col->i32.reserve(rows);
        else if (isInt64Type(col->type))
            col->i64.reserve(rows);
        else if (col->type == FieldType::Float)
            col->f64.reserve(rows);
        else if (isTextType(col->type))
            col->text.reserve(rows, expectedRows * 16);
        else
            col->blob.reserve(rows);
    }
}

// Calling finish from the destructor means a loader that goes out of scope, even through an
// exception, still ends loading and re-sorts. finish() does nothing on a second call.
BulkLoader::~BulkLoader() {
    try {
        finish();
    } catch (...) {
        // Only memory can run out here; the table keeps what it had.
    }
}

void BulkLoader::beginRow() {
    // A row that was begun but never closed with endRow is discarded, so a record counts only once
    // endRow() has been reached.
    if (m_row != NoRecord)
        m_table->dropLastRecord();
    m_row = m_table->newRecord();
}

void BulkLoader::endRow() {
    // Forgetting the id keeps the record; the row is committed simply because nothing drops it
    // later.
    m_row = NoRecord;
}

// Maps a field to its storage column and rejects calls made outside a row. Calculated fields have
// a negative column index because they have no stored data.
int BulkLoader::column(int field) const {
    if (m_row == NoRecord)
        throw RecordTableError("BulkLoader: beginRow() first");
    m_table->checkField(field);
    const int c = m_table->m_columnOf[std::size_t(field)];
    if (c < 0)
        throw RecordTableError("BulkLoader: a calculated field is not stored");
    return c;
}

// Writes go straight into the column vector at m_row, without the text conversions that
// FieldAccess offers. An Amount field is scaled to units, as in FieldAccess::setInteger.
void BulkLoader::setInteger(int field, int value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type == FieldType::Integer)
        col.i32[m_row] = value;
    else if (col.type == FieldType::Amount)
        col.i64[m_row] = std::int64_t(value) * velor::Amount::Scale;
    else if (col.type == FieldType::Float)
        col.f64[m_row] = value;
    else
        throw RecordTableError("BulkLoader: not a number field");
}

// Unlike FieldAccess::setFloat, Integer fields are refused here instead of being rounded.
void BulkLoader::setFloat(int field, double value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type == FieldType::Float)
        col.f64[m_row] = value;
    else if (col.type == FieldType::Amount)
        col.i64[m_row] = velor::Amount::fromDouble(value).units();
    else
        throw RecordTableError("BulkLoader: not a floating field");
}

void BulkLoader::setAmount(int field, velor::Amount value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type == FieldType::Amount)
        col.i64[m_row] = value.units();
    else if (col.type == FieldType::Float)
        col.f64[m_row] = value.toDouble();
    else
        throw RecordTableError("BulkLoader: not an amount field");
}

void BulkLoader::setText(int field, QStringView value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (!isTextType(col.type))
        throw RecordTableError("BulkLoader: not a text field");
    // storeText writes the view into the column's text store for this row.
    storeText(col, m_row, value);
}

void BulkLoader::setDate(int field, const QDate& value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type == FieldType::Date)
        col.i32[m_row] = dayOf(value);
    else if (col.type == FieldType::DateTime)
        col.i64[m_row] = dayTimeOf(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
    else
        throw RecordTableError("BulkLoader: not a date field");
}

void BulkLoader::setTime(int field, const QTime& value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type != FieldType::Time)
        throw RecordTableError("BulkLoader: not a time field");
    // An invalid time is stored as empty::Int32, the same marker FieldAccess::setTime uses.
    col.i32[m_row] = value.isValid() ? value.msecsSinceStartOfDay() : empty::Int32;
}

void BulkLoader::setDateTime(int field, const QDateTime& value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type == FieldType::DateTime)
        col.i64[m_row] = dayTimeOf(value);
    else if (col.type == FieldType::Date)
        col.i32[m_row] = value.isValid() ? dayOf(value.date()) : empty::Int32;
    else if (col.type == FieldType::Time)
        col.i32[m_row] = value.isValid() ? value.time().msecsSinceStartOfDay() : empty::Int32;
    else
        throw RecordTableError("BulkLoader: not a date-time field");
}

void BulkLoader::setBlob(int field, const QByteArray& value) {
    auto& col = *m_table->m_columns[std::size_t(column(field))];
    if (col.type != FieldType::Blob)
        throw RecordTableError("BulkLoader: not a blob field");
    col.blob[m_row] = value;
}

// The flag makes finish() safe to call both explicitly and again from the destructor.
void BulkLoader::finish() {
    if (m_finished)
        return;
    m_finished = true;
    // A row still open is dropped, just as beginRow would drop it.
    if (m_row != NoRecord) {
        m_table->dropLastRecord();
        m_row = NoRecord;
    }
    RecordTable& t = *m_table;
    // Loading is switched off before sorting and filtering so that they run as normal table
    // operations on the full data.
    t.m_loading = false;
    for (auto& col : t.m_columns) {
        // Text and key stores give back capacity reserved beyond what the loaded rows use.
        col->text.shrinkToFit();
        if (col->keys)
            col->keys->shrinkToFit();
    }
    // Sorting and filtering sit between beginReset and endReset, so they appear as one reset
    // rather than many row changes.
    t.beginReset();
    t.sortAll();
    t.filterAll();
    t.endReset();
    // The old position is forgotten before first(), which then places the table on its first
    // visible record.
    t.m_row = -1;
    t.first();
}

} // namespace velor::table
