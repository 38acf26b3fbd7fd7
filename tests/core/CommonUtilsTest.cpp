#include "core/CommonUtils.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <ctime>
#include <limits>

namespace {

QByteArray payloadText(const QString& encoded) {
    return Base64Decode(QUrl::fromPercentEncoding(encoded.toLatin1()).toLatin1());
}

// Switches the process's time zone for one scope and puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    QByteArray m_old;
};

} // namespace

// Guards the exact payload bytes the service parses.
TEST(EncodeDataParam, SkipsEmptyItemsAndKeepsSecondEquals) {
    const QString encoded = EncodeDataParam({"a=1", "", "b=x=y"});
    const QByteArray raw = Base64Decode(QUrl::fromPercentEncoding(encoded.toLatin1()));
    EXPECT_EQ(raw, R"(a:2:{s:1:"a";s:1:"1";s:1:"b";s:3:"x=y";})");
}

// Guards the whole wire form: serialisation, byte lengths of Turkish text, base64, "%3D" ending.
TEST(EncodeDataParam, TurkishValueExactWireText) {
    EXPECT_EQ(EncodeDataParam({QStringLiteral("unvan=Çay Evi"), QStringLiteral("kod=A1")}),
              QStringLiteral("YToyOntzOjU6InVudmFuIjtzOjg6IsOHYXkgRXZpIjtzOjM6ImtvZCI7czoyOiJBMSI7f"
                             "Q%3D%3D"));
}

