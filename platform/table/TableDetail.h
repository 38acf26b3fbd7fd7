/*
 * Helpers shared by the table code. They sort FieldType values into type classes and give
 * three-way comparisons. They convert between Qt values and stored integers: dates as Julian day
 * numbers, date-times as milliseconds from the start of a Julian day. They parse user text in
 * day.month.year and hour:minute forms and build order-preserving integer images used for sorting.
 * The text helpers write UTF-8 into a column and keep its folded key in step.
 */
#pragma once

// Helpers shared by the record table's source files; not part of its interface.

#include "platform/table/RecordTable.h"
#include "platform/table/TurkishFold.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace velor::table::detail {

constexpr std::int64_t MsPerDay = 86400000;

inline bool isInt32Type(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Date || t == FieldType::Time;
}
inline bool isInt64Type(FieldType t) {
    return t == FieldType::Amount || t == FieldType::DateTime;
}
inline bool isTextType(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}
inline bool isNumberType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Amount;
}

inline std::int64_t emptyInt(FieldType t) {
    return isInt32Type(t) ? empty::Int32 : empty::Int64;
}

// Uses only <, returning -1, 0 or 1.
template <class A, class B> inline int threeWay(A a, B b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Byte order, with a proper prefix first: "ab" sorts before "abc".
inline int compareBytes(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n) {
        const int c = std::memcmp(a.data(), b.data(), n);
        if (c)
            return c < 0 ? -1 : 1;
    }
    return threeWay(a.size(), b.size());
}

inline std::string keyOf(QStringView s) {
    // Allows three bytes per UTF-16 unit, then trims to the length keyFromUtf16 reports.
    std::string out(3 * std::size_t(s.size()), '\0');
    out.resize(fold::keyFromUtf16(s, out.data()));
    return out;
}

inline std::string utf8Of(QStringView s) {
    std::string out(fold::maxUtf8Bytes(std::size_t(s.size())), '\0');
    out.resize(fold::encodeUtf8(s, out.data()));
    return out;
}

inline QStringView cutToSize(QStringView v, const detail::Column& col) {
    // Only Text fields with a positive size are cut, counted in UTF-16 units.
    if (col.type != FieldType::Text || col.size <= 0 || v.size() <= col.size)
        return v;
    QStringView cut = v.left(col.size);
    // Never keeps half a surrogate pair: with size 5 and a pair at units 5 and 6, the cut keeps 4.
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

inline void storeText(detail::Column& col, RecordId id, QStringView value) {
    // The write count rises before anything changes, so ranks kept by keepRanks go stale.
    ++col.writes;
    value = cutToSize(value, col);
    char* out = col.text.beginWrite(id, fold::maxUtf8Bytes(std::size_t(value.size())));
    col.text.commitWrite(id, fold::encodeUtf8(value, out));
    // The key is folded from the stored UTF-8, so it matches the cut value.
    if (col.keys) {
        const std::string_view utf8 = col.text.view(id);
        char* k = col.keys->beginWrite(id, fold::maxKeyBytesForUtf8(utf8.size()));
        col.keys->commitWrite(id, fold::keyFromUtf8(utf8, k));
    }
}

// storeText for edits: a value that did not change is not written again (a column shared by
// two tables gets each edit from both).
inline void storeChangedText(detail::Column& col, RecordId id, QStringView value) {
    // An equal value writes nothing and leaves col.writes unchanged.
    if (col.text.view(id) == utf8Of(cutToSize(value, col)))
        return;
    storeText(col, id, value);
}

inline std::int64_t dayTimeOf(const QDateTime& dt) {
    if (!dt.isValid())
        return empty::Int64;
    // For example, 1 January 2000 at 12:00 gives 2451545 × 86400000 + 43200000.
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

inline QDateTime dateTimeOf(std::int64_t v) {
    if (v == empty::Int64)
        return {};
    // Floor division for negative values: v = -1 gives day -1 and time 86399999 ms.
    const std::int64_t day = v >= 0 ? v / MsPerDay : (v - MsPerDay + 1) / MsPerDay;
    return QDateTime(QDate::fromJulianDay(day),
                     QTime::fromMSecsSinceStartOfDay(int(v - day * MsPerDay)));
}

inline std::int32_t dayOf(const QDate& d) {
    return d.isValid() ? std::int32_t(d.toJulianDay()) : empty::Int32;
}

inline std::optional<QDate> parseDate(const QString& s) {
    // Tried in order, so zero-padded and unpadded days and months are both accepted.
    for (const auto* format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

inline std::optional<QTime> parseTime(const QString& s) {
    for (const auto* format : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

inline std::optional<QDateTime> parseDateTime(const QString& s) {
    // A date alone means midnight; after the first blank, the rest must parse as a time.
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

inline std::optional<double> parseNumber(const QString& s) {
    bool ok = false;
    // A comma is read as the decimal point ("3,5" gives 3.5). Infinities and NaN are refused.
    const double v = QString(s).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Order-preserving 32-bit image of a stored 32-bit value (the empty value maps to 0).
inline std::uint32_t key32(std::int32_t v) {
    return std::uint32_t(v) ^ 0x80000000u;
}

inline std::uint64_t floatKey(double v) {
    // NaN maps to 0 and every other value to at least 1, so NaN sorts first. Negative values have
    // all bits inverted and positive ones get the sign bit set, so unsigned order follows numeric
    // order.
    if (std::isnan(v))
        return 0;
    const auto u = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t k = (u & 0x8000000000000000ull) ? ~u : (u | 0x8000000000000000ull);
    return std::max<std::uint64_t>(k, 1);
}

// Eight bytes of a folded key from `from` on, big-endian and zero-padded: comparing these
// never contradicts comparing the keys, which settle what the bytes leave equal.
inline std::uint64_t keyWord(std::string_view key, std::size_t from) {
    // Short keys are padded with zero bytes: "ab" from 0 gives 0x6162000000000000.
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

} // namespace velor::table::detail
