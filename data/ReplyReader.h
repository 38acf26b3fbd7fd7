#pragma once

#include "core/Amount.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace velor::data {

// The fields of one row of a list reply, as views into the reply text. Fields past the end of
// the row read as empty texts.
class RowFields {
public:
    static constexpr int Capacity = 32;

    // Cuts row at byte 3. A trailing separator gives no empty last field; fields beyond
    // Capacity are never read by any loader and are dropped.
    void split(QStringView row);
    int count() const { return m_count; }
    QStringView operator[](int i) const { return i < m_count ? m_fields[std::size_t(i)] : u""; }

private:
    std::array<QStringView, Capacity> m_fields{};
    int m_count = 0;
};

// The rows of a list reply (cut at byte 127), one after another.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Rows known before reading, so loaders know a long load in advance; -1 when the reply is
    // read while it arrives.
    virtual qsizetype rowCount() const = 0;
    // The next row, valid until the following call; false after the last.
    virtual bool next(QStringView& row) = 0;
};

// Walks the rows of a reply held whole, without copying them.
class ListReader final : public RowSource {
public:
    explicit ListReader(QStringView reply);

    qsizetype rowCount() const override { return m_rows; }
    bool next(QStringView& row) override;

private:
    QStringView m_reply;
    qsizetype m_at = 0;
    qsizetype m_rows = 0;
};

// The transfer of a reply read while it arrived broke off before its end.
class TransferBroken : public std::runtime_error {
public:
    TransferBroken()
        : std::runtime_error("the reply ended before its last row") {}
};

// The rows of a reply whose UTF-8 bytes come in pieces: each piece is decoded up to its last
// row separator (byte 127 never occurs inside a multi-byte character) and the rest waits for
// the next piece, so only one piece is held at a time. read(bytes) gives the next piece and
// false at the end; complete() then tells whether the reply ended well, otherwise next()
// throws TransferBroken and the unfinished last row is dropped.
class StreamRowReader final : public RowSource {
public:
    StreamRowReader(std::function<bool(QByteArray&)> read, std::function<bool()> complete);

    qsizetype rowCount() const override { return -1; }
    bool next(QStringView& row) override;

private:
    void decode(QByteArrayView head, QByteArrayView tail);

    std::function<bool(QByteArray&)> m_read;
    std::function<bool()> m_complete;
    QByteArray m_piece;      // the last piece read; its room is handed back for the next
    qsizetype m_pieceAt = 0; // where the rows of m_piece not yet decoded start
    QByteArray m_pending;    // bytes after the last row separator so far
    QString m_text;          // decoded whole rows
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    qsizetype m_at = 0;
    bool m_ended = false;
};

// Conversions of one field text. The strict ones throw ConversionError (core/CommonUtils.h).

// The record number at the head of a row: a text that is not a number reads as 0.
int IdValue(QStringView text);
// Optional sign and decimal digits within 32 bits; anything else is an error.
int StrictInt(QStringView text);
std::int64_t StrictInt64(QStringView text);
// ParseAmount without building a string for the plain forms the service sends.
velor::Amount AmountValue(QStringView text);
// Wall-clock seconds into day and time of day, without a time-zone shift (FromUnixSeconds).
void SplitUnixSeconds(std::int64_t seconds, QDate& date, QTime& time);
QDate DateOfUnixSeconds(std::int64_t seconds);

} // namespace velor::data
