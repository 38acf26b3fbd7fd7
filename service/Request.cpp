/*
 * Turns a request body into Fields, a name-to-value store that refuses repeated names and more
 * than MaxFieldCount names, then reads values through strict typed readers. ParseForm splits an
 * &-separated form and handles the quick-text operation, whose text arrives raw. DecodePayload
 * base64-decodes its input, and ParseSerialized walks the a:N:{...} text with readCount, expect
 * and readString, all advancing one shared position. Every failure goes through badInput, which
 * throws Refusal(BadInput), so a reader either returns a checked value or the request is refused.
 * Fields keeps items in arrival order in a vector and finds them through a hash from each name to
 * its position plus one.
 */
#include "service/Request.h"

#include "core/CommonUtils.h"

#include <QStringDecoder>

#include <limits>

namespace velor::service {

namespace {

// Returns the value of one hex digit in either case, or -1 for any other byte, so callers test for
// >= 0 before combining two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every parse error funnels here; [[noreturn]] lets a function such as isNewMode end on this call
// without a return statement.
[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

// Reads the decimal digits at `pos` up to `stop`; used for the serialized lengths.
qsizetype readCount(const QByteArray& text, qsizetype& pos, char stop) {
    qsizetype value = 0;
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // Checked after each digit: a length can never exceed the whole text, so the running value
        // stays near the text size and cannot overflow. For a 20-byte text, "25:" fails at the
        // second digit (2, then 25 > 20).
        if (value > text.size())
            badInput("payload length out of range");
        ++pos;
    }
    // An empty digit run or a leading zero on a longer number ("07") is refused, so each length
    // has one spelling; a lone "0" passes.
    if (pos == start || (pos - start > 1 && text[start] == '0'))
        badInput("payload length malformed");
    if (pos >= text.size() || text[pos] != stop)
        badInput("payload length not terminated");
    // Steps past the stop character, so pos lands on what follows it.
    ++pos;
    return value;
}

// Matches the literal byte by byte at pos and advances past it; running off the end counts as a
// mismatch.
void expect(const QByteArray& text, qsizetype& pos, const char* literal) {
    for (const char* p = literal; *p; ++p, ++pos)
        if (pos >= text.size() || text[pos] != *p)
            badInput("payload malformed");
}

// Reads one s:len:"bytes"; item. The value is cut by its byte count, not by searching for the
// closing quote, so it may itself hold quotes or semicolons: s:3:"a;b"; yields a;b.
QByteArray readString(const QByteArray& text, qsizetype& pos) {
    expect(text, pos, "s:");
    const qsizetype length = readCount(text, pos, ':');
    expect(text, pos, "\"");
    // Written as a subtraction so pos + length cannot overflow; a length reaching past the end is
    // refused before mid is called.
    if (length > text.size() - pos)
        badInput("payload string overruns");
    QByteArray value = text.mid(pos, length);
    pos += length;
    expect(text, pos, "\";");
    return value;
}

} // namespace

bool ParseInteger(const QByteArray& text, std::int64_t* out) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        i = 1;
    // An empty text or a lone "-" is refused. At most 18 digits keep the value below 10^18, under
    // the int64 maximum, so value * 10 + digit never overflows. A 19-digit number is refused even
    // where it would fit; leading zeros pass, and "-0" gives 0.
    if (i >= text.size() || text.size() - i > 18)
        return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = negative ? -value : value;
    return true;
}

// A "%" not followed by two hex digits, such as "%zz" or a trailing "%4", is copied as it stands.
// "+" is never turned into a blank.
QByteArray PercentDecode(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // i + 2 < size guarantees both digit positions exist before they are read.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void Fields::add(QByteArray name, QByteArray value) {
    // The bound is checked before the hash is touched, so a flood past it adds nothing.
    if (qsizetype(m_items.size()) >= MaxFieldCount)
        badInput("too many parameters");
    // One hash probe per name: a search among all earlier names made a flood quadratic.
    qsizetype& slot = m_index[name];
    // operator[] inserts 0 for an unseen name, which marks it as new; any nonzero slot means the
    // name came earlier.
    if (slot != 0)
        badInput("repeated parameter");
    slot = qsizetype(m_items.size()) + 1; // 0 is "not seen"
    m_items.emplace_back(std::move(name), std::move(value));
}

