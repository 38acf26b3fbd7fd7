#pragma once

#include <QFlags>
#include <QString>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace velor::table {

enum class FieldType {
    Integer,  // 32-bit signed
    Text,     // at most `size` characters; longer values are cut
    Float,    // double
    Amount,   // exact, velor::Amount (1/10000 units); use for money so sums stay exact
    Date,     // a calendar day
    Time,     // a time of day, whole milliseconds
    DateTime, // day and time of day, no time zone
    Memo,     // long text
    Blob,     // bytes
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0; // characters, for Text only
    bool calculated = false;
};

// Stable for the life of a record; only valid for the table that gave it.
using RecordId = std::uint32_t;
inline constexpr RecordId NoRecord = std::numeric_limits<RecordId>::max();

// A remembered record. Stays safe across deletes, re-sorting and emptying: a bookmark of a
// record that is gone is simply not found.
struct Bookmark {
    RecordId record = NoRecord;
    std::uint32_t generation = 0;
    bool isValid() const { return record != NoRecord; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, // text fields match when they start with the value
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// Misuse of a table: unknown field, editing outside edit mode, changing fields of a filled table.
class RecordTableError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A filter or index text that cannot be understood; the message names the text and the place.
class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The empty value of each stored representation. They are the lowest values of their types, so
// ordinary comparisons already put empty values first.
namespace empty {
inline constexpr std::int32_t Int32 = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t Int64 = std::numeric_limits<std::int64_t>::min();
} // namespace empty

} // namespace velor::table
