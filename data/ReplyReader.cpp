#include "data/ReplyReader.h"

#include "core/CommonUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velor::data {

namespace {

constexpr char16_t RowSep = 127;
constexpr char16_t FieldSep = 3;
// 1970-01-01 as a Julian day.
constexpr std::int64_t EpochJulianDay = 2440588;
constexpr std::int64_t SecondsPerDay = 86400;

[[noreturn]] void notANumber(QStringView text, const char* what) {
    throw ConversionError("'" + text.toString().toStdString() + "' is not " + what);
}

// Optional sign and at least one digit, nothing else; false on overflow of the limit.
bool readDecimal(QStringView text, std::int64_t limit, std::int64_t& out) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (n > 0 && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= n)
        return false;
    std::uint64_t value = 0;
    const std::uint64_t max = std::uint64_t(limit) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + std::uint64_t(c - u'0');
        if (value > max)
            return false;
    }
    out = negative ? -std::int64_t(value - 1) - 1 : std::int64_t(value);
    return true;
}

// Rows are long and separators rare: memchr finds the low byte of each candidate at the speed
// of the C library, and only whole code units equal to 127 count.
qsizetype countRowSeparators(QStringView text) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const char* const begin = reinterpret_cast<const char*>(text.utf16());
    const char* const end = begin + text.size() * 2;
    qsizetype count = 0;
    for (const char* p = begin; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, RowSep, std::size_t(end - p)));
        if (!p)
            break;
        if (((p - begin) & 1) == 0 && p[1] == 0)
            ++count;
    }
    return count;
#else
    return text.count(QChar(RowSep));
#endif
}

} // namespace

void RowFields::split(QStringView row) {
    m_count = 0;
    qsizetype cut = 0;
    qsizetype i = 0;
    const qsizetype n = row.size();
    const char16_t* data = reinterpret_cast<const char16_t*>(row.utf16());
    auto cutAt = [&](qsizetype at) {
        m_fields[std::size_t(m_count++)] = row.sliced(cut, at - cut);
        cut = at + 1;
    };
#if defined(__SSE2__)
    // Eight code units per step; fields are short, so most steps hold a separator.
    const __m128i sep = _mm_set1_epi16(short(FieldSep));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, sep)));
        while (mask != 0) {
            if (m_count == Capacity)
                return;
            cutAt(i + qsizetype(__builtin_ctz(mask)) / 2);
            mask &= mask - 1; // each code unit sets two mask bits
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == FieldSep) {
            if (m_count == Capacity)
                return;
            cutAt(i);
        }
    }
    if (cut < n && m_count < Capacity)
        m_fields[std::size_t(m_count++)] = row.sliced(cut);
}

ListReader::ListReader(QStringView reply)
    : m_reply(reply) {
    if (reply.isEmpty())
        return;
    m_rows = countRowSeparators(reply);
    if (reply.back() != QChar(RowSep))
        ++m_rows;
}

bool ListReader::next(QStringView& row) {
    const qsizetype n = m_reply.size();
    if (m_at >= n)
        return false;
    const qsizetype at = m_reply.indexOf(QChar(RowSep), m_at);
    const qsizetype end = at < 0 ? n : at;
    row = m_reply.sliced(m_at, end - m_at);
    m_at = at < 0 ? n : at + 1;
    return true;
}

StreamRowReader::StreamRowReader(std::function<bool(QByteArray&)> read,
                                 std::function<bool()> complete)
    : m_read(std::move(read))
    , m_complete(std::move(complete)) {}

bool StreamRowReader::next(QStringView& row) {
    // Pieces are decoded a slice at a time: a piece of megabytes decoded whole would hold twice
    // its size again in UTF-16, for rows that are read one by one anyway.
    constexpr qsizetype SliceBytes = 256 * 1024;
    for (;;) {
        const qsizetype n = m_text.size();
        if (m_at < n) {
            const qsizetype at = m_text.indexOf(QChar(RowSep), m_at);
            const qsizetype end = at < 0 ? n : at;
            row = QStringView(m_text).sliced(m_at, end - m_at);
            m_at = at < 0 ? n : at + 1;
            return true;
        }
        if (m_pieceAt < m_piece.size()) {
            const QByteArrayView rest = QByteArrayView(m_piece).sliced(m_pieceAt);
            // Whole rows only: up to the last separator of the slice, or the first after it.
            qsizetype cut = rest.first(std::min(rest.size(), SliceBytes)).lastIndexOf(char(RowSep));
            if (cut < 0)
                cut = rest.indexOf(char(RowSep), SliceBytes);
            if (cut < 0) {
                m_pending += rest;
                m_pieceAt = m_piece.size();
                continue;
            }
            decode(m_pending, rest.first(cut + 1));
            m_pending.resize(0);
            m_pieceAt += cut + 1;
            continue;
        }
        if (m_ended)
            return false;
        m_pieceAt = 0;
        if (!m_read(m_piece)) {
            m_piece.resize(0);
            if (!m_complete())
                throw TransferBroken();
            m_ended = true;
            decode(m_pending, {});
            m_pending.resize(0);
        }
    }
}

void StreamRowReader::decode(QByteArrayView head, QByteArrayView tail) {
    // Into the same buffer every time: a fresh one per slice would be fresh pages to fault in.
    m_text.resize(head.size() + tail.size());
    QChar* out = m_text.data();
    out = m_decoder.appendToBuffer(out, head);
    out = m_decoder.appendToBuffer(out, tail);
    m_text.truncate(out - m_text.constData());
    m_at = 0;
}

int IdValue(QStringView text) {
    std::int64_t v = 0;
    return readDecimal(text, std::numeric_limits<int>::max(), v) ? int(v) : 0;
}

int StrictInt(QStringView text) {
    std::int64_t v = 0;
    if (!readDecimal(text, std::numeric_limits<int>::max(), v))
        notANumber(text, "a valid integer value");
    return int(v);
}

std::int64_t StrictInt64(QStringView text) {
    std::int64_t v = 0;
    if (!readDecimal(text, std::numeric_limits<std::int64_t>::max(), v))
        notANumber(text, "a valid integer value");
    return v;
}

velor::Amount AmountValue(QStringView text) {
    // The service writes "-12", "1500", "83.3333": sign, digits, at most four decimals. Up to
    // 14 digits the units cannot overflow. Everything else takes the general path, which also
    // rounds and reports errors.
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && text[0] == u'-') {
        negative = true;
        i = 1;
    }
    std::int64_t units = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            units = units * 10 + (c - u'0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        } else if ((c == u'.' || c == u',') && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (i == n && digits > 0 && digits <= 14 && decimals <= 4) {
        for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
            units *= 10;
        return velor::Amount::fromUnits(negative ? -units : units);
    }
    return ParseAmount(text.toString());
}

void SplitUnixSeconds(std::int64_t seconds, QDate& date, QTime& time) {
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t rest = seconds % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    date = QDate::fromJulianDay(EpochJulianDay + days);
    time = QTime::fromMSecsSinceStartOfDay(int(rest * 1000));
}

QDate DateOfUnixSeconds(std::int64_t seconds) {
    QDate date;
    QTime time;
    SplitUnixSeconds(seconds, date, time);
    return date;
}

} // namespace velor::data
