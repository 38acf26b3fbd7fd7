/*
 * Keeps a named table of records in per-field columns, plus calculated fields whose values come
 * from a per-field function on each read, and an edit buffer that append or edit fills, setters
 * change and post writes back. Fields must be defined while the table has no record slots; a
 * stored field reaches its column through m_columnOf, and a column may be shared with one partner
 * table, after which both must create and drop records in step. Readers convert between stored
 * forms and treat the empty sentinels as null or zero. post keeps m_order, and m_view while a
 * filter is active, sorted and emits row-level signals, or marks the table dirty so enableControls
 * can announce a single reset instead.
 */
#include "platform/table/RecordTable.h"

#include "core/CommonUtils.h"
#include "platform/table/FilterExpression.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/TableDetail.h"

namespace velor::table {

using namespace detail;

// ---------------------------------------------------------------- RecordTable: fields

RecordTable::RecordTable(const QString& name, QObject* parent)
    : QObject(parent) {
    setObjectName(name);
}

// Clears the partner's back pointer so it never reaches this destroyed table; the columns it
// shares stay alive through the partner's own shared_ptr copies.
RecordTable::~RecordTable() {
    if (m_partner)
        m_partner->m_partner = nullptr;
}

int RecordTable::addField(const QString& name, FieldType type, int size) {
    // m_alive keeps a slot for deleted records too, so this refuses until emptyTable has run,
    // because every column must hold exactly one entry per record id.
    if (!m_alive.empty())
        throw RecordTableError("fields cannot be added to a table that holds records");
    // fieldIndex compares case-insensitively, so "Name" and "name" count as the same field.
    if (fieldIndex(name) >= 0)
        throw RecordTableError("field " + name.toStdString() + " defined twice");
    beginReset();
    m_fields.push_back(FieldDef{name, type, size, false});
    auto col = std::make_shared<detail::Column>();
    col->type = type;
    col->size = size;
    // The new column is pushed at the end, so its index is the column count before the push; every
    // per-field vector below also grows by one so the field index stays valid in all of them.
    m_columnOf.push_back(int(m_columns.size()));
    m_columns.push_back(std::move(col));
    m_columnShared.push_back(0);
    m_columnBorrowed.push_back(0);
    m_calc.emplace_back();
    m_display.emplace_back();
    m_displayFormat.emplace_back();
    m_calcSortCache.emplace_back();
    m_buffer.emplace_back();
    endReset();
    return fieldCount() - 1;
}

// Has no column, so unlike addField it is allowed while records exist; until setCalculation runs,
// calcValue returns an invalid QVariant and the field reads as null.
int RecordTable::addCalculatedField(const QString& name, FieldType type, int size) {
    if (fieldIndex(name) >= 0)
        throw RecordTableError("field " + name.toStdString() + " defined twice");
    beginReset();
    m_fields.push_back(FieldDef{name, type, size, true});
    m_columnOf.push_back(-1);
    m_calc.emplace_back();
    m_display.emplace_back();
    m_displayFormat.emplace_back();
    m_calcSortCache.emplace_back();
    m_buffer.emplace_back();
    endReset();
    return fieldCount() - 1;
}

// Only calculated fields accept a function; values in every row may change, hence the
// values-changed notice.
void RecordTable::setCalculation(int field, CalcFn fn) {
    checkField(field);
    if (!m_fields[std::size_t(field)].calculated)
        throw RecordTableError(m_fields[std::size_t(field)].name.toStdString() +
                               " is not a calculated field");
    m_calc[std::size_t(field)] = std::move(fn);
    notifyValuesChanged();
}

// Linear, case-insensitive scan that returns the first match, or -1 when no field has that name.
int RecordTable::fieldIndex(QStringView name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int RecordTable::requireField(QStringView name) const {
    const int f = fieldIndex(name);
    if (f < 0)
        throw RecordTableError("table " + objectName().toStdString() + " has no field " +
                               name.toString().toStdString());
    return f;
}

QStringList RecordTable::fieldNames() const {
    QStringList out;
    for (const auto& f : m_fields)
        out << f.name;
    return out;
}

// Points each listed field of this table at the owner's column object for the paired field, so
// values written through either table are read by both. Both tables must be empty and may link
// only to each other; each pair must be stored fields of equal type and size. The same owner may
// be passed again to add more pairs.
void RecordTable::shareColumns(RecordTable& owner, std::span<const std::pair<int, int>> fields) {
    if (!m_alive.empty() || !owner.m_alive.empty())
        throw RecordTableError("columns are shared between empty tables only");
    if ((m_partner && m_partner != &owner) || (owner.m_partner && owner.m_partner != this) ||
        &owner == this)
        throw RecordTableError("table " + objectName().toStdString() +
                               " shares columns with one other table only");
    for (const auto& [mine, theirs] : fields) {
        checkField(mine);
        owner.checkField(theirs);
        const FieldDef& a = m_fields[std::size_t(mine)];
        const FieldDef& b = owner.m_fields[std::size_t(theirs)];
        if (a.calculated || b.calculated || a.type != b.type || a.size != b.size)
            throw RecordTableError(objectName().toStdString() + "." + a.name.toStdString() +
                                   " cannot share " + owner.objectName().toStdString() + "." +
                                   b.name.toStdString());
        // This table's own column is replaced and released; only this side is marked borrowed, so
        // memoryBytes counts the shared storage once, on the owner.
        const auto c = std::size_t(m_columnOf[std::size_t(mine)]);
        const auto oc = std::size_t(owner.m_columnOf[std::size_t(theirs)]);
        m_columns[c] = owner.m_columns[oc];
        // Both sides are marked shared so newRecord, dropLastRecord and emptyTable leave rows the
        // partner still needs.
        m_columnShared[c] = m_columnBorrowed[c] = 1;
        owner.m_columnShared[oc] = 1;
    }
    m_partner = &owner;
    owner.m_partner = this;
}

// True when the partner already has a slot with this id, so shared columns already hold its row;
// with a partner of 5 slots, ids 0 to 4 give true.
bool RecordTable::partnerHolds(RecordId id) const {
    return m_partner && id < m_partner->m_alive.size();
}

void RecordTable::checkField(int field) const {
    if (field < 0 || field >= fieldCount())
        throw RecordTableError("table " + objectName().toStdString() + ": no field number " +
                               std::to_string(field));
}

// No checks: callers must pass a checked, stored field, since calculated fields map to column -1.
detail::Column& RecordTable::storedColumn(int field) {
    return *m_columns[std::size_t(m_columnOf[std::size_t(field)])];
}

const detail::Column& RecordTable::storedColumn(int field) const {
    return *m_columns[std::size_t(m_columnOf[std::size_t(field)])];
}

// Returns nullptr for calculated fields, which have no storage.
const detail::Column* RecordTable::column(int field) const {
    checkField(field);
    const int c = m_columnOf[std::size_t(field)];
    return c < 0 ? nullptr : m_columns[std::size_t(c)].get();
}

const TextStore& RecordTable::keys(int field) const {
    ensureKeys(field);
    return *storedColumn(field).keys;
}

// Builds the folded key store for a text column on first use: one empty row per text row, then
// each row filled from its UTF-8 text. Afterwards newRecord, truncateColumn and emptyTable keep
// its row count matching the text.
void RecordTable::ensureKeys(int field) const {
    const detail::Column& c = storedColumn(field);
    if (c.keys)
        return;
    // The cache is logically part of the column's value, so const readers may build it.
    auto& col = const_cast<detail::Column&>(c);
    col.keys = std::make_unique<TextStore>();
    const std::size_t n = col.text.rows();
    // Reserves n rows up front so the append loop below does not reallocate.
    col.keys->reserve(n, 0);
    for (std::size_t r = 0; r < n; ++r)
        col.keys->appendRow();
    for (std::size_t r = 0; r < n; ++r)
        updateKeys(m_columnOf[std::size_t(field)], RecordId(r));
}

// Reserves room for the largest key the text length could fold into, then commits the result
// keyFromUtf8 returns for the bytes it actually wrote.
void RecordTable::updateKeys(int colIndex, RecordId id) const {
    detail::Column& col = *m_columns[std::size_t(colIndex)];
    const std::string_view utf8 = col.text.view(id);
    char* k = col.keys->beginWrite(id, fold::maxKeyBytesForUtf8(utf8.size()));
    col.keys->commitWrite(id, fold::keyFromUtf8(utf8, k));
}

// ---------------------------------------------------------------- RecordTable: reads

int RecordTable::rowOf(RecordId id) const {
    // Linear search over the visible rows; a record that is filtered out or deleted gives -1.
    const auto& v = view();
    const auto it = std::find(v.begin(), v.end(), id);
    return it == v.end() ? -1 : int(it - v.begin());
}

// The function gets a RowView of the same record, so it can read the record's other fields; with
// no function or NoRecord the result is invalid, which readers treat as null.
QVariant RecordTable::calcValue(RecordId id, int field) const {
    const auto& fn = m_calc[std::size_t(field)];
    if (!fn || id == NoRecord)
        return {};
    return fn(RowView(*this, id));
}

// Null comes from three sources: a calculated field's invalid or null value, the edit buffer when
// id is BufferRecord, or the empty sentinel stored in the typed column. An empty text value counts
// as null.
bool RecordTable::cellIsNull(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated) {
        const QVariant v = calcValue(id, field);
        return !v.isValid() || v.isNull();
    }
    if (id == NoRecord)
        return true;
    if (id == BufferRecord) {
        const Cell& c = m_buffer[std::size_t(field)];
        // Buffer integers hold the sentinel of their own width, so emptyInt picks the 32- or
        // 64-bit one.
        if (isInt32Type(def.type) || isInt64Type(def.type))
            return c.i == emptyInt(def.type);
        if (def.type == FieldType::Float)
            return std::isnan(c.f);
        if (isTextType(def.type))
            return c.s.isEmpty();
        return c.b.isEmpty();
    }
    const detail::Column& col = storedColumn(field);
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return col.i32[id] == empty::Int32;
    case FieldType::Amount:
    case FieldType::DateTime:
        return col.i64[id] == empty::Int64;
    case FieldType::Float:
        return std::isnan(col.f64[id]);
    case FieldType::Text:
    case FieldType::Memo:
        return col.text.view(id).empty();
    case FieldType::Blob:
        return col.blob[id].isEmpty();
    }
    // Reached only for a type value outside the listed enumerators.
    return true;
}

