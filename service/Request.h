#pragma once

#include "core/AmountLimit.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velor::service {

// A request the service refuses; the HTTP status tells the client it failed.
class Refusal : public std::runtime_error {
public:
    enum Kind {
        BadInput = 400,  // missing, malformed or contradictory parameters
        Forbidden = 403, // no live session, or a record outside the session's account/company
        NotFound = 404,  // unknown operation
        ReadOnly = 409,  // the company's period has been carried over
        TooMany = 429,   // sign-in attempts turned away for a while after wrong passwords
    };
    Refusal(Kind kind, const char* why)
        : std::runtime_error(why)
        , m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The longest texts the program's tables hold, in characters. A longer text is refused, not
// cut: the client checks its fields, so a longer one is not a user's typing.
namespace TextLimit {
inline constexpr int Currency = 5;
inline constexpr int Code = 25;
inline constexpr int Short = 50;
inline constexpr int Name = 100;
inline constexpr int Long = 250;
inline constexpr int Note = 1 << 20;
// Designed print templates; the body limit bounds them first.
inline constexpr int Document = 1 << 30;
} // namespace TextLimit

// Dates the ledger accepts: 01.01.1900 00:00:00 to 31.12.9999 23:59:59 as Unix seconds of the
// wall clock; 0 stays the empty date.
inline constexpr std::int64_t FirstDate = -2208988800;
inline constexpr std::int64_t LastDate = 253402300799;

// More names than any operation sends; refusing beyond it keeps a flood of names cheap.
inline constexpr qsizetype MaxFieldCount = 256;

// Named values of a request, in arrival order, with strict typed readers. Every reader throws
// Refusal(BadInput) when a required value is missing or not of its type.
class Fields {
public:
    using Item = std::pair<QByteArray, QByteArray>;

    // Refuses a repeated name (which of two values was meant cannot be known) and more than
    // MaxFieldCount names.
    void add(QByteArray name, QByteArray value);
    bool has(const char* name) const { return find(name) != nullptr; }
    const QByteArray* find(const char* name) const;
    const std::vector<Item>& items() const { return m_items; }

    // UTF-8 text of at most `maxChars` characters. Refuses invalid UTF-8, NUL and the
    // list-reply separators (bytes 3 and 127), which would break every list the text later
    // appears in.
    QString text(const char* name, int maxChars) const;
    QString text(const char* name, int maxChars, const QString& fallback) const;
    // Raw bytes of a value, unchecked (tokens, hashes).
    QByteArray bytes(const char* name) const;
    // Decimal integer with an optional "-"; nothing else.
    std::int64_t integer(const char* name) const;
    std::int64_t integer(const char* name, std::int64_t fallback) const;
    // An integer that must be 0 or a record number.
    std::int64_t reference(const char* name) const;
    std::int64_t reference(const char* name, std::int64_t fallback) const;
    // A record number (above 0).
    std::int64_t id(const char* name) const;
    // An amount as clients send it ("1234,5" or "1234.5"), within ±MaxAmount.
    Amount amount(const char* name) const;
    // As amount(), and not below zero: the side of a movement or a reminder's sum.
    Amount positiveAmount(const char* name) const;
    // Unix seconds between FirstDate and LastDate, or 0 (no date).
    std::int64_t date(const char* name) const;
    // A one-letter mode: "E" new or "D" change.
    bool isNewMode(const char* name) const;

private:
    std::vector<Item> m_items;
    QHash<QByteArray, qsizetype> m_index;
};

// Whether a date in Unix seconds is 0 or within the years the ledger accepts.
constexpr bool IsAcceptedDate(std::int64_t seconds) {
    return seconds == 0 || (seconds >= FirstDate && seconds <= LastDate);
}

// Reads "a=1&b=2": percent-escapes are decoded; "+" stays "+" (clients never encode a blank
// as "+", and e-mail addresses may hold one).
Fields ParseForm(const QByteArray& body);

// Decodes a "data=" / "sorgu=" payload: base64, then the a:N:{s:len:"key";s:len:"value";...}
// text, read strictly (lengths are byte counts; any deviation is refused).
Fields DecodePayload(const QByteArray& base64);
Fields ParseSerialized(const QByteArray& text);

// Strict readers shared with the parsers above.
bool ParseInteger(const QByteArray& text, std::int64_t* out);
QByteArray PercentDecode(const QByteArray& text);

} // namespace velor::service