const QByteArray* Fields::find(const char* name) const {
    // fromRawData wraps the caller's C string for the look-up without copying it. The slot holds
    // position plus one, hence the - 1. The pointer refers into m_items, so a later add that grows
    // the vector can leave it dangling.
    const auto it = m_index.constFind(QByteArray::fromRawData(name, qsizetype(qstrlen(name))));
    return it == m_index.cend() ? nullptr : &m_items[std::size_t(*it - 1)].second;
}

QString Fields::text(const char* name, int maxChars) const {
    const QByteArray* raw = find(name);
    if (!raw)
        badInput("missing text");
    // A UTF-8 character takes at most four bytes: a longer text is refused before decoding.
    if (raw->size() > qsizetype(maxChars) * 4)
        badInput("text too long");
    for (const char c : *raw)
        if (c == '\0' || c == '\x03' || c == '\x7f')
            badInput("text holds NUL or a list separator");
    // The decoder is stateless and decodes the whole value in one call, so hasError covers every
    // sequence in it, including an incomplete one at the end.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString value = decoder.decode(*raw);
    if (decoder.hasError())
        badInput("text is not UTF-8");
    if (value.size() > maxChars)
        badInput("text too long");
    return value;
}

QString Fields::text(const char* name, int maxChars, const QString& fallback) const {
    // Only a missing name yields the fallback; a value that is present but bad is still refused.
    return has(name) ? text(name, maxChars) : fallback;
}

QByteArray Fields::bytes(const char* name) const {
    const QByteArray* raw = find(name);
    if (!raw)
        badInput("missing value");
    return *raw;
}

std::int64_t Fields::integer(const char* name) const {
    const QByteArray* raw = find(name);
    std::int64_t value = 0;
    // Surrounding whitespace is trimmed first, so " 42 " reads as 42; an inner blank or a "+" is
    // still refused.
    if (!raw || !ParseInteger(raw->trimmed(), &value))
        badInput("missing or malformed integer");
    return value;
}

std::int64_t Fields::integer(const char* name, std::int64_t fallback) const {
    return has(name) ? integer(name) : fallback;
}

std::int64_t Fields::reference(const char* name) const {
    const std::int64_t value = integer(name);
    // Zero passes here, unlike id(), which requires 1 or more.
    if (value < 0)
        badInput("negative record number");
    return value;
}

std::int64_t Fields::reference(const char* name, std::int64_t fallback) const {
    return has(name) ? reference(name) : fallback;
}

std::int64_t Fields::id(const char* name) const {
    const std::int64_t value = integer(name);
    if (value < 1)
        badInput("record number must be above 0");
    return value;
}

Amount Fields::amount(const char* name) const {
    const QByteArray* raw = find(name);
    if (!raw)
        badInput("missing amount");
    Amount value;
    try {
        // A ConversionError from ParseAmount becomes a Refusal, so callers deal with a single
        // exception type; bytes are read as Latin-1 since a valid amount holds only ASCII.
        value = ParseAmount(QString::fromLatin1(*raw));
    } catch (const ConversionError&) {
        badInput("malformed amount");
    }
    if (!IsWithinAmountLimit(value))
        badInput("amount beyond the limit");
    return value;
}

Amount Fields::positiveAmount(const char* name) const {
    const Amount value = amount(name);
    // Zero passes; only negative units are refused.
    if (value.units() < 0)
        badInput("negative amount");
    return value;
}