// Returns the raw stored value, sentinel included, widening 32-bit columns to 64 bits; the field
// must be stored and already checked.
std::int64_t RecordTable::cellInt(RecordId id, int field) const {
    const FieldType t = m_fields[std::size_t(field)].type;
    if (id == NoRecord)
        return emptyInt(t);
    if (id == BufferRecord)
        return m_buffer[std::size_t(field)].i;
    const detail::Column& col = storedColumn(field);
    return isInt32Type(t) ? col.i32[id] : col.i64[id];
}

double RecordTable::cellFloat(RecordId id, int field) const {
    // No record reads as NaN, the float null.
    if (id == NoRecord)
        return std::nan("");
    if (id == BufferRecord)
        return m_buffer[std::size_t(field)].f;
    return storedColumn(field).f64[id];
}

QString RecordTable::cellText(RecordId id, int field) const {
    if (id == NoRecord)
        return {};
    if (id == BufferRecord)
        return m_buffer[std::size_t(field)].s;
    const std::string_view v = storedColumn(field).text.view(id);
    // Stored text is UTF-8 and is decoded into a new QString on each call.
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QByteArray RecordTable::cellBlob(RecordId id, int field) const {
    if (id == NoRecord)
        return {};
    if (id == BufferRecord)
        return m_buffer[std::size_t(field)].b;
    return storedColumn(field).blob[id];
}

bool RecordTable::isNull(RecordId id, int field) const {
    return cellIsNull(id, field);
}

// Converts to int, with null giving 0: Float rounds half away from zero via llround, so 2.5 gives
// 3 and -2.5 gives -3; Amount divides its fixed-point units by Amount::Scale and rounds the same
// way. Text, date, time and blob fields give 0.
int RecordTable::integer(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toInt();
    switch (def.type) {
    case FieldType::Integer: {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int32 ? 0 : int(v);
    }
    case FieldType::Float: {
        const double v = cellFloat(id, field);
        return std::isnan(v) ? 0 : int(std::llround(v));
    }
    case FieldType::Amount: {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int64 ? 0 : int(std::llround(double(v) / velor::Amount::Scale));
    }
    default:
        return 0;
    }
}

// Like integer but keeps fractions; nulls of every numeric type give 0.0 and non-numeric fields
// give 0.
double RecordTable::number(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toDouble();
    switch (def.type) {
    case FieldType::Integer: {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int32 ? 0 : double(v);
    }
    case FieldType::Float: {
        const double v = cellFloat(id, field);
        return std::isnan(v) ? 0 : v;
    }
    case FieldType::Amount: {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int64 ? 0 : velor::Amount::fromUnits(v).toDouble();
    }
    default:
        return 0;
    }
}

// Integer values are multiplied by Amount::Scale to become fixed-point units; stored Amount and
// Integer nulls give zero units, while a calculated invalid value or a NaN float gives a
// default-constructed Amount.
velor::Amount RecordTable::amount(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated) {
        const QVariant v = calcValue(id, field);
        return v.isValid() ? velor::Amount::fromDouble(v.toDouble()) : velor::Amount();
    }
    switch (def.type) {
    case FieldType::Amount: {
        const std::int64_t v = cellInt(id, field);
        return velor::Amount::fromUnits(v == empty::Int64 ? 0 : v);
    }
    case FieldType::Float: {
        const double v = cellFloat(id, field);
        return std::isnan(v) ? velor::Amount() : velor::Amount::fromDouble(v);
    }
    case FieldType::Integer: {
        const std::int64_t v = cellInt(id, field);
        return velor::Amount::fromUnits(v == empty::Int32 ? 0 : v * velor::Amount::Scale);
    }
    default:
        return {};
    }
}