// Guards the length fields: value lengths count UTF-8 bytes, items without "=" have no key.
TEST(EncodeDataParam, SerialisedForms) {
    const struct {
        QStringList items;
        QByteArray text;
    } cases[] = {
        {{}, "a:0:{}"},
        {{QStringLiteral("ad=ş")}, "a:1:{s:2:\"ad\";s:2:\"\xc5\x9f\";}"},
        {{QStringLiteral("yalniz")}, "a:1:{s:0:\"\";s:6:\"yalniz\";}"},
        {{QStringLiteral("k=")}, "a:1:{s:1:\"k\";s:0:\"\";}"},
        {{QStringLiteral("k=a\"b;c")}, "a:1:{s:1:\"k\";s:5:\"a\"b;c\";}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(payloadText(EncodeDataParam(c.items)), c.text)
            << c.items.join(u'|').toStdString();
}

// Guards the line break rule: a serialised text of 57 bytes ends in "%0D%0A" on the wire.
TEST(EncodeDataParam, FullLineCarriesTrailingLineBreak) {
    const QString value(35, u'x'); // 20 bytes of framing + 2 length digits + 35 = 57
    const QString encoded = EncodeDataParam({QStringLiteral("k=") + value});
    EXPECT_TRUE(encoded.endsWith(QStringLiteral("%0D%0A")));
    EXPECT_EQ(encoded.count(QStringLiteral("%0D%0A")), 1);
    EXPECT_EQ(payloadText(encoded).size(), 57);
}

// Guards the line lengths and the CR LF placement of Base64Encode.
TEST(Base64Encode, LineBreaks) {
    const struct {
        int bytes;
        QByteArray expectedShape; // "L" = 76 characters, "\n" = CR LF, digits = a short line
    } cases[] = {
        {0, ""}, {3, "4"}, {54, "72"}, {56, "L\n"}, {57, "L\n"}, {58, "L\n4"}, {114, "L\nL\n"},
    };
    for (const auto& c : cases) {
        const QByteArray encoded = Base64Encode(QByteArray(c.bytes, 'z'));
        QByteArray shape;
        for (const QByteArray& line : encoded.split('\n')) {
            if (line.isEmpty())
                continue;
            const bool crlf = line.endsWith('\r');
            const qsizetype length = line.size() - (crlf ? 1 : 0);
            shape += length == 76 ? QByteArray("L") : QByteArray::number(length);
            if (crlf)
                shape += '\n';
        }
        EXPECT_EQ(shape, c.expectedShape) << c.bytes << " bytes";
        EXPECT_EQ(encoded.count('\n'), encoded.count("\r\n"));
    }
}

// Guards the alphabet, padding and round trip over every byte value.
TEST(Base64Encode, RoundTripAllBytes) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (qsizetype n = 0; n <= bytes.size(); n += 37) {
        const QByteArray part = bytes.left(n);
        const QByteArray encoded = Base64Encode(part);
        EXPECT_EQ(QByteArray(encoded).replace("\r\n", ""), part.toBase64());
        EXPECT_EQ(Base64Decode(encoded), part);
    }
}

// Guards the tolerant decoder: junk is skipped, "=" ends a group early.
TEST(Base64Decode, IgnoresJunk) {
    const struct {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"QUJD", "ABC"}, {"QU\r\nJD", "ABC"}, {" Q*U J-D\t", "ABC"},
        {"QQ==", "A"},   {"QUI=", "AB"},      {"QQ==QUJD", "AABC"},
        {"QQ", "A"},     {"Q", ""},           {"!@#$%^&*()", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(Base64Decode(QStringLiteral("Q\u00e7U\u011fJD")), QByteArray("ABC"));
}

// Guards the escaping: only A-Z a-z 0-9 - . _ ~ stay; every other byte is %XX upper case.
TEST(UrlEncode, Bytes) {
    EXPECT_EQ(UrlEncode(QByteArray("AZaz09-._~")), QStringLiteral("AZaz09-._~"));
    EXPECT_EQ(UrlEncode(QByteArray("a b+c=d&e/\r\n")),
              QStringLiteral("a%20b%2Bc%3Dd%26e%2F%0D%0A"));
    EXPECT_EQ(UrlEncode(QByteArray("\x80\xff\x00\x7f", 4)), QStringLiteral("%80%FF%00%7F"));
    EXPECT_EQ(UrlEncode(QStringLiteral("Ç")), QStringLiteral("%C3%87"));
}

// Guards the binary parameter: "+" escaped, nothing else, CR LF raw.
TEST(BinaryParam, OnlyPlusEscaped) {
    const QByteArray bytes(60, '\xfb'); // base64 "+/v7..." with a full line
    const QString param = BinaryParam(bytes);
    EXPECT_FALSE(param.contains(u'+'));
    EXPECT_TRUE(param.contains(QStringLiteral("%2B")));
    EXPECT_TRUE(param.contains(QStringLiteral("\r\n")));
    EXPECT_EQ(QString(param).replace(QStringLiteral("%2B"), QStringLiteral("+")),
              QString::fromLatin1(Base64Encode(bytes)));
}

// Guards the reply reader's matching, trimming and "=" handling.
TEST(ReplyValue, Cases) {
    const struct {
        QString reply;
        QString name;
        QString value;
    } cases[] = {
        {"&SID=ab&hesap=1", "hesap", "1"},
        {"SID=ab", "SI", ""},
        {"x= a b ", "x", "a b"},
        {"", "x", ""},
        {"\r\n &a=1&b=2\r\n", "b", "2"},
        {"a=1&&b=2", "b", "2"},
        {"a=1&a=2", "a", "1"},
        {"url=http://h/?p=q", "url", "http://h/?p=q"},
        {"A=1", "a", ""},
        {" a=1", "a", "1"},
        {"x=1& a=2", "a", ""},
        {"a=b=c", "a=b", "b=c"},
        {"k=", "k", ""},
        {"&&", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyValue(c.reply, c.name), c.value)
            << c.reply.toStdString() << " / " << c.name.toStdString();
}

// Guards list reply splitting: empty middle items kept, trailing separator adds nothing.
TEST(SplitByChar, Cases) {
    const QChar del = RowSeparator;
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        {QStringLiteral("a") + del + del + u'b' + del, {"a", "", "b"}},
        {QString(del) + u'a', {"", "a"}},
        {"", {}},
        {QString(del), {""}},
        {QString(del) + del, {"", ""}},
        {"abc", {"abc"}},
        {QStringLiteral("1") + FieldSeparator + u'x' + del,
         {QStringLiteral("1") + FieldSeparator + u'x'}},
    };
    for (const auto& c : cases) {
        QStringList list{"stale"};
        SplitByChar(c.text, del, list);
        EXPECT_EQ(list, c.items);
    }
    EXPECT_EQ(SplitAtHash(QStringLiteral("Yeniden#buraya")), (QStringList{"Yeniden", "buraya"}));
}

// Guards the wall-clock seconds against the machine's time zone and DST gaps.
TEST(UnixSeconds, IndependentOfTimeZone) {
    for (const char* zone : {"UTC", "Europe/Istanbul", "America/New_York", "Asia/Kolkata"}) {
        const TimeZoneScope scope(zone);
        const struct {
            QDateTime local;
            std::int64_t seconds;
        } cases[] = {
            {QDateTime(QDate(1970, 1, 1), QTime(0, 0)), 0},
            {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 946728000},
            {QDateTime(QDate(2024, 3, 10), QTime(2, 30)), 1710037800}, // New York's DST gap
            {QDateTime(QDate(2024, 11, 3), QTime(1, 30)), 1730597400}, // its repeated hour
            {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59)), -1},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(ToUnixSeconds(c.local), c.seconds) << zone;
            const QDateTime back = FromUnixSeconds(c.seconds);
            EXPECT_EQ(back.date(), c.local.date()) << zone;
            EXPECT_EQ(back.time(), c.local.time()) << zone;
            EXPECT_EQ(ToUnixSeconds(back), c.seconds) << zone;
        }
    }
    EXPECT_EQ(ToUnixSeconds(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 600))), 946684801);
    EXPECT_EQ(ToUnixSeconds(QDateTime()), 0);
}