std::int64_t Fields::date(const char* name) const {
    const std::int64_t value = integer(name);
    // IsAcceptedDate lets 0 through as the empty date.
    if (!IsAcceptedDate(value))
        badInput("date outside the years 1900 to 9999");
    return value;
}

bool Fields::isNewMode(const char* name) const {
    const QByteArray* raw = find(name);
    // Case-sensitive and exact: "e", "E " or a missing value all reach badInput.
    if (raw && *raw == "E")
        return true;
    if (raw && *raw == "D")
        return false;
    badInput("mode must be E or D");
}

namespace {

// Only the unreserved characters and %XX escapes: the form UrlEncode writes.
bool looksPercentEncoded(const QByteArray& text) {
    // Returns true only when every byte is unreserved or part of a full escape and at least one
    // escape occurs. A text without any "%" counts as raw, so "a+b" is kept as it is.
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
                return false;
            escaped = true;
            i += 2;
        } else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~')) {
            return false;
        }
    }
    return escaped;
}

// Walks the body once; Fields::add stops a flood of names at its bound.
void addPairs(Fields& fields, const QByteArray& body) {
    qsizetype start = 0;
    // start may equal body.size(), so a body ending in "&" yields one final empty part. That part
    // is skipped like the empty part between "&&".
    while (start <= body.size()) {
        qsizetype end = body.indexOf('&', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView part(body.constData() + start, end - start);
        start = end + 1;
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        // eq <= 0 covers both a missing "=" and an empty name such as "=5"; an empty value such as
        // "a=" is accepted.
        if (eq <= 0)
            badInput("form item without a name");
        // Names and values are decoded only after the split, so an escaped %26 or %3D inside them
        // never splits a pair.
        fields.add(PercentDecode(part.first(eq).toByteArray()),
                   PercentDecode(part.sliced(eq + 1).toByteArray()));
    }
}

} // namespace

Fields ParseForm(const QByteArray& body) {
    Fields fields;
    if (body.isEmpty())
        return fields;
    // The quick-text operation sends its text as it stands, "&", "=", "%" and "+" included,
    // followed by "&dep=": the text is everything up to the last "&dep=". A client that
    // percent-encodes the text instead is understood as well.
    static const QByteArray quickText = "islem=velor.add_form_data&data=";
    if (body.startsWith(quickText)) {
        // The last "&dep=" wins, so an earlier one belongs to the text: "...&data=x&dep=1&dep=CK"
        // gives the text "x&dep=1" and then dep=CK.
        const qsizetype dep = body.lastIndexOf("&dep=");
        // lastIndexOf returns -1 when the marker is absent, which this check also catches.
        if (dep < quickText.size())
            badInput("quick text without a context");
        const QByteArray text = body.mid(quickText.size(), dep - quickText.size());
        // Added first, so a second islem among the trailing pairs is refused as a repeat.
        fields.add("islem", "velor.add_form_data");
        fields.add("data", looksPercentEncoded(text) ? PercentDecode(text) : text);
        // dep + 1 skips the "&", so the rest starts with "dep=".
        addPairs(fields, body.mid(dep + 1));
        return fields;
    }
    addPairs(fields, body);
    return fields;
}

Fields DecodePayload(const QByteArray& base64) {
    return ParseSerialized(Base64Decode(base64));
}

Fields ParseSerialized(const QByteArray& text) {
    qsizetype pos = 0;
    expect(text, pos, "a:");
    const qsizetype count = readCount(text, pos, ':');
    // The count is bounded before any item is read, so a huge N costs nothing.
    if (count > MaxFieldCount)
        badInput("payload has too many items");
    expect(text, pos, "{");
    Fields fields;
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray key = readString(text, pos);
        QByteArray value = readString(text, pos);
        fields.add(std::move(key), std::move(value));
    }
    expect(text, pos, "}");
    // The whole text must be used: any byte after the closing brace is refused.
    if (pos != text.size())
        badInput("payload has trailing bytes");
    return fields;
}

} // namespace velor::service
