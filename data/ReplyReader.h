#pragma once

#include "core/Amount.h"

#include <QDate>
#include <QStringView>
#include <QTime>

#include <array>
#include <cstdint>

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

// Walks the rows of a list reply (rows cut at byte 127) without copying them.
class ListReader {
public:
    explicit ListReader(QStringView reply);

    // Rows the reply holds, counted before reading so loaders know a long load in advance.
    qsizetype rowCount() const { return m_rows; }
    // The next row; false after the last.
    bool next(QStringView& row);

private:
    QStringView m_reply;
    qsizetype m_at = 0;
    qsizetype m_rows = 0;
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
