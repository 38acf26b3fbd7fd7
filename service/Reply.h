#pragma once

#include "service/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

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
    qsizetype size() const { return m_out.size(); }
    QByteArray take() { return std::exchange(m_out, QByteArray()); }
    // The text so far; then empties it, keeping its room for the next rows.
    QByteArrayView view() const { return m_out; }
    void restart() { m_out.resize(0); }

private:
    QByteArray m_out;
    bool m_any = false;
};

// A list reply written while its rows are read: the rows of one statement become reply text a
// slice at a time, so a reply of any length takes the memory of one slice. The statement's
// connection is kept alive by `owner` for as long as the stream is.
class RowStream final {
public:
    using WriteRow = void (*)(ListReply& reply, const Statement& row);

    RowStream(Statement statement, WriteRow writeRow);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    void keepAlive(std::shared_ptr<void> owner) { m_owner = std::move(owner); }
    // Rows for which keep() is false are read and left out (criteria SQL cannot hold).
    void setKeep(std::function<bool(const Statement&)> keep) { m_keep = std::move(keep); }
    // The next slice of the reply: whole rows until it holds at least `bytes` bytes, valid until
    // the next call; false once the last row has been read (the slice then holds the last rows,
    // perhaps none). Store errors are thrown (DatabaseError).
    bool next(QByteArrayView& slice, qsizetype bytes);

private:
    std::shared_ptr<void> m_owner; // first in, last out: the statement goes before its connection
    Statement m_statement;
    WriteRow m_writeRow;
    std::function<bool(const Statement&)> m_keep;
    ListReply m_reply;
    bool m_ended = false;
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
