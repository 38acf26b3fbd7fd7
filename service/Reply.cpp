#include "service/Reply.h"

#include <cstdio>

namespace velor::service {

QByteArray AmountText(std::int64_t units) {
    char buf[32];
    const bool negative = units < 0;
    const std::uint64_t abs = negative ? 0 - static_cast<std::uint64_t>(units) : units;
    std::uint64_t whole = abs / 10000;
    unsigned frac = unsigned(abs % 10000);
    int n = std::snprintf(buf, sizeof buf, "%s%llu", negative ? "-" : "",
                          static_cast<unsigned long long>(whole));
    if (frac != 0) {
        int digits = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        n += std::snprintf(buf + n, sizeof buf - size_t(n), ".%0*u", digits, frac);
    }
    return QByteArray(buf, n);
}

void ListReply::beginRow() {
    if (m_any)
        m_out += '\x7f';
    m_any = true;
}

void ListReply::field(std::int64_t value) {
    m_out += QByteArray::number(static_cast<qlonglong>(value));
    m_out += '\x03';
}

void ListReply::field(QByteArrayView utf8) {
    m_out.append(utf8.data(), utf8.size());
    m_out += '\x03';
}

ScalarReply& ScalarReply::add(const char* name, const QByteArray& value) {
    if (!m_out.isEmpty())
        m_out += '&';
    m_out += name;
    m_out += '=';
    // The reply form cannot carry "&" inside a value; no stored value should hold one.
    QByteArray v = value;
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
