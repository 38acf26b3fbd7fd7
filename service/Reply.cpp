/*
 * Encodes service replies: fixed-point amounts as text, lists as rows of terminated fields, row
 * streams cut into slices, and "name=value" scalar pairs.
 */
#include "service/Reply.h"

#include <charconv>
#include <limits>

namespace velor::service {

int FormatAmount(char* buf, std::int64_t units) {
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also handles the most negative value without overflow.
    std::uint64_t abs = negative ? 0 - static_cast<std::uint64_t>(units) : units;
    unsigned frac = unsigned(abs % 10000);
    abs /= 10000;
    // Digits are written backwards from the end of a scratch buffer.
    char tmp[32];
    int n = 0;
    // Example: -15000 gives frac 5000 and abs 1; trailing zeros strip frac to 5 with one digit,
    // tmp holds "5.1-", reversed to "-1.5".
    if (frac != 0) {
        int digits = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i, frac /= 10)
            tmp[n++] = char('0' + frac % 10);
        tmp[n++] = '.';
    }
    do {
        tmp[n++] = char('0' + abs % 10);
        abs /= 10;
    } while (abs != 0);
    if (negative)
        tmp[n++] = '-';
    for (int i = 0; i < n; ++i)
        buf[i] = tmp[n - 1 - i];
    return n;
}

QByteArray AmountText(std::int64_t units) {
    char buf[32];
    return QByteArray(buf, FormatAmount(buf, units));
}

void ListReply::amount(std::int64_t units) {
    char buf[32];
    const int n = FormatAmount(buf, units);
    // The formatted amount is at most 21 bytes, leaving room for the terminator.
    buf[n] = '\x03';
    m_out.append(buf, n + 1);
}

void ListReply::beginRow() {
    // Separator before every row except the first.
    if (m_any)
        m_out += '\x7f';
    m_any = true;
}

void ListReply::field(std::int64_t value) {
    char buf[24];
    // One byte is held back so the terminator always fits after the digits.
    const auto end = std::to_chars(buf, buf + sizeof buf - 1, value).ptr;
    *end = '\x03';
    m_out.append(buf, end - buf + 1);
}

void ListReply::field(QByteArrayView utf8) {
    m_out.append(utf8.data(), utf8.size());
    m_out += '\x03';
}

RowStream::RowStream(Statement statement, WriteRow writeRow)
    : m_statement(std::move(statement))
    , m_writeRow(writeRow) {}

RowStream::~RowStream() = default;

bool RowStream::next(QByteArrayView& slice, qsizetype bytes) {
    // One buffer for every slice: no allocation, no fresh pages per slice.
    m_reply.restart();
    slice = {};
    if (m_ended)
        return false;
    // A quarter extra covers the row that overshoots `bytes`; the guard keeps the sum from
    // overflowing.
    if (bytes < std::numeric_limits<qsizetype>::max() / 2)
        m_reply.reserve(bytes + bytes / 4);
    while (m_reply.size() < bytes) {
        if (!m_statement.next()) {
            m_ended = true;
            break;
        }
        // Filtered rows are read but do not count toward the slice size.
        if (m_keep && !m_keep(m_statement))
            continue;
        m_reply.beginRow();
        m_writeRow(m_reply, m_statement);
    }
    slice = m_reply.view();
    return !m_ended;
}

ScalarReply& ScalarReply::add(const char* name, const QByteArray& value) {
    if (!m_out.isEmpty())
        m_out += '&';
    m_out += name;
    m_out += '=';
    // The reply form cannot carry "&" inside a value; no stored value should hold one.
    QByteArray v = value;
    // Example: "a&b" is sent as "a b".
    v.replace('&', ' ');
    m_out += v;
    return *this;
}

ScalarReply& ScalarReply::add(const char* name, std::int64_t value) {
    return add(name, QByteArray::number(static_cast<qlonglong>(value)));
}

ScalarReply& ScalarReply::amount(const char* name, std::int64_t units) {
    return add(name, AmountText(units));
}

} // namespace velor::service
