// The fast reply readers of the loaders against the wire helpers they stand in for.

#include "data/ReplyReader.h"

#include "core/CommonUtils.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

using velor::data::AmountValue;
using velor::data::IdValue;
using velor::data::ListReader;
using velor::data::RowFields;
using velor::data::StreamRowReader;
using velor::data::StrictInt;
using velor::data::StrictInt64;
using velor::data::TransferBroken;

namespace {

const QChar Etx(3);
const QChar Del(127);

QStringList fieldsOf(const QString& row) {
    RowFields f;
    f.split(row);
    QStringList out;
    for (int i = 0; i < f.count(); ++i)
        out << f[i].toString();
    return out;
}

// Guards against the vectorised field cut missing separators at block edges, in long fields
// or next to each other, or keeping an empty last field.
TEST(ReplyReaderTest, FieldsCutAsSplitByCharCutsThem) {
    const QString longText = QStringLiteral("Çok uzun bir açıklama metni, on altıdan fazla harf");
    const QStringList rows{
        QString(),
        QStringLiteral("a"),
        QString(Etx),
        QString(Etx) + Etx + Etx,
        QStringLiteral("1234567") + Etx + QStringLiteral("89") + Etx,
        QStringLiteral("12345678") + Etx + Etx + QStringLiteral("x"),
        QStringLiteral("1234567") + Etx + Etx + QStringLiteral("12345") + Etx + longText + Etx,
        longText + Etx + longText,
        QStringLiteral("ş") + Etx + QString(QChar(0x0303)) + Etx + QString(QChar(0x0300)) + Etx,
    };
    for (const QString& row : rows) {
        SCOPED_TRACE(row.toStdString());
        EXPECT_EQ(fieldsOf(row), SplitByChar(row, Etx));
    }
    // Fields past the last read as empty texts.
    RowFields f;
    const QString row = QStringLiteral("a") + Etx + QStringLiteral("b");
    f.split(row);
    EXPECT_TRUE(f[2].isEmpty());
    EXPECT_TRUE(f[RowFields::Capacity - 1].isEmpty());
}

// Guards against a row with more fields than any list has overrunning the field store.
TEST(ReplyReaderTest, FieldsBeyondTheCapacityAreDropped) {
    QString row;
    for (int i = 0; i < 100; ++i)
        row += QString::number(i) + Etx;
    RowFields f;
    f.split(row);
    EXPECT_EQ(f.count(), RowFields::Capacity);
    EXPECT_EQ(f[RowFields::Capacity - 1], QString::number(RowFields::Capacity - 1));
}

// Guards against rows miscounted (a long load judged short, or the reverse) when characters
// near byte 127 appear in the text, and against rows lost or added at the ends.
TEST(ReplyReaderTest, RowsCountAndCutAsSplitByChar) {
    // U+7F00, U+017F and U+7F7F all hold a byte 127 without being the separator.
    const QString tricky = QString(QChar(0x7F00)) + QChar(0x017F) + QChar(0x7F7F);
    const QStringList replies{
        QString(),
        QStringLiteral("a"),
        QStringLiteral("a") + Del,
        QString(Del) + Del + QStringLiteral("b") + Del,
        tricky + Del + tricky,
        tricky,
    };
    for (const QString& reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        const QStringList expected = SplitByChar(reply, Del);
        ListReader reader(reply);
        EXPECT_EQ(reader.rowCount(), expected.size());
        QStringList got;
        QStringView row;
        while (reader.next(row))
            got << row.toString();
        EXPECT_EQ(got, expected);
    }
}

// A reply's UTF-8 bytes handed over in pieces of `size` bytes, cut anywhere.
std::function<bool(QByteArray&)> inPieces(const QByteArray& bytes, qsizetype size) {
    return [bytes, size, at = qsizetype(0)](QByteArray& piece) mutable {
        if (at >= bytes.size())
            return false;
        piece = bytes.mid(at, size);
        at += size;
        return true;
    };
}

QStringList readAll(StreamRowReader& reader) {
    QStringList rows;
    QStringView row;
    while (reader.next(row))
        rows << row.toString();
    return rows;
}

// Guards against rows read while the reply arrives differing from the rows of the whole reply:
// pieces cut inside a character, inside a row, right after a separator, rows spanning pieces.
TEST(ReplyReaderTest, RowsReadInPiecesAsFromTheWholeReply) {
    const QString tricky = QString(QChar(0x7F00)) + QChar(0x017F) + QChar(0x7F7F);
    const QStringList replies{
        QString(),
        QStringLiteral("a"),
        QStringLiteral("a") + Del,
        QString(Del) + Del + QStringLiteral("b") + Del,
        QStringLiteral("1") + Etx + QStringLiteral("ŞİRKET ÇĞÜ") + Etx + Del + QStringLiteral("2") +
            Etx + tricky + Etx + Del + QStringLiteral("3") + Etx + QStringLiteral("ığ") + Etx,
    };
    for (const QString& reply : replies) {
        const QStringList expected = SplitByChar(reply, Del);
        for (const qsizetype size : {1, 2, 3, 5, 8, 1000}) {
            SCOPED_TRACE(reply.toStdString() + " in pieces of " + std::to_string(size));
            StreamRowReader reader(inPieces(reply.toUtf8(), size), [] { return true; });
            EXPECT_EQ(reader.rowCount(), -1);
            EXPECT_EQ(readAll(reader), expected);
        }
    }
}

// Guards the slices a large piece is decoded in: rows at slice edges, a row longer than a
// slice, pieces of megabytes, read as from the whole reply.
TEST(ReplyReaderTest, LargePiecesReadAsTheWholeReply) {
    QString reply;
    for (int i = 0; i < 30000; ++i)
        reply +=
            QString::number(i) + Etx + QStringLiteral("ŞAHİN ÇELİK GIDA %1").arg(i) + Etx + Del;
    reply += QStringLiteral("uzun") + Etx + QString(300000, QChar(u'ğ')) + Etx + Del;
    reply += QStringLiteral("son") + Etx;
    const QStringList expected = SplitByChar(reply, Del);
    const QByteArray bytes = reply.toUtf8();
    for (const qsizetype size : {qsizetype(100000), qsizetype(1) << 20, bytes.size()}) {
        SCOPED_TRACE(size);
        StreamRowReader reader(inPieces(bytes, size), [] { return true; });
        EXPECT_EQ(readAll(reader), expected);
    }
}

// Guards against a transfer that broke off being read as a shorter list, or its unfinished
// last row being taken for a whole one.
TEST(ReplyReaderTest, BrokenTransferStopsAfterTheLastWholeRow) {
    const QString first = QStringLiteral("1") + Etx + QStringLiteral("Çay") + Etx;
    const QString second = QStringLiteral("2") + Etx + QStringLiteral("Şeker") + Etx;
    const QByteArray bytes =
        (first + Del + second + Del + QStringLiteral("3") + Etx + "Ya").toUtf8();
    for (const qsizetype size : {1, 4, 100}) {
        SCOPED_TRACE(size);
        StreamRowReader reader(inPieces(bytes, size), [] { return false; });
        QStringList rows;
        QStringView row;
        EXPECT_THROW(
            {
                while (reader.next(row))
                    rows << row.toString();
            },
            TransferBroken);
        EXPECT_EQ(rows, (QStringList{first, second}));
    }
}

// Guards against the fast amount path reading a text differently from ParseAmount: rounding,
// signs, separators, overflow, and refusals.
TEST(ReplyReaderTest, AmountsReadAsParseAmountReadsThem) {
    const char* const texts[] = {"0",
                                 "12",
                                 "-12.5",
                                 "12,5",
                                 "0.0001",
                                 "83.3333",
                                 "12.34565",
                                 "12.34575",
                                 "-0",
                                 ".5",
                                 "5.",
                                 "+5",
                                 " 7",
                                 "1e3",
                                 "99999999999999",
                                 "999999999999999",
                                 "12345678901234.5678",
                                 "",
                                 "-",
                                 "abc",
                                 "1.000,5",
                                 "1..2",
                                 "12a"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString s = QString::fromLatin1(text);
        std::optional<velor::Amount> expected;
        try {
            expected = ParseAmount(s);
        } catch (const ConversionError&) {
        }
        if (expected)
            EXPECT_EQ(AmountValue(s), *expected);
        else
            EXPECT_THROW(AmountValue(s), ConversionError);
    }
}

// Guards against strict integers accepting what is not one, or refusing the limits; and the
// record number reading anything else as 0.
TEST(ReplyReaderTest, IntegersAreStrictExceptTheRecordNumber) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {{"0", 0},
                          {"-7", -7},
                          {"+7", 7},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483648LL},
                          {"2147483648", std::nullopt},
                          {"", std::nullopt},
                          {"-", std::nullopt},
                          {"1 ", std::nullopt},
                          {" 1", std::nullopt},
                          {"1.0", std::nullopt},
                          {"0x10", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString s = QString::fromLatin1(c.text);
        if (c.value) {
            EXPECT_EQ(StrictInt(s), *c.value);
            EXPECT_EQ(IdValue(s), *c.value);
        } else {
            EXPECT_THROW(StrictInt(s), ConversionError);
            EXPECT_EQ(IdValue(s), 0);
        }
    }
    EXPECT_EQ(StrictInt64(u"9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrictInt64(u"9223372036854775808"), ConversionError);
}

// Guards against days and times of the wire drifting from FromUnixSeconds, before 1970 too.
TEST(ReplyReaderTest, SecondsSplitAsFromUnixSeconds) {
    for (const std::int64_t s : {std::int64_t(0), std::int64_t(1), std::int64_t(86399),
                                 std::int64_t(86400), std::int64_t(1710513005), std::int64_t(-1),
                                 std::int64_t(-86401), std::int64_t(4102444800)}) {
        SCOPED_TRACE(s);
        QDate date;
        QTime time;
        velor::data::SplitUnixSeconds(s, date, time);
        const QDateTime expected = FromUnixSeconds(s);
        EXPECT_EQ(date, expected.date());
        EXPECT_EQ(time, expected.time());
    }
}

} // namespace