// Formats dates as dd.MM.yyyy and times as hh:mm:ss, and numbers through plainNumber, so
// calculated doubles and stored numbers print in the same form; a null stored cell gives an empty
// string.
QString RecordTable::text(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated) {
        const QVariant v = calcValue(id, field);
        switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        case QMetaType::Double:
            return plainNumber(v.toDouble());
        default:
            return v.toString();
        }
    }
    if (cellIsNull(id, field))
        return {};
    switch (def.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return cellText(id, field);
    case FieldType::Integer:
        return QString::number(cellInt(id, field));
    case FieldType::Float:
        return plainNumber(cellFloat(id, field));
    case FieldType::Amount:
        return plainNumber(velor::Amount::fromUnits(cellInt(id, field)));
    case FieldType::Date:
        return date(id, field).toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Time:
        return time(id, field).toString(QStringLiteral("hh:mm:ss"));
    case FieldType::DateTime:
        return dateTime(id, field).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Blob:
        // Blob bytes are decoded as UTF-8.
        return QString::fromUtf8(cellBlob(id, field));
    }
    return {};
}

// Returns a view into the stored text without copying; it is empty for calculated or non-text
// fields and for any id that is not a stored slot, which includes BufferRecord since newRecord
// keeps every id below it.
std::string_view RecordTable::utf8(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated || !isTextType(def.type) || id >= m_alive.size())
        return {};
    return storedColumn(field).text.view(id);
}

