#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace velor::service {

// An amount in 1/10000 units as the client reads it: "." separator, no grouping, trailing
// zeros dropped ("1500", "83.3333", "-0.5").
QByteArray AmountText(std::int64_t units);
// The same into `buf` (at least 24 bytes); returns the length.
int FormatAmount(char* buf, std::int64_t units);

// Rows separated by byte 127; every field is followed by byte 3, so an empty last field
// still reaches the client as a field of its own.
class ListReply {
public:
    void beginRow();
    void field(std::int64_t value);
    void field(QByteArrayView utf8);
    void field(const QString& text) { field(QByteArrayView(text.toUtf8())); }
    void amount(std::int64_t units);
    void empty() { m_out += '\x03'; }
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
    bool m_any = false;
};

// "name=value&name=value". Values never hold "&" (the client splits there).
class ScalarReply {
public:
    ScalarReply& add(const char* name, const QByteArray& value);
    ScalarReply& add(const char* name, const QString& value) { return add(name, value.toUtf8()); }
    ScalarReply& add(const char* name, std::int64_t value);
    ScalarReply& amount(const char* name, std::int64_t units);
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace velor::service