// Guards amount parsing: both separators, half-even rounding, strict refusal of junk.
TEST(ParseAmount, Values) {
    const struct {
        QString text;
        std::int64_t units;
    } cases[] = {
        {"12.5", 125000},
        {"12,5", 125000},
        {"-0,00005", 0},
        {"0,00015", 2},
        {"0,000151", 2},
        {"0,00025", 2},
        {"-0,00035", -4},
        {"7", 70000},
        {" 7 ", 70000},
        {"+3", 30000},
        {".5", 5000},
        {"5.", 50000},
        {"0001.0000", 10000},
        {"1e3", 10000000},
        {"1,5E-2", 150},
        {"0.00000000000000000000001", 0},
        {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477.5807", -std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAmount(c.text).units(), c.units) << c.text.toStdString();
}

// Guards the conversion error: everything that is not a number throws, nothing else escapes.
TEST(ParseAmount, RefusesJunk) {
    for (const QString text :
         {"", " ", "abc", "1.2.3", "1,234.5", "12a", "-", ".", "1e", "1e+", "--1", "1 2",
          "922337203685477.5808", "1e20", "NaN", "inf", "\u0663", "\uff11", "0x10"}) {
        EXPECT_THROW(ParseAmount(text), ConversionError) << text.toStdString();
    }
}

// Guards the amount text sent: 15 significant digits, "," separator, no exponent, no "-0".
TEST(AmountToWire, Doubles) {
    const struct {
        double value;
        QString text;
    } cases[] = {
        {0.1, "0,1"},
        {1234.5, "1234,5"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {-2.25, "-2,25"},
        {1.0 / 3, "0,333333333333333"},
        {0.1 + 0.2, "0,3"},
        {1e15, "1000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {1e-5, "0,00001"},
        {-1.5e-7, "-0,00000015"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountToWire(c.value), c.text) << c.value;
}

// Guards the exact amount text: four decimals at most, trailing zeros dropped, sign kept.
TEST(AmountToWire, Amounts) {
    using velor::Amount;
    EXPECT_EQ(AmountToWire(Amount::fromUnits(1000)), QStringLiteral("0,1"));
    EXPECT_EQ(AmountToWire(Amount::fromUnits(12345000)), QStringLiteral("1234,5"));
    EXPECT_EQ(AmountToWire(Amount::fromUnits(1000000)), QStringLiteral("100"));
    EXPECT_EQ(AmountToWire(Amount::fromUnits(-5)), QStringLiteral("-0,0005"));
    EXPECT_EQ(AmountToWire(Amount::fromUnits(std::numeric_limits<std::int64_t>::min())),
              QStringLiteral("-922337203685477,5808"));
}

// Guards the password digest: trimmed, UTF-8, lower-case MD5.
TEST(PasswordHash, Vectors) {
    EXPECT_EQ(PasswordHash(QStringLiteral("demo1234")),
              QStringLiteral("6e9bece1914809fb8493146417e722f6"));
    EXPECT_EQ(PasswordHash(QStringLiteral(" \tdemo1234\r\n")), PasswordHash("demo1234"));
    EXPECT_EQ(PasswordHash(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(PasswordHash(QStringLiteral("Şifre1")),
              QStringLiteral("e4d130103d739837fcc1d04448e7e316"));
}

// Guards the code suggestion's carry and the insertion point of a new digit.
TEST(NextCode, Table) {
    const struct {
        QString code;
        QString next;
    } cases[] = {
        {"A009", "A010"}, {"A99", "A100"},        {"99", "100"},     {"9", "10"}, {"ABC", "ABC1"},
        {"", "00000001"}, {"FT-0041", "FT-0042"}, {"A9B9", "A9B10"}, {"0", "1"},  {"Ş9", "Ş10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextCode(c.code), c.next) << c.code.toStdString();
}

// Guards the Turkish dotted/dotless i pairs and the quote replacement in both modes.
TEST(TurkishCase, Table) {
    const struct {
        QString text;
        int mode;
        QString result;
    } cases[] = {
        {"istanbul ılık", 1, "İSTANBUL ILIK"},
        {"İSTANBUL ILIK", 0, "istanbul ılık"},
        {"O'nun", 1, "O\"NUN"},
        {"O'nun", 0, "o\"nun"},
        {"çğöşü qwx 12-é", 1, "ÇĞÖŞÜ QWX 12-é"},
        {"ÇĞÖŞÜ", 2, "çğöşü"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurkishCase(c.text, c.mode), c.result) << c.text.toStdString();
}

// Guards the filter text: one clause per word, blank runs count once, quotes stay quoted.
TEST(LikeFilter, Words) {
    EXPECT_EQ(LikeFilter(QStringLiteral("UNVAN"), QStringLiteral("kuru gıda")),
              QStringLiteral("(UNVAN like '*kuru*' and UNVAN like '*gıda*')"));
    EXPECT_EQ(LikeFilter("UNVAN", "kuru   gıda"), LikeFilter("UNVAN", "kuru gıda"));
    EXPECT_EQ(LikeFilter("KOD", "A1"), QStringLiteral("(KOD like '*A1*')"));
    EXPECT_EQ(LikeFilter("KOD", "O'nun"), QStringLiteral("(KOD like '*O''nun*')"));
}

// Guards the e-mail check's length, dot and character rules.
TEST(IsValidEmail, Cases) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {"ab@cd.ef", true},    {"demo@velor.test", true}, {"a.b-c_d@x-y.com.tr", true},
        {"ab@c.de", false},   // domain of 4 characters
        {"ab@cdef.", false},  // ends with its only "."
        {"ab@cdef.g", false}, // one character after the dot
        {"@cd.ef", false},     {"abcd.ef", false},        {"a b@cd.ef", false},
        {"ab@cd.ef@x", false}, {"çay@cd.ef", false},      {"ab@cdef", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text.toStdString();
}

// Guards the date and time checks: leap years, month lengths, digits only.
TEST(IsValidDateText, Cases) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {"29.02.2024", true},  {"29.02.2023", false}, {"31.04.2024", false}, {"30.04.2024", true},
        {"00.01.2024", false}, {"01.13.2024", false}, {"01.00.2024", false}, {"1.02.2024", false},
        {"+1.02.2024", false}, {" 1.02.2024", false}, {"01/02/2024", false}, {"01.02.0000", false},
        {"31.12.9999", true},  {"  .  .    ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidDateText(c.text), c.valid) << c.text.toStdString();
    const struct {
        QString text;
        bool valid;
    } times[] = {
        {"00:00:00", true},  {"23:59:59", true},  {"24:00:00", false}, {"12:60:00", false},
        {"12:00:60", false}, {"+1:00:00", false}, {"1:00:00", false},  {"12.00.00", false},
    };
    for (const auto& c : times)
        EXPECT_EQ(IsValidTimeText(c.text), c.valid) << c.text.toStdString();
}

// Guards the days-left text, including month steps that would overshoot the later date.
TEST(DaysLeftText, Cases) {
    const struct {
        QDate from;
        QDate to;
        QString text;
    } cases[] = {
        {QDate(2024, 5, 1), QDate(2024, 5, 1), "Bugün"},
        {QDate(2024, 5, 2), QDate(2024, 5, 1), "1 gün geçti"},
        {QDate(2024, 5, 1), QDate(2024, 5, 2), "1 gün kaldı"},
        {QDate(2023, 1, 10), QDate(2023, 3, 15), "2 ay 5 gün kaldı"},
        {QDate(2023, 3, 15), QDate(2023, 1, 10), "2 ay 5 gün geçti"},
        {QDate(2023, 7, 1), QDate(2023, 8, 31), "1 ay 30 gün kaldı"},
        {QDate(2023, 1, 10), QDate(2025, 3, 15), "2 yıl 2 ay 5 gün kaldı"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysLeftText(c.from, c.to), c.text)
            << c.from.toString().toStdString() << " -> " << c.to.toString().toStdString();
}

// Guards the named ranges: month clamping, Monday-to-Sunday weeks, end-of-day values.
TEST(DateRangePreset, Ranges) {
    const QDate sunday(2024, 3, 31);
    const auto at = [](int y, int m, int d, QTime t = QTime(0, 0)) {
        return QDateTime(QDate(y, m, d), t);
    };
    const QTime end(23, 59, 59, 999);
    const struct {
        QString key;
        QDate today;
        QDateTime first;
        QDateTime last;
    } cases[] = {
        {"son_1_ay", sunday, at(2024, 2, 29), at(2024, 3, 31)},
        {"son_1_ay", QDate(2023, 3, 31), at(2023, 2, 28), at(2023, 3, 31)},
        {"son_12_ay", sunday, at(2023, 3, 31), at(2024, 3, 31)},
        {"bugun", sunday, at(2024, 3, 31), at(2024, 3, 31)},
        {"dun", sunday, at(2024, 3, 30), at(2024, 3, 30)},
        {"yarin", sunday, at(2024, 4, 1), at(2024, 4, 1)},
        {"bu_hafta", sunday, at(2024, 3, 25), at(2024, 3, 31, end)},
        {"bu_hafta", QDate(2024, 4, 1), at(2024, 4, 1), at(2024, 4, 7, end)},
        {"gecen_hafta", sunday, at(2024, 3, 18), at(2024, 3, 24, end)},
        {"gelecek_hafta", sunday, at(2024, 4, 1), at(2024, 4, 7, end)},
        {"bu_ay", sunday, at(2024, 3, 1), at(2024, 3, 31, end)},
        {"gecen_ay", sunday, at(2024, 2, 1), at(2024, 2, 29, end)},
        {"gelecek_ay", QDate(2024, 1, 31), at(2024, 2, 1), at(2024, 2, 29, end)},
        {"gecen_yil", sunday, at(2023, 1, 1), at(2023, 12, 31, end)},
        {"baska", sunday, at(2024, 3, 31), at(2024, 3, 31)},
    };
    for (const auto& c : cases) {
        const auto [first, last] = DateRangePreset(c.key, c.today);
        EXPECT_EQ(first, c.first) << c.key.toStdString();
        EXPECT_EQ(last, c.last) << c.key.toStdString();
    }
}

// Guards the type tables: exact, case-sensitive codes.
TEST(TypeTexts, Codes) {
    EXPECT_EQ(TransactionTypeText("U"), QStringLiteral("K.Kartı ile Tahsilat"));
    EXPECT_EQ(TransactionTypeText("R"), QStringLiteral("Gönderilen Hvl / EFT"));
    EXPECT_EQ(TransactionTypeText("Z"), QStringLiteral("Devir"));
    EXPECT_EQ(TransactionTypeText("b"), QString());
    EXPECT_EQ(TransactionTypeText("BB"), QString());
    EXPECT_EQ(ReminderTypeText("I"), QStringLiteral("Tahsilat"));
    EXPECT_EQ(ReminderTypeText("F"), QStringLiteral("Verilen Senet"));
    EXPECT_EQ(ReminderTypeText("J"), QString());
}

// Guards half-to-even rounding of doubles.
TEST(RoundToDecimals, HalfToEven) {
    EXPECT_EQ(RoundToDecimals(2.5, 0), 2.0);
    EXPECT_EQ(RoundToDecimals(3.5, 0), 4.0);
    EXPECT_EQ(RoundToDecimals(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.2345, 2), 1.23);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0.125, 2), 0.12);
}

// Guards the exact amount helpers: decimal-faithful conversion, products, display text.
TEST(Amount, ConversionAndArithmetic) {
    using velor::Amount;
    EXPECT_EQ(Amount::fromDouble(1.00015).units(), 10002);
    EXPECT_EQ(Amount::fromDouble(1.00025).units(), 10002);
    EXPECT_EQ(Amount::fromDouble(0.1 + 0.2).units(), 3000);
    EXPECT_EQ(Amount::fromDouble(-2.5).units(), -25000);
    EXPECT_EQ(Amount::fromDouble(std::nan("")).units(), 0);
    EXPECT_EQ(Amount::fromDouble(1e300).units(), std::numeric_limits<std::int64_t>::max());

    // 3 × 12,3456 and 1,5 × 0,0003 (= 0,00045 → 0,0004 half to even)
    EXPECT_EQ(Amount::fromUnits(123456).multiplied(Amount::fromUnits(30000)).units(), 370368);
    EXPECT_EQ(Amount::fromUnits(3).multiplied(Amount::fromUnits(15000)).units(), 4);
    EXPECT_EQ(Amount::fromUnits(5).multiplied(Amount::fromUnits(15000)).units(), 8);
    EXPECT_EQ(Amount::fromUnits(-3).multiplied(Amount::fromUnits(15000)).units(), -4);
    EXPECT_EQ(Amount::fromUnits(125).rounded(2).units(), 100);
    EXPECT_EQ(Amount::fromUnits(175).rounded(2).units(), 200);
    EXPECT_EQ(Amount::fromUnits(-250).rounded(2).units(), -200);
}

// Guards the Turkish display form "#,##0.00".
TEST(Amount, DisplayText) {
    using velor::Amount;
    const struct {
        std::int64_t units;
        int decimals;
        QString text;
    } cases[] = {
        {12345000, 2, "1.234,50"},
        {0, 2, "0,00"},
        {-7500, 2, "-0,75"},
        {-40, 2, "0,00"},
        {-50, 2, "-0,01"},
        {1250, 2, "0,13"},
        {10000000000000, 2, "1.000.000.000,00"},
        {9999999, 0, "1.000"},
        {1234567, 4, "123,4567"},
        {std::numeric_limits<std::int64_t>::min(), 2, "-922.337.203.685.477,58"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amount::fromUnits(c.units).toDisplay(c.decimals), c.text) << c.units;
}
