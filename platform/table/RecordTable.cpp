#include "platform/table/RecordTable.h"

#include "core/CommonUtils.h"
#include "platform/table/FilterExpression.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/TurkishFold.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace velor::table {

namespace {

constexpr std::int64_t MsPerDay = 86400000;

bool isInt32Type(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Date || t == FieldType::Time;
}
bool isInt64Type(FieldType t) {
    return t == FieldType::Amount || t == FieldType::DateTime;
}
bool isTextType(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}
bool isNumberType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Amount;
}

std::int64_t emptyInt(FieldType t) {
    return isInt32Type(t) ? empty::Int32 : empty::Int64;
}

template <class A, class B> int threeWay(A a, B b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareBytes(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n) {
        const int c = std::memcmp(a.data(), b.data(), n);
        if (c)
            return c < 0 ? -1 : 1;
    }
    return threeWay(a.size(), b.size());
}

std::string keyOf(QStringView s) {
    std::string out(3 * std::size_t(s.size()), '\0');
    out.resize(fold::keyFromUtf16(s, out.data()));
    return out;
}

std::string utf8Of(QStringView s) {
    std::string out(fold::maxUtf8Bytes(std::size_t(s.size())), '\0');
    out.resize(fold::encodeUtf8(s, out.data()));
    return out;
}