QDate RecordTable::date(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toDate();
    // Dates are stored as Julian day numbers in the 32-bit column.
    if (def.type == FieldType::Date) {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int32 ? QDate() : QDate::fromJulianDay(v);
    }
    if (def.type == FieldType::DateTime)
        return dateTimeOf(cellInt(id, field)).date();
    return {};
}

QTime RecordTable::time(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toTime();
    // Times are stored as milliseconds since midnight.
    if (def.type == FieldType::Time) {
        const std::int64_t v = cellInt(id, field);
        return v == empty::Int32 ? QTime() : QTime::fromMSecsSinceStartOfDay(int(v));
    }
    if (def.type == FieldType::DateTime)
        return dateTimeOf(cellInt(id, field)).time();
    return {};
}

QDateTime RecordTable::dateTime(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toDateTime();
    if (def.type == FieldType::DateTime)
        return dateTimeOf(cellInt(id, field));
    // A date field is promoted to midnight of that day; a null date stays an invalid QDateTime.
    if (def.type == FieldType::Date) {
        const QDate d = date(id, field);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return {};
}

QByteArray RecordTable::blob(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field).toByteArray();
    if (def.type == FieldType::Blob)
        return cellBlob(id, field);
    // Text fields give their UTF-8 bytes.
    if (isTextType(def.type))
        return cellText(id, field).toUtf8();
    return {};
}

// Text fields always return a QString, empty when null, while other null stored cells return an
// invalid QVariant; Amount comes back as a double.
QVariant RecordTable::value(RecordId id, int field) const {
    checkField(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated)
        return calcValue(id, field);
    if (isTextType(def.type))
        return cellText(id, field);
    if (cellIsNull(id, field))
        return {};
    switch (def.type) {
    case FieldType::Integer:
        return int(cellInt(id, field));
    case FieldType::Float:
        return cellFloat(id, field);
    case FieldType::Amount:
        return velor::Amount::fromUnits(cellInt(id, field)).toDouble();
    case FieldType::Date:
        return date(id, field);
    case FieldType::Time:
        return time(id, field);
    case FieldType::DateTime:
        return dateTime(id, field);
    case FieldType::Blob:
        return cellBlob(id, field);
    default:
        return {};
    }
}

// ---------------------------------------------------------------- RecordTable: display

void RecordTable::setDisplayText(int field, DisplayFn fn) {
    checkField(field);
    m_display[std::size_t(field)] = std::move(fn);
    notifyValuesChanged();
}

void RecordTable::setDisplayFormat(int field, const QString& pattern) {
    checkField(field);
    m_displayFormat[std::size_t(field)] = pattern;
    notifyValuesChanged();
}

// Tries the display function first, then a number pattern for numeric types, with null giving an
// empty string, then falls back to text().
QString RecordTable::displayText(RecordId id, int field) const {
    checkField(field);
    if (const auto& fn = m_display[std::size_t(field)])
        return fn(RowView(*this, id));
    const QString& pattern = m_displayFormat[std::size_t(field)];
    const FieldDef& def = m_fields[std::size_t(field)];
    if (!pattern.isEmpty() && isNumberType(def.type)) {
        if (cellIsNull(id, field))
            return {};
        // A stored Amount is passed as an Amount, not a double, so the pattern works on the exact
        // fixed-point value.
        if (def.type == FieldType::Amount && !def.calculated)
            return formatNumber(amount(id, field), pattern);
        return formatNumber(number(id, field), pattern);
    }
    return text(id, field);
}

// ---------------------------------------------------------------- RecordTable: editing

FieldAccess RecordTable::field(int field) {
    checkField(field);
    return FieldAccess(*this, field);
}

FieldAccess RecordTable::fieldByName(QStringView name) {
    return FieldAccess(*this, requireField(name));
}

