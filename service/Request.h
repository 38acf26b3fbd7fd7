#pragma once

#include "core/Amount.h"

#include <QByteArray>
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
    };
    Refusal(Kind kind, const char* why)
        : std::runtime_error(why)
        , m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Named values of a request, in arrival order, with strict typed readers. Every reader throws
// Refusal(BadInput) when a required value is missing or not of its type.
class Fields {
public:
    using Item = std::pair<QByteArray, QByteArray>;

    // Refuses a repeated name: which of two values was meant cannot be known.
    void add(QByteArray name, QByteArray value);
    bool has(const char* name) const { return find(name) != nullptr; }
    const QByteArray* find(const char* name) const;
    const std::vector<Item>& items() const { return m_items; }

    // UTF-8 text. Refuses invalid UTF-8 and the list-reply separators (bytes 3 and 127),
    // which would break every list the text later appears in.
    QString text(const char* name) const;
    QString text(const char* name, const QString& fallback) const;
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
    // An amount as clients send it ("1234,5" or "1234.5").
    Amount amount(const char* name) const;
    // A one-letter mode: "E" new or "D" change.
    bool isNewMode(const char* name) const;

private:
    std::vector<Item> m_items;
};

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