QStringView cutToSize(QStringView v, const detail::Column& col) {
    if (col.type != FieldType::Text || col.size <= 0 || v.size() <= col.size)
        return v;
    QStringView cut = v.left(col.size);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

void storeText(detail::Column& col, RecordId id, QStringView value) {
    value = cutToSize(value, col);
    char* out = col.text.beginWrite(id, fold::maxUtf8Bytes(std::size_t(value.size())));
    col.text.commitWrite(id, fold::encodeUtf8(value, out));
    if (col.keys) {
        const std::string_view utf8 = col.text.view(id);
        char* k = col.keys->beginWrite(id, fold::maxKeyBytesForUtf8(utf8.size()));
        col.keys->commitWrite(id, fold::keyFromUtf8(utf8, k));
    }
}

std::int64_t dayTimeOf(const QDateTime& dt) {
    if (!dt.isValid())
        return empty::Int64;
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime dateTimeOf(std::int64_t v) {
    if (v == empty::Int64)
        return {};
    const std::int64_t day = v >= 0 ? v / MsPerDay : (v - MsPerDay + 1) / MsPerDay;
    return QDateTime(QDate::fromJulianDay(day),
                     QTime::fromMSecsSinceStartOfDay(int(v - day * MsPerDay)));
}

std::int32_t dayOf(const QDate& d) {
    return d.isValid() ? std::int32_t(d.toJulianDay()) : empty::Int32;
}

std::optional<QDate> parseDate(const QString& s) {
    for (const auto* format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(const QString& s) {
    for (const auto* format : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString& s) {
    const qsizetype blank = s.indexOf(u' ');
    const auto d = parseDate(blank < 0 ? s : s.left(blank));
    if (!d)
        return std::nullopt;
    if (blank < 0)
        return QDateTime(*d, QTime(0, 0));
    const auto t = parseTime(s.mid(blank + 1).trimmed());
    if (!t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

std::optional<double> parseNumber(const QString& s) {
    bool ok = false;
    const double v = QString(s).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Order-preserving 32-bit image of a stored 32-bit value (the empty value maps to 0).
std::uint32_t key32(std::int32_t v) {
    return std::uint32_t(v) ^ 0x80000000u;
}

std::uint64_t floatKey(double v) {
    if (std::isnan(v))
        return 0;
    const auto u = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t k = (u & 0x8000000000000000ull) ? ~u : (u | 0x8000000000000000ull);
    return std::max<std::uint64_t>(k, 1);
}

// Eight bytes of a folded key from `from` on, big-endian and zero-padded: comparing these
// never contradicts comparing the keys, which settle what the bytes leave equal.
std::uint64_t keyWord(std::string_view key, std::size_t from) {
    if (key.size() >= from + 8) {
        return qFromBigEndian<quint64>(key.data() + from);
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        w <<= 8;
        if (from + i < key.size())
            w |= static_cast<unsigned char>(key[from + i]);
    }
    return w;
}

struct SortItem {
    std::uint64_t k[3];
    RecordId id;
};

inline unsigned imageByte(const SortItem& it, int depth) {
    return unsigned(it.k[depth >> 3] >> (56 - 8 * (depth & 7))) & 0xFF;
}

// In-place most-significant-byte radix sort on the items' 24-byte images, with a comparison
// sort for small groups and for what the images leave equal.
template <class Less> void radixSort(SortItem* a, std::size_t n, int depth, const Less& less) {
    for (;;) {
        if (n <= 48 || depth == 24) {
            std::sort(a, a + n, less);
            return;
        }
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++count[imageByte(a[i], depth)];
        if (count[imageByte(a[0], depth)] == n) {
            ++depth; // one shared byte: look at the next without moving anything
            continue;
        }
        std::size_t next[256];
        std::size_t end[256];
        std::size_t at = 0;
        for (int b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            end[b] = at;
        }
        // Each item goes straight to its bucket, displacing one that goes on to its own.
        for (int b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                SortItem item = a[next[b]];
                unsigned d = imageByte(item, depth);
                while (d != unsigned(b)) {
                    std::swap(item, a[next[d]++]);
                    d = imageByte(item, depth);
                }
                a[next[b]++] = item;
            }
        }
        std::size_t begin = 0;
        for (int b = 0; b < 256; ++b) {
            if (count[b] > 1)
                radixSort(a + begin, count[b], depth + 1, less);
            begin += count[b];
        }
        return;
    }
}

} // namespace

// ---------------------------------------------------------------- RowView and FieldAccess

bool RowView::isNull(int field) const {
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

const QString& FieldAccess::name() const {
    return m_table->fieldDef(m_field).name;
}
bool FieldAccess::isNull() const {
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

void FieldAccess::setString(const QString& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (isTextType(t)) {
        m_table->setCellText(m_field, value);
        return;
    }
    const QString s = value.trimmed();
    if (s.isEmpty() && t != FieldType::Blob) {
        m_table->setCellNull(m_field);
        return;
    }
    auto bad = [&] {
        return RecordTableError("'" + value.toStdString() + "' is not a valid value for " +
                                name().toStdString());
    };
    switch (t) {
    case FieldType::Integer: {
        bool ok = false;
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
    m_table->setCellInt(m_field, value.isValid() ? value.msecsSinceStartOfDay() : empty::Int32);
}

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

void FieldAccess::setBlob(const QByteArray& value) {
    const FieldType t = m_table->fieldDef(m_field).type;
    if (t == FieldType::Blob)
        m_table->setCellBlob(m_field, value);
    else if (isTextType(t))
        m_table->setCellText(m_field, QString::fromUtf8(value));
    else
        throw RecordTableError(name().toStdString() + " does not take bytes");
}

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
    table.checkBrowseMode();
    table.m_loading = true;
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

BulkLoader::~BulkLoader() {
    try {
        finish();
    } catch (...) {
        // Only memory can run out here; the table keeps what it had.
    }
}

void BulkLoader::beginRow() {
    if (m_row != NoRecord)
        m_table->dropLastRecord();
    m_row = m_table->newRecord();
}

void BulkLoader::endRow() {
    m_row = NoRecord;
}

int BulkLoader::column(int field) const {
    if (m_row == NoRecord)
        throw RecordTableError("BulkLoader: beginRow() first");
    m_table->checkField(field);
    const int c = m_table->m_columnOf[std::size_t(field)];
    if (c < 0)
        throw RecordTableError("BulkLoader: a calculated field is not stored");
    return c;
}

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

void BulkLoader::finish() {
    if (m_finished)
        return;
    m_finished = true;
    if (m_row != NoRecord) {
        m_table->dropLastRecord();
        m_row = NoRecord;
    }
    RecordTable& t = *m_table;
    t.m_loading = false;
    for (auto& col : t.m_columns) {
        col->text.shrinkToFit();
        if (col->keys)
            col->keys->shrinkToFit();
    }
    t.beginReset();
    t.sortAll();
    t.filterAll();
    t.endReset();
    t.m_row = -1;
    t.first();
}

// ---------------------------------------------------------------- RecordTable: fields

RecordTable::RecordTable(const QString& name, QObject* parent)
    : QObject(parent) {
    setObjectName(name);
}

RecordTable::~RecordTable() = default;

int RecordTable::addField(const QString& name, FieldType type, int size) {
    if (!m_alive.empty())
        throw RecordTableError("fields cannot be added to a table that holds records");
    if (fieldIndex(name) >= 0)
        throw RecordTableError("field " + name.toStdString() + " defined twice");
    beginReset();
    m_fields.push_back(FieldDef{name, type, size, false});
    auto col = std::make_unique<detail::Column>();
    col->type = type;
    col->size = size;
    m_columnOf.push_back(int(m_columns.size()));
    m_columns.push_back(std::move(col));
    m_calc.emplace_back();
    m_display.emplace_back();
    m_displayFormat.emplace_back();
    m_calcSortCache.emplace_back();
    m_buffer.emplace_back();
    endReset();
    return fieldCount() - 1;
}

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

void RecordTable::setCalculation(int field, CalcFn fn) {
    checkField(field);
    if (!m_fields[std::size_t(field)].calculated)
        throw RecordTableError(m_fields[std::size_t(field)].name.toStdString() +
                               " is not a calculated field");
    m_calc[std::size_t(field)] = std::move(fn);
    notifyValuesChanged();
}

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

void RecordTable::checkField(int field) const {
    if (field < 0 || field >= fieldCount())
        throw RecordTableError("table " + objectName().toStdString() + ": no field number " +
                               std::to_string(field));
}

detail::Column& RecordTable::storedColumn(int field) {
    return *m_columns[std::size_t(m_columnOf[std::size_t(field)])];
}

const detail::Column& RecordTable::storedColumn(int field) const {
    return *m_columns[std::size_t(m_columnOf[std::size_t(field)])];
}

const detail::Column* RecordTable::column(int field) const {
    checkField(field);
    const int c = m_columnOf[std::size_t(field)];
    return c < 0 ? nullptr : m_columns[std::size_t(c)].get();
}

const TextStore& RecordTable::keys(int field) const {
    ensureKeys(field);
    return *storedColumn(field).keys;
}

void RecordTable::ensureKeys(int field) const {
    const detail::Column& c = storedColumn(field);
    if (c.keys)
        return;
    // The cache is logically part of the column's value, so const readers may build it.
    auto& col = const_cast<detail::Column&>(c);
    col.keys = std::make_unique<TextStore>();
    const std::size_t n = col.text.rows();
    col.keys->reserve(n, 0);
    for (std::size_t r = 0; r < n; ++r)
        col.keys->appendRow();
    for (std::size_t r = 0; r < n; ++r)
        updateKeys(m_columnOf[std::size_t(field)], RecordId(r));
}

void RecordTable::updateKeys(int colIndex, RecordId id) const {
    detail::Column& col = *m_columns[std::size_t(colIndex)];
    const std::string_view utf8 = col.text.view(id);
    char* k = col.keys->beginWrite(id, fold::maxKeyBytesForUtf8(utf8.size()));
    col.keys->commitWrite(id, fold::keyFromUtf8(utf8, k));
}

// ---------------------------------------------------------------- RecordTable: reads

int RecordTable::rowOf(RecordId id) const {
    const auto& v = view();
    const auto it = std::find(v.begin(), v.end(), id);
    return it == v.end() ? -1 : int(it - v.begin());
}

QVariant RecordTable::calcValue(RecordId id, int field) const {
    const auto& fn = m_calc[std::size_t(field)];
    if (!fn || id == NoRecord)
        return {};
    return fn(RowView(*this, id));
}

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
    return true;
}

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
        return QString::fromUtf8(cellBlob(id, field));
    }
    return {};
}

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
    if (isTextType(def.type))
        return cellText(id, field).toUtf8();
    return {};
}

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

QString RecordTable::displayText(RecordId id, int field) const {
    checkField(field);
    if (const auto& fn = m_display[std::size_t(field)])
        return fn(RowView(*this, id));
    const QString& pattern = m_displayFormat[std::size_t(field)];
    const FieldDef& def = m_fields[std::size_t(field)];
    if (!pattern.isEmpty() && isNumberType(def.type)) {
        if (cellIsNull(id, field))
            return {};
        if (def.type == FieldType::Amount && !def.calculated)
            return formatNumber(amount(id, field), pattern);
        return formatNumber(number(id, field), pattern);
    }
    return text(id, field);
}

// ---------------------------------------------------------------- RecordTable: cursor

RecordId RecordTable::currentRecord() const {
    const auto& v = view();
    return m_row >= 0 && std::size_t(m_row) < v.size() ? v[std::size_t(m_row)] : NoRecord;
}

void RecordTable::moveTo(int row, bool forceScroll) {
    const int n = rowCount();
    m_row = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    if (signalsLive())
        Q_EMIT currentRowChanged(m_row);
    const RecordId now = currentRecord();
    if (!m_loading && (forceScroll || now != m_scrollRecord)) {
        m_scrollRecord = now;
        Q_EMIT afterScroll();
    }
}

void RecordTable::first() {
    checkBrowseMode();
    moveTo(0, true);
    m_bof = true;
    m_eof = isEmpty();
}

void RecordTable::last() {
    checkBrowseMode();
    moveTo(rowCount() - 1, true);
    m_eof = true;
    m_bof = isEmpty();
}

void RecordTable::next() {
    checkBrowseMode();
    if (m_row + 1 < rowCount()) {
        moveTo(m_row + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void RecordTable::prior() {
    checkBrowseMode();
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void RecordTable::setRecNo(int recNo) {
    checkBrowseMode();
    moveTo(recNo - 1, true);
    m_bof = m_eof = isEmpty();
}

int RecordTable::findRow(QStringView fields, const QVariantList& values,
                         LocateOptions options) const {
    const auto names = fields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw RecordTableError("locate: " + std::to_string(names.size()) + " fields but " +
                               std::to_string(values.size()) + " values");
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);

    // Each wanted value converted once into the field's stored form.
    struct Want {
        int field = 0;
        FieldType type = FieldType::Integer;
        bool calculated = false;
        bool empty = false;
        bool impossible = false;
        std::int64_t i = 0;
        double f = 0;
        std::string bytes;
        QVariant v;
    };
    std::vector<Want> wants;
    for (qsizetype k = 0; k < names.size(); ++k) {
        Want w;
        w.field = requireField(names[k].trimmed());
        const FieldDef& def = m_fields[std::size_t(w.field)];
        w.type = def.type;
        w.calculated = def.calculated;
        const QVariant& v = values[k];
        w.v = v;
        w.empty = !v.isValid() || (v.isNull() && !isTextType(def.type));
        if (!w.empty && !w.calculated) {
            bool ok = true;
            switch (def.type) {
            case FieldType::Integer:
                w.i = v.toLongLong(&ok);
                break;
            case FieldType::Float:
                w.f = v.toDouble(&ok);
                if (!ok && v.typeId() == QMetaType::QString) {
                    const auto p = parseNumber(v.toString());
                    ok = bool(p);
                    w.f = p.value_or(0);
                }
                break;
            case FieldType::Amount:
                if (v.typeId() == QMetaType::QString) {
                    try {
                        w.i = ParseAmount(v.toString()).units();
                    } catch (const ConversionError&) {
                        ok = false;
                    }
                } else {
                    w.i = velor::Amount::fromDouble(v.toDouble(&ok)).units();
                }
                break;
            case FieldType::Date: {
                const QDate d = v.typeId() == QMetaType::QString
                                    ? parseDate(v.toString()).value_or(QDate())
                                    : v.toDate();
                ok = d.isValid();
                w.i = dayOf(d);
                break;
            }
            case FieldType::Time: {
                const QTime t = v.typeId() == QMetaType::QString
                                    ? parseTime(v.toString()).value_or(QTime())
                                    : v.toTime();
                ok = t.isValid();
                w.i = t.msecsSinceStartOfDay();
                break;
            }
            case FieldType::DateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QString
                                         ? parseDateTime(v.toString()).value_or(QDateTime())
                                         : v.toDateTime();
                ok = dt.isValid();
                w.i = dayTimeOf(dt);
                break;
            }
            case FieldType::Text:
            case FieldType::Memo:
                w.bytes = ci ? keyOf(v.toString()) : utf8Of(v.toString());
                if (ci)
                    ensureKeys(w.field);
                break;
            case FieldType::Blob:
                w.bytes = v.toByteArray().toStdString();
                break;
            }
            w.impossible = !ok;
        }
        if (w.impossible)
            return -1;
        wants.push_back(std::move(w));
    }

    auto matches = [&](RecordId id) {
        for (const Want& w : wants) {
            if (w.calculated) {
                const QVariant got = calcValue(id, w.field);
                if (w.empty) {
                    if (got.isValid() && !got.isNull())
                        return false;
                    continue;
                }
                if (got.typeId() == QMetaType::QString || w.v.typeId() == QMetaType::QString) {
                    const QString a = got.toString();
                    const QString b = w.v.toString();
                    const std::string ka = ci ? keyOf(a) : utf8Of(a);
                    const std::string kb = ci ? keyOf(b) : utf8Of(b);
                    if (partial ? ka.compare(0, kb.size(), kb) != 0 : ka != kb)
                        return false;
                } else if (!(got == w.v)) {
                    return false;
                }
                continue;
            }
            if (w.empty) {
                if (!cellIsNull(id, w.field))
                    return false;
                continue;
            }
            const detail::Column& col = storedColumn(w.field);
            switch (w.type) {
            case FieldType::Integer:
            case FieldType::Date:
            case FieldType::Time:
                if (col.i32[id] == empty::Int32 || col.i32[id] != w.i)
                    return false;
                break;
            case FieldType::Amount:
            case FieldType::DateTime:
                if (col.i64[id] == empty::Int64 || col.i64[id] != w.i)
                    return false;
                break;
            case FieldType::Float:
                if (!(col.f64[id] == w.f))
                    return false;
                break;
            case FieldType::Text:
            case FieldType::Memo: {
                const std::string_view s = ci ? col.keys->view(id) : col.text.view(id);
                if (partial ? !s.starts_with(w.bytes) : s != w.bytes)
                    return false;
                break;
            }
            case FieldType::Blob: {
                const QByteArray& b = col.blob[id];
                if (std::string_view(b.constData(), std::size_t(b.size())) != w.bytes)
                    return false;
                break;
            }
            }
        }
        return true;
    };

    const auto& v = view();
    for (std::size_t r = 0; r < v.size(); ++r) {
        if (matches(v[r]))
            return int(r);
    }
    return -1;
}

bool RecordTable::locate(QStringView fields, const QVariantList& values, LocateOptions options) {
    checkBrowseMode();
    const int row = findRow(fields, values, options);
    if (row < 0)
        return false;
    moveTo(row, true);
    m_bof = m_eof = false;
    return true;
}

bool RecordTable::locate(QStringView field, const QVariant& value, LocateOptions options) {
    return locate(field, QVariantList{value}, options);
}

Bookmark RecordTable::bookmark() const {
    return Bookmark{currentRecord(), m_generation};
}

bool RecordTable::gotoBookmark(const Bookmark& mark) {
    checkBrowseMode();
    if (!mark.isValid() || mark.generation != m_generation || !contains(mark.record))
        return false;
    const int row = rowOf(mark.record);
    if (row < 0)
        return false;
    moveTo(row, true);
    m_bof = m_eof = false;
    return true;
}

TableState RecordTable::saveState() const {
    return TableState{m_filterText, m_filtered, bookmark()};
}

void RecordTable::restoreState(const TableState& state) {
    checkBrowseMode();
    disableControls();
    try {
        if (state.filter != m_filterText)
            setFilter(state.filter);
        setFiltered(state.filtered);
        if (!gotoBookmark(state.current))
            first();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// ---------------------------------------------------------------- RecordTable: editing

FieldAccess RecordTable::field(int field) {
    checkField(field);
    return FieldAccess(*this, field);
}

FieldAccess RecordTable::fieldByName(QStringView name) {
    return FieldAccess(*this, requireField(name));
}

RowView RecordTable::current() const {
    return RowView(*this, m_state != State::Browse ? BufferRecord : currentRecord());
}

void RecordTable::requireEditing() const {
    if (m_state == State::Browse)
        throw RecordTableError("table " + objectName().toStdString() +
                               " is not in edit or append mode");
}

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
    if (def.type == FieldType::Text && def.size > 0 && v.size() > def.size) {
        QStringView cut = QStringView(v).left(def.size);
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
    c.i = emptyInt(t);
    c.f = std::nan("");
    c.s.clear();
    c.b.clear();
}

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
            storeText(col, id, c.s);
        else
            col.blob[id] = c.b;
    }
}

RecordId RecordTable::newRecord() {
    const auto id = RecordId(m_alive.size());
    if (id >= BufferRecord)
        throw RecordTableError("table " + objectName().toStdString() + " is full");
    for (auto& col : m_columns) {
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
    return id;
}

void RecordTable::dropLastRecord() {
    if (m_alive.empty())
        return;
    const std::size_t n = m_alive.size() - 1;
    for (auto& col : m_columns) {
        col->i32.resize(std::min(col->i32.size(), n));
        col->i64.resize(std::min(col->i64.size(), n));
        col->f64.resize(std::min(col->f64.size(), n));
        col->blob.resize(std::min(col->blob.size(), n));
        col->text.truncateRows(n);
        if (col->keys)
            col->keys->truncateRows(n);
    }
    for (auto& cache : m_calcSortCache) {
        if (cache.size() > n)
            cache.resize(n);
    }
    m_alive.pop_back();
}

void RecordTable::checkBrowseMode() {
    if (m_state != State::Browse)
        post();
}

void RecordTable::append() {
    checkBrowseMode();
    loadBuffer(NoRecord);
    m_editing = NoRecord;
    m_state = State::Insert;
}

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

void RecordTable::cancel() {
    m_state = State::Browse;
    m_editing = NoRecord;
}

std::size_t RecordTable::orderPosition(const std::vector<RecordId>& list, RecordId id) const {
    const auto it = std::lower_bound(list.begin(), list.end(), id, [&](RecordId a, RecordId b) {
        return compareRecords(a, b) < 0;
    });
    return std::size_t(it - list.begin());
}

namespace {

// Where id goes in list once the entry at skip (its old place) is taken out.
template <class Less>
std::size_t positionWithout(const std::vector<RecordId>& list, std::size_t skip, RecordId id,
                            Less less) {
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

void RecordTable::post() {
    if (m_state == State::Browse)
        return;
    if (m_beforePost)
        m_beforePost(*this);
    // The hook may have cancelled.
    if (m_state == State::Browse)
        return;

    const bool filtering = m_filtered && m_filter;
    const bool live = signalsLive();
    if (!live)
        m_dirty = true;
    auto less = [this](RecordId a, RecordId b) {
        return compareRecords(a, b) < 0;
    };

    if (m_state == State::Insert) {
        const RecordId id = newRecord();
        writeBuffer(id);
        updateCalcSortCache(id);
        m_state = State::Browse;
        m_editing = NoRecord;
        const std::size_t orderPos = orderPosition(m_order, id);
        const bool visible = passesFilter(id);
        if (!visible) {
            m_order.insert(m_order.begin() + std::ptrdiff_t(orderPos), id);
            return;
        }
        const int row = filtering ? int(orderPosition(m_view, id)) : int(orderPos);
        if (live)
            Q_EMIT rowsAboutToBeInserted(row, row);
        m_order.insert(m_order.begin() + std::ptrdiff_t(orderPos), id);
        if (filtering)
            m_view.insert(m_view.begin() + row, id);
        // Rows from the cursor down moved one place; the cursor stays with its record.
        if (m_row >= row)
            ++m_row;
        if (live)
            Q_EMIT rowsInserted(row, row);
        moveTo(row);
        m_bof = m_eof = false;
        return;
    }

    // Edit: the record may move in the order, or leave or enter the filtered rows.
    const RecordId id = m_editing;
    const std::size_t oldOrderPos =
        std::size_t(std::find(m_order.begin(), m_order.end(), id) - m_order.begin());
    const int oldRow = rowOf(id);
    writeBuffer(id);
    updateCalcSortCache(id);
    m_state = State::Browse;
    m_editing = NoRecord;

    const std::size_t newOrderPos = positionWithout(m_order, oldOrderPos, id, less);
    const bool visible = passesFilter(id);
    int newRow = -1;
    if (visible) {
        if (!filtering)
            newRow = int(newOrderPos);
        else if (oldRow >= 0)
            newRow = int(positionWithout(m_view, std::size_t(oldRow), id, less));
        else
            newRow = int(orderPosition(m_view, id));
    }

    auto moveInOrder = [&] {
        if (newOrderPos == oldOrderPos)
            return;
        m_order.erase(m_order.begin() + std::ptrdiff_t(oldOrderPos));
        m_order.insert(m_order.begin() + std::ptrdiff_t(newOrderPos), id);
    };

    if (oldRow >= 0 && newRow >= 0) {
        if (oldRow == newRow) {
            moveInOrder();
            if (live)
                Q_EMIT rowChanged(newRow);
        } else {
            if (live)
                Q_EMIT rowAboutToMove(oldRow, newRow);
            moveInOrder();
            if (filtering) {
                m_view.erase(m_view.begin() + oldRow);
                m_view.insert(m_view.begin() + newRow, id);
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
        m_view.erase(m_view.begin() + oldRow);
        if (live)
            Q_EMIT rowsRemoved(oldRow, oldRow);
        m_row = std::min(m_row, rowCount() - 1);
        moveTo(m_row, true);
        m_bof = m_eof = isEmpty();
    } else if (newRow >= 0) {
        if (live)
            Q_EMIT rowsAboutToBeInserted(newRow, newRow);
        moveInOrder();
        m_view.insert(m_view.begin() + newRow, id);
        if (m_row >= newRow)
            ++m_row;
        if (live)
            Q_EMIT rowsInserted(newRow, newRow);
        moveTo(newRow);
        m_bof = m_eof = false;
    } else {
        moveInOrder();
    }
}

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

    const bool filtering = m_filtered && m_filter;
    const bool live = signalsLive();
    if (!live)
        m_dirty = true;
    const int row = m_row;
    if (live)
        Q_EMIT rowsAboutToBeRemoved(row, row);
    if (filtering)
        m_view.erase(m_view.begin() + row);
    m_order.erase(std::find(m_order.begin(), m_order.end(), id));
    m_alive[id] = 0;
    if (live)
        Q_EMIT rowsRemoved(row, row);
    moveTo(row, true);
    m_bof = m_eof = isEmpty();
}

// ---------------------------------------------------------------- RecordTable: order, filter

int RecordTable::compareField(int field, RecordId a, RecordId b) const {
    const FieldDef& def = m_fields[std::size_t(field)];
    if (def.calculated) {
        const auto& cache = m_calcSortCache[std::size_t(field)];
        const QVariant& va = cache[a];
        const QVariant& vb = cache[b];
        const bool na = !va.isValid() || va.isNull();
        const bool nb = !vb.isValid() || vb.isNull();
        if (na || nb)
            return threeWay(!na, !nb);
        switch (def.type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Amount:
            return threeWay(va.toDouble(), vb.toDouble());
        case FieldType::Date:
            return threeWay(va.toDate(), vb.toDate());
        case FieldType::Time:
            return threeWay(va.toTime(), vb.toTime());
        case FieldType::DateTime:
            return threeWay(va.toDateTime(), vb.toDateTime());
        default:
            return compareBytes(keyOf(va.toString()), keyOf(vb.toString()));
        }
    }
    const detail::Column& col = storedColumn(field);
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return threeWay(col.i32[a], col.i32[b]);
    case FieldType::Amount:
    case FieldType::DateTime:
        return threeWay(col.i64[a], col.i64[b]);
    case FieldType::Float: {
        const double x = col.f64[a];
        const double y = col.f64[b];
        if (std::isnan(x) || std::isnan(y))
            return threeWay(!std::isnan(x), !std::isnan(y));
        return threeWay(x, y);
    }
    case FieldType::Text:
    case FieldType::Memo:
        return compareBytes(col.keys->view(a), col.keys->view(b));
    case FieldType::Blob: {
        const QByteArray& x = col.blob[a];
        const QByteArray& y = col.blob[b];
        return compareBytes({x.constData(), std::size_t(x.size())},
                            {y.constData(), std::size_t(y.size())});
    }
    }
    return 0;
}

int RecordTable::compareRecords(RecordId a, RecordId b) const {
    for (const IndexField& f : m_index) {
        const int c = compareField(f.field, a, b);
        if (c)
            return f.descending ? -c : c;
    }
    return threeWay(a, b);
}

std::pair<std::uint64_t, std::uint64_t> RecordTable::sortPrefix(const IndexField& f,
                                                                RecordId id) const {
    const FieldDef& def = m_fields[std::size_t(f.field)];
    if (def.calculated)
        return {0, 0};
    const detail::Column& col = storedColumn(f.field);
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        k1 = std::uint64_t(key32(col.i32[id])) << 32;
        break;
    case FieldType::Amount:
    case FieldType::DateTime:
        k1 = std::uint64_t(col.i64[id]) ^ 0x8000000000000000ull;
        break;
    case FieldType::Float:
        k1 = floatKey(col.f64[id]);
        break;
    case FieldType::Text:
    case FieldType::Memo: {
        const std::string_view key = col.keys->view(id);
        k1 = keyWord(key, 0);
        k2 = keyWord(key, 8);
        break;
    }
    case FieldType::Blob:
        return {0, 0};
    }
    if (f.descending)
        return {~k1, ~k2};
    return {k1, k2};
}

void RecordTable::sortAll() {
    m_order.clear();
    m_order.reserve(m_alive.size());
    if (m_index.empty()) {
        for (RecordId id = 0; id < m_alive.size(); ++id) {
            if (m_alive[id])
                m_order.push_back(id);
        }
        return;
    }
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated &&
            isTextType(m_fields[std::size_t(f.field)].type))
            ensureKeys(f.field);
    }
    rebuildCalcSortCache();

    // Each record gets a 24-byte image of the leading field(s): the start of a text key, or
    // one or two 32-bit fields. Images decide nearly every comparison without touching the
    // columns; the rest of a text key, and the fields after the image, settle the remainder.
    auto isPlain32 = [this](const IndexField& f) {
        const FieldDef& d = m_fields[std::size_t(f.field)];
        return !d.calculated && isInt32Type(d.type);
    };
    const IndexField lead = m_index.front();
    const FieldDef& leadDef = m_fields[std::size_t(lead.field)];
    const bool leadText = !leadDef.calculated && isTextType(leadDef.type);
    const bool leadExact =
        !leadDef.calculated && (isInt32Type(leadDef.type) || isInt64Type(leadDef.type));
    const detail::Column* second = m_index.size() > 1 && isPlain32(lead) && isPlain32(m_index[1])
                                       ? &storedColumn(m_index[1].field)
                                       : nullptr;
    const std::size_t settled = second ? 2 : (leadExact || leadText ? 1 : 0);
    const TextStore* leadKeys = leadText ? storedColumn(lead.field).keys.get() : nullptr;

    std::vector<SortItem> items;
    items.reserve(m_alive.size());
    for (RecordId id = 0; id < m_alive.size(); ++id) {
        if (!m_alive[id])
            continue;
        SortItem it{};
        it.id = id;
        const auto [k1, k2] = sortPrefix(lead, id);
        it.k[0] = k1;
        it.k[1] = k2;
        if (second) {
            std::uint32_t lo = key32(second->i32[id]);
            if (m_index[1].descending)
                lo = ~lo;
            it.k[0] = (k1 & 0xFFFFFFFF00000000ull) | lo;
        }
        if (leadText) {
            const std::string_view key = leadKeys->view(id);
            it.k[2] = lead.descending ? ~keyWord(key, 16) : keyWord(key, 16);
        }
        items.push_back(it);
    }

    auto less = [&](const SortItem& a, const SortItem& b) {
        for (int i = 0; i < 3; ++i) {
            if (a.k[i] != b.k[i])
                return a.k[i] < b.k[i];
        }
        int c = 0;
        if (leadText) {
            // The first 24 bytes are equal, or the keys end inside them.
            c = compareBytes(leadKeys->view(a.id), leadKeys->view(b.id));
        } else if (settled == 0) {
            c = compareField(lead.field, a.id, b.id);
        }
        if (c)
            return lead.descending ? c > 0 : c < 0;
        for (std::size_t i = settled; i < m_index.size(); ++i) {
            c = compareField(m_index[i].field, a.id, b.id);
            if (c)
                return m_index[i].descending ? c > 0 : c < 0;
        }
        return a.id < b.id;
    };
    if (leadText) {
        // Texts share long beginnings ("AHMET YILMAZ ..."): sorting on the image bytes first
        // leaves only small groups for comparisons.
        radixSort(items.data(), items.size(), 0, less);
    } else {
        std::sort(items.begin(), items.end(), less);
    }
    for (const SortItem& it : items)
        m_order.push_back(it.id);
}

void RecordTable::rebuildCalcSortCache() {
    for (std::size_t f = 0; f < m_calcSortCache.size(); ++f)
        m_calcSortCache[f].clear();
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated)
            continue;
        auto& cache = m_calcSortCache[std::size_t(f.field)];
        cache.assign(m_alive.size(), QVariant());
        for (RecordId id = 0; id < m_alive.size(); ++id) {
            if (m_alive[id])
                cache[id] = calcValue(id, f.field);
        }
    }
}

void RecordTable::updateCalcSortCache(RecordId id) {
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated)
            continue;
        auto& cache = m_calcSortCache[std::size_t(f.field)];
        if (cache.size() <= id)
            cache.resize(std::size_t(id) + 1);
        cache[id] = calcValue(id, f.field);
    }
}

void RecordTable::filterAll() {
    m_view.clear();
    if (!(m_filtered && m_filter)) {
        m_view.shrink_to_fit();
        return;
    }
    for (const RecordId id : m_order) {
        if (m_filter->matches(id))
            m_view.push_back(id);
    }
}

bool RecordTable::passesFilter(RecordId id) const {
    return !(m_filtered && m_filter) || m_filter->matches(id);
}

void RecordTable::setIndexFieldNames(const QString& fields) {
    std::vector<IndexField> index;
    for (const QStringView part : QStringView(fields).split(u',', Qt::SkipEmptyParts)) {
        for (const QStringView item : part.split(u';', Qt::SkipEmptyParts)) {
            const auto words = item.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            IndexField f;
            f.field = fieldIndex(words[0]);
            if (f.field < 0)
                throw RecordTableError("table " + objectName().toStdString() + ": index field " +
                                       words[0].toString().toStdString() + " unknown");
            for (qsizetype w = 1; w < words.size(); ++w) {
                if (words[w].compare(u"DESC", Qt::CaseInsensitive) == 0)
                    f.descending = true;
                else if (words[w].compare(u"ASC", Qt::CaseInsensitive) == 0)
                    f.descending = false;
                else
                    throw RecordTableError("table " + objectName().toStdString() +
                                           ": cannot read index order \"" + fields.toStdString() +
                                           "\"");
            }
            index.push_back(f);
        }
    }
    checkBrowseMode();
    const RecordId cur = currentRecord();
    beginReset();
    m_index = std::move(index);
    m_indexText = fields;
    sortAll();
    filterAll();
    endReset();
    const int row = rowOf(cur);
    moveTo(row >= 0 ? row : 0);
    if (row < 0)
        m_bof = m_eof = isEmpty();
}

void RecordTable::setFilter(const QString& expression) {
    checkBrowseMode();
    std::unique_ptr<CompiledFilter> compiled;
    if (!expression.trimmed().isEmpty())
        compiled = table::compileFilter(*this, expression, m_caseInsensitive);
    const bool applies = m_filtered;
    if (applies)
        beginReset();
    m_filterText = expression;
    m_filter = std::move(compiled);
    if (applies) {
        filterAll();
        endReset();
        first();
    }
}

void RecordTable::setFiltered(bool on) {
    checkBrowseMode();
    if (on == m_filtered)
        return;
    beginReset();
    m_filtered = on;
    filterAll();
    endReset();
    first();
}

void RecordTable::setFilterCaseInsensitive(bool on) {
    if (on == m_caseInsensitive)
        return;
    checkBrowseMode();
    m_caseInsensitive = on;
    if (!m_filter)
        return;
    m_filter = table::compileFilter(*this, m_filterText, m_caseInsensitive);
    if (m_filtered) {
        beginReset();
        filterAll();
        endReset();
        first();
    }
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

void RecordTable::disableControls() {
    ++m_disableCount;
}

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
    if (signalsLive())
        Q_EMIT valuesChanged();
    else
        m_dirty = true;
}

void RecordTable::emptyTable() {
    cancel();
    beginReset();
    for (auto& col : m_columns) {
        col->i32 = {};
        col->i64 = {};
        col->f64 = {};
        col->blob = {};
        col->text.clear();
        if (col->keys)
            col->keys->clear();
    }
    for (auto& cache : m_calcSortCache)
        cache = {};
    m_alive = {};
    m_order = {};
    m_view = {};
    ++m_generation;
    endReset();
    moveTo(-1, true);
    m_bof = m_eof = true;
}

BulkLoader RecordTable::bulkLoad(std::size_t expectedRows) {
    return BulkLoader(*this, expectedRows);
}

std::size_t RecordTable::memoryBytes() const {
    std::size_t bytes = m_alive.capacity() + (m_order.capacity() + m_view.capacity()) * 4;
    for (const auto& col : m_columns) {
        bytes += col->i32.capacity() * 4 + col->i64.capacity() * 8 + col->f64.capacity() * 8;
        bytes += col->text.memoryBytes();
        if (col->keys)
            bytes += col->keys->memoryBytes();
        bytes += col->blob.capacity() * sizeof(QByteArray);
        for (const auto& b : col->blob)
            bytes += std::size_t(b.capacity());
    }
    return bytes;
}

} // namespace velor::table