// Outside Browse mode the view reads the edit buffer, so pending values are visible before post.
RowView RecordTable::current() const {
    return RowView(*this, m_state != State::Browse ? BufferRecord : currentRecord());
}

void RecordTable::requireEditing() const {
    if (m_state == State::Browse)
        throw RecordTableError("table " + objectName().toStdString() +
                               " is not in edit or append mode");
}

// Every setter passes through here: the field must exist, the table must be editing or appending,
// and calculated fields are refused.
RecordTable::Cell& RecordTable::bufferCell(int field) {
    checkField(field);
    requireEditing();
    if (m_fields[std::size_t(field)].calculated)
        throw RecordTableError(m_fields[std::size_t(field)].name.toStdString() +
                               " is calculated and cannot be set");
    return m_buffer[std::size_t(field)];
}

void RecordTable::setCellInt(int field, std::int64_t v) {
    Cell& c = bufferCell(field);
    const FieldType t = m_fields[std::size_t(field)].type;
    // Integer, Date and Time cells must fit 32 bits because writeBuffer narrows them; 3000000000
    // into an Integer field throws, while the 64-bit types take any value.
    if (isInt32Type(t) && (v < std::numeric_limits<std::int32_t>::min() ||
                           v > std::numeric_limits<std::int32_t>::max()))
        throw RecordTableError(m_fields[std::size_t(field)].name.toStdString() +
                               ": value out of range");
    c.i = v;
}

void RecordTable::setCellFloat(int field, double v) {
    bufferCell(field).f = v;
}

void RecordTable::setCellText(int field, const QString& v) {
    Cell& c = bufferCell(field);
    const FieldDef& def = m_fields[std::size_t(field)];
    // Text fields with a positive size are cut to that many UTF-16 units; Memo fields are never
    // cut.
    if (def.type == FieldType::Text && def.size > 0 && v.size() > def.size) {
        QStringView cut = QStringView(v).left(def.size);
        // Drops a high surrogate left dangling by the cut: size 3 and "ab" plus one emoji (4
        // units) keeps "ab" rather than half the pair.
        if (cut.back().isHighSurrogate())
            cut.chop(1);
        c.s = cut.toString();
    } else {
        c.s = v;
    }
}

void RecordTable::setCellBlob(int field, const QByteArray& v) {
    bufferCell(field).b = v;
}

void RecordTable::setCellNull(int field) {
    Cell& c = bufferCell(field);
    const FieldType t = m_fields[std::size_t(field)].type;
    // Resets every part of the cell, so the field reads null whatever its type.
    c.i = emptyInt(t);
    c.f = std::nan("");
    c.s.clear();
    c.b.clear();
}

// Resets each cell, then copies in the stored values of id; NoRecord gives the null sentinels, and
// calculated cells stay default because their reads go through calcValue, not the buffer.
void RecordTable::loadBuffer(RecordId id) {
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef& def = m_fields[std::size_t(f)];
        Cell& c = m_buffer[std::size_t(f)];
        c = Cell{};
        if (def.calculated)
            continue;
        const detail::Column& col = storedColumn(f);
        if (id == NoRecord) {
            c.i = emptyInt(def.type);
            c.f = std::nan("");
        } else if (isInt32Type(def.type)) {
            c.i = col.i32[id];
        } else if (isInt64Type(def.type)) {
            c.i = col.i64[id];
        } else if (def.type == FieldType::Float) {
            c.f = col.f64[id];
        } else if (isTextType(def.type)) {
            c.s = cellText(id, f);
        } else {
            c.b = col.blob[id];
        }
    }
}

// Writes every stored field of id from the buffer, narrowing the 32-bit types that setCellInt
// range-checked; shared columns are written too, so the partner sees the new values at once.
void RecordTable::writeBuffer(RecordId id) {
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef& def = m_fields[std::size_t(f)];
        if (def.calculated)
            continue;
        const Cell& c = m_buffer[std::size_t(f)];
        detail::Column& col = storedColumn(f);
        if (isInt32Type(def.type))
            col.i32[id] = std::int32_t(c.i);
        else if (isInt64Type(def.type))
            col.i64[id] = c.i;
        else if (def.type == FieldType::Float)
            col.f64[id] = c.f;
        else if (isTextType(def.type))
            storeChangedText(col, id, c.s);
        else
            col.blob[id] = c.b;
    }
}

namespace {

// Row count of the one vector that backs the column's type.
std::size_t columnRows(const detail::Column& col) {
    switch (col.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return col.i32.size();
    case FieldType::Amount:
    case FieldType::DateTime:
        return col.i64.size();
    case FieldType::Float:
        return col.f64.size();
    case FieldType::Text:
    case FieldType::Memo:
        return col.text.rows();
    case FieldType::Blob:
        return col.blob.size();
    }
    return 0;
}

// Shrinks every vector to at most n rows, though only the one matching the type holds data; the
// write counter is bumped before the text rows change, as newRecord and emptyTable also do.
void truncateColumn(detail::Column& col, std::size_t n) {
    col.i32.resize(std::min(col.i32.size(), n));
    col.i64.resize(std::min(col.i64.size(), n));
    col.f64.resize(std::min(col.f64.size(), n));
    col.blob.resize(std::min(col.blob.size(), n));
    ++col.writes;
    col.text.truncateRows(n);
    if (col.keys)
        col.keys->truncateRows(n);
}

} // namespace

RecordId RecordTable::newRecord() {
    // The new id is the next slot number, and deleted slots are never reused; BufferRecord marks
    // the ceiling.
    const auto id = RecordId(m_alive.size());
    if (id >= BufferRecord)
        throw RecordTableError("table " + objectName().toStdString() + " is full");
    // A shared column has the record already when the partner made it first; any other count
    // means the two tables went out of step, and writing on would mix two records' values.
    const bool partnerMadeIt = partnerHolds(id);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        // With a partner that has 4 slots and this table 3, id is 3 and partnerHolds(3) is true,
        // so each shared column must hold 4 rows; without the partner's row it must hold exactly
        // 3.
        if (m_columnShared[c] && columnRows(*m_columns[c]) != id + (partnerMadeIt ? 1 : 0))
            throw RecordTableError("table " + objectName().toStdString() +
                                   " is out of step with the table sharing its columns");
    }
    // Appends a null sentinel to each column, skipping shared columns whose row the partner
    // already added.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columnShared[c] && partnerMadeIt)
            continue;
        auto& col = m_columns[c];
        switch (col->type) {
        case FieldType::Integer:
        case FieldType::Date:
        case FieldType::Time:
            col->i32.push_back(empty::Int32);
            break;
        case FieldType::Amount:
        case FieldType::DateTime:
            col->i64.push_back(empty::Int64);
            break;
        case FieldType::Float:
            col->f64.push_back(std::nan(""));
            break;
        case FieldType::Text:
        case FieldType::Memo:
            ++col->writes;
            col->text.appendRow();
            if (col->keys)
                col->keys->appendRow();
            break;
        case FieldType::Blob:
            col->blob.emplace_back();
            break;
        }
    }
    m_alive.push_back(1);
    ++m_contentVersion;
    return id;
}

// Removes the highest slot and its column rows, keeping shared rows the partner still has; the
// sort caches are trimmed to the same count.
void RecordTable::dropLastRecord() {
    if (m_alive.empty())
        return;
    const std::size_t n = m_alive.size() - 1;
    const bool partnerKeeps = partnerHolds(RecordId(n));
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (!(m_columnShared[c] && partnerKeeps))
            truncateColumn(*m_columns[c], n);
    }
    for (auto& cache : m_calcSortCache) {
        if (cache.size() > n)
            cache.resize(n);
    }
    m_alive.pop_back();
    ++m_contentVersion;
}

// Posts any pending edit or append before a new one starts.
void RecordTable::checkBrowseMode() {
    if (m_state != State::Browse)
        post();
}

void RecordTable::append() {
    checkBrowseMode();
    // Posting above may have moved the cursor; the buffer starts all null for the record to be
    // appended.
    loadBuffer(NoRecord);
    m_editing = NoRecord;
    m_state = State::Insert;
}

// Does nothing while already editing or appending; with no current record it starts an append
// instead.
void RecordTable::edit() {
    if (m_state != State::Browse)
        return;
    const RecordId id = currentRecord();
    if (id == NoRecord) {
        append();
        return;
    }
    loadBuffer(id);
    m_editing = id;
    m_state = State::Edit;
}

// Discards the buffer without writing; current() reads stored records again once the state is
// Browse.
void RecordTable::cancel() {
    m_state = State::Browse;
    m_editing = NoRecord;
}

// Binary search that needs list sorted by compareRecords; it returns the first place whose record
// does not sort below id, so a record ties in before its equals.
std::size_t RecordTable::orderPosition(const RecordList& list, RecordId id) const {
    const auto it = std::lower_bound(list.begin(), list.end(), id, [&](RecordId a, RecordId b) {
        return compareRecords(a, b) < 0;
    });
    return std::size_t(it - list.begin());
}

namespace {

// Where id goes in list once the entry at skip (its old place) is taken out.
template <class Less>
std::size_t positionWithout(const RecordList& list, std::size_t skip, RecordId id, Less less) {
    // Searches the list.size() - 1 entries left after the one at skip is removed, mapping index
    // mid to mid or mid + 1; with list A, B, X, C, skip 2 and X now above C, it compares A, B, C
    // and returns 3. list must still hold the moved entry at skip.
    std::size_t lo = 0;
    std::size_t hi = list.size() - 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const RecordId e = list[mid < skip ? mid : mid + 1];
        if (less(e, id))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

// Writes the buffer and keeps m_order, and m_view when filtering, sorted, emitting row signals
// when they are live or marking the table dirty when they are not.
void RecordTable::post() {
    if (m_state == State::Browse)
        return;
    if (m_beforePost)
        m_beforePost(*this);
    // The hook may have cancelled.
    if (m_state == State::Browse)
        return;

    // Content changes whether or not the record ends up visible.
    ++m_contentVersion;
    const bool filtering = m_filtered && m_filter;
    const bool live = signalsLive();
    if (!live)
        m_dirty = true;
    auto less = [this](RecordId a, RecordId b) {
        return compareRecords(a, b) < 0;
    };

    if (m_state == State::Insert) {
        // State returns to Browse before any signal, so listeners reading current() see the stored
        // record rather than the buffer.
        const RecordId id = newRecord();
        writeBuffer(id);
        updateCalcSortCache(id);
        m_state = State::Browse;
        m_editing = NoRecord;
        // The id is not in m_order yet, so the lower bound is its final index.
        const std::size_t orderPos = orderPosition(m_order, id);
        const bool visible = passesFilter(id);
        // A record hidden by the filter only joins m_order; no signal is sent and the cursor
        // stays.
        if (!visible) {
            m_order.insert(std::size_t(orderPos), id);
            return;
        }
        // Without a filter the visible rows are m_order, so the order position is the row.
        const int row = filtering ? int(orderPosition(m_view, id)) : int(orderPos);
        if (live)
            Q_EMIT rowsAboutToBeInserted(row, row);
        m_order.insert(std::size_t(orderPos), id);
        if (filtering)
            m_view.insert(std::size_t(row), id);
        // Rows from the cursor down moved one place; the cursor stays with its record.
        if (m_row >= row)
            ++m_row;
        if (live)
            Q_EMIT rowsInserted(row, row);
        // The appended record becomes current.
        moveTo(row);
        m_bof = m_eof = false;
        return;
    }

    // Edit: the record may move in the order, or leave or enter the filtered rows.
    const RecordId id = m_editing;
    // Old places are found by identity, since the stored values and thus the sort keys change in
    // writeBuffer below.
    const std::size_t oldOrderPos =
        std::size_t(std::find(m_order.begin(), m_order.end(), id) - m_order.begin());
    const int oldRow = rowOf(id);
    writeBuffer(id);
    updateCalcSortCache(id);
    m_state = State::Browse;
    m_editing = NoRecord;

    // Apart from this entry the list is still ordered, so searching around its old slot gives the
    // new index within the list once the entry is taken out.
    const std::size_t newOrderPos = positionWithout(m_order, oldOrderPos, id, less);
    const bool visible = passesFilter(id);
    int newRow = -1;
    if (visible) {
        // Without a filter the row is the order position; a record already in m_view is searched
        // for around its old row; a record entering the view gets a plain lower bound, as it is
        // not there yet.
        if (!filtering)
            newRow = int(newOrderPos);
        else if (oldRow >= 0)
            newRow = int(positionWithout(m_view, std::size_t(oldRow), id, less));
        else
            newRow = int(orderPosition(m_view, id));
    }

    // Erasing first and then inserting at the index computed for the list without the entry keeps
    // the two indices consistent.
    auto moveInOrder = [&] {
        if (newOrderPos == oldOrderPos)
            return;
        m_order.erase(std::size_t(oldOrderPos));
        m_order.insert(std::size_t(newOrderPos), id);
    };

    // Four cases: the record stays visible, leaves the filtered rows, enters them, or stays
    // hidden.
    if (oldRow >= 0 && newRow >= 0) {
        if (oldRow == newRow) {
            moveInOrder();
            if (live)
                Q_EMIT rowChanged(newRow);
        } else {
            if (live)
                Q_EMIT rowAboutToMove(oldRow, newRow);
            moveInOrder();
            // Without a filter the move in m_order already moved the row.
            if (filtering) {
                m_view.erase(std::size_t(oldRow));
                m_view.insert(std::size_t(newRow), id);
            }
            if (live) {
                Q_EMIT rowMoved(oldRow, newRow);
                Q_EMIT rowChanged(newRow);
            }
        }
        // The cursor follows the record without it counting as a scroll.
        m_row = newRow;
        if (live)
            Q_EMIT currentRowChanged(m_row);
    } else if (oldRow >= 0) {
        if (live)
            Q_EMIT rowsAboutToBeRemoved(oldRow, oldRow);
        moveInOrder();
        m_view.erase(std::size_t(oldRow));
        if (live)
            Q_EMIT rowsRemoved(oldRow, oldRow);
        m_row = std::min(m_row, rowCount() - 1);
        moveTo(m_row, true);
        m_bof = m_eof = isEmpty();
    } else if (newRow >= 0) {
        if (live)
            Q_EMIT rowsAboutToBeInserted(newRow, newRow);
        moveInOrder();
        m_view.insert(std::size_t(newRow), id);
        if (m_row >= newRow)
            ++m_row;
        if (live)
            Q_EMIT rowsInserted(newRow, newRow);
        moveTo(newRow);
        m_bof = m_eof = false;
    } else {
        // Hidden before and after, so only m_order changes and nothing is announced.
        moveInOrder();
    }
}

// While appending, deleting just drops the pending record; while editing, the edit is cancelled
// and the current record is then deleted. Throws when there is no current record.
void RecordTable::deleteRecord() {
    if (m_state != State::Browse) {
        // Deleting a record being appended or edited discards the pending values.
        const bool inserting = m_state == State::Insert;
        cancel();
        if (inserting)
            return;
    }
    const RecordId id = currentRecord();
    if (id == NoRecord)
        throw RecordTableError("table " + objectName().toStdString() + " has no current record");
    if (m_beforeDelete)
        m_beforeDelete(*this);
    ++m_contentVersion;

    const bool filtering = m_filtered && m_filter;
    const bool live = signalsLive();
    if (!live)
        m_dirty = true;
    // The current record is taken to be at cursor row m_row in the visible rows.
    const int row = m_row;
    if (live)
        Q_EMIT rowsAboutToBeRemoved(row, row);
    if (filtering)
        m_view.erase(std::size_t(row));
    m_order.erase(std::size_t(std::find(m_order.begin(), m_order.end(), id) - m_order.begin()));
    // Only the liveness flag clears; the slot and its column values remain, so record ids stay
    // stable.
    m_alive[id] = 0;
    if (live)
        Q_EMIT rowsRemoved(row, row);
    // The cursor keeps its row number, which now holds the next record.
    moveTo(row, true);
    m_bof = m_eof = isEmpty();
}

// ---------------------------------------------------------------- RecordTable: batching

void RecordTable::beginReset() {
    if (signalsLive())
        Q_EMIT layoutAboutToReset();
    else
        m_dirty = true;
}

void RecordTable::endReset() {
    if (signalsLive())
        Q_EMIT layoutReset();
}

// Nests: each call needs its own enableControls.
void RecordTable::disableControls() {
    ++m_disableCount;
}

// An unmatched call is ignored and only the outermost call acts, sending a reset pair if anything
// changed meanwhile and always the current row.
void RecordTable::enableControls() {
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    if (m_dirty) {
        m_dirty = false;
        Q_EMIT layoutAboutToReset();
        Q_EMIT layoutReset();
    }
    Q_EMIT currentRowChanged(m_row);
}

void RecordTable::notifyValuesChanged() {
    ++m_contentVersion;
    if (signalsLive())
        Q_EMIT valuesChanged();
    else
        m_dirty = true;
}

// Cancels any pending edit, then clears all columns except shared ones the partner still holds
// records in; those go with whichever of the two tables is emptied last.
void RecordTable::emptyTable() {
    cancel();
    beginReset();
    // Shared columns go with the last of the two tables to be emptied.
    const bool partnerHasRecords = m_partner && !m_partner->m_alive.empty();
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columnShared[c] && partnerHasRecords)
            continue;
        auto& col = m_columns[c];
        col->i32 = {};
        col->i64 = {};
        col->f64 = {};
        col->blob = {};
        ++col->writes;
        col->text.clear();
        if (col->keys)
            col->keys->clear();
    }
    for (auto& cache : m_calcSortCache)
        cache = {};
    m_alive = {};
    m_order.release();
    m_view.release();
    m_rowsCopy = {};
    m_allCopy = {};
    // The generation bump separates record ids given out before the reset from those that follow.
    ++m_generation;
    ++m_contentVersion;
    endReset();
    // The cursor leaves all rows, with both begin and end flags set.
    moveTo(-1, true);
    m_bof = m_eof = true;
}

BulkLoader RecordTable::bulkLoad(std::size_t expectedRows) {
    return BulkLoader(*this, expectedRows);
}

// Estimates heap use from vector capacities, one byte per m_alive entry plus the id lists;
// borrowed columns are skipped so shared storage is counted once, on the owner.
std::size_t RecordTable::memoryBytes() const {
    std::size_t bytes = m_alive.capacity() + (m_order.capacity() + m_view.capacity() +
                                              m_rowsCopy.capacity() + m_allCopy.capacity()) *
                                                 sizeof(RecordId);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columnBorrowed[c])
            continue;
        const auto& col = m_columns[c];
        bytes += col->i32.capacity() * 4 + col->i64.capacity() * 8 + col->f64.capacity() * 8;
        bytes += col->text.memoryBytes();
        if (col->keys)
            bytes += col->keys->memoryBytes();
        // Blobs count each QByteArray handle plus the capacity of its payload.
        bytes += col->blob.capacity() * sizeof(QByteArray);
        for (const auto& b : col->blob)
            bytes += std::size_t(b.capacity());
    }
    return bytes;
}

} // namespace velor::table
