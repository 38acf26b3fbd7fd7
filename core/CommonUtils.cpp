/*
 * Helpers for talking to the service and for plain text chores: encoding request payloads, reading
 * replies, converting dates and amounts to and from their wire text, and small formatting,
 * validation and platform queries. A request payload goes through EncodeDataParam, which builds
 * the serialised key/value text and passes it through Base64Encode and then UrlEncode. Replies are
 * read with ReplyValue and split with SplitByChar. Amounts go out through AmountToWire and come
 * back through ParseAmount, both using a comma before the decimals. The functions keep no state
 * apart from constant lookup tables built on first use.
 */
#include "core/CommonUtils.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkInterface>
#include <QProcess>
#include <QTimeZone>

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>

namespace {

bool isBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

// Trims blanks and control characters (code 32 and below) at both ends.
QString trimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text[first]))
        ++first;
    while (last > first && isBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// A 6-bit value from 0 to 63 indexes it; the literal's closing NUL is never reached.
constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const QString UpperLetters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZQWX");
const QString LowerLetters = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyzqwx");

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The value of text[from, from + count) when it is all ASCII digits (no sign, no blanks),
// else -1.
int digitsValue(const QString& text, qsizetype from, qsizetype count) {
    // Both callers check the text length first and pass at most four digits, so indices stay in
    // range and the value stays below 10000.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

QDateTime dayStart(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

QDateTime dayEnd(const QDate& d) {
    return QDateTime(d, QTime(23, 59, 59, 999));
}

QDate mondayOf(const QDate& d) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday steps back 6 days.
    return d.addDays(1 - d.dayOfWeek());
}

} // namespace

// Each item becomes a length-prefixed key and value, and the whole is wrapped with the item count:
// "id=7" gives a:1:{s:2:"id";s:1:"7";}. An item without "=" gets an empty key and its whole text
// as value; empty items are skipped and not counted, so the count matches the pairs.
QString EncodeDataParam(const QStringList& items) {
    QByteArray pairs;
    int count = 0;
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        ++count;
        const qsizetype eq = item.indexOf(u'=');
        const QString key = eq < 0 ? QString() : item.left(eq);
        const QByteArray value = (eq < 0 ? item : item.mid(eq + 1)).toUtf8();
        pairs += "s:" + QByteArray::number(key.size()) + ":\"" + key.toUtf8() +
                 "\";s:" + QByteArray::number(value.size()) + ":\"" + value + "\";";
    }
    const QByteArray text = "a:" + QByteArray::number(count) + ":{" + pairs + "}";
    return UrlEncode(Base64Encode(text));
}

QByteArray Base64Encode(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
    int lineCount = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = data[i];
        // Missing trailing bytes read as zero so the shifts stay defined; the checks below then
        // write "=" instead, giving two padding characters for one leftover byte and one for two.
        const unsigned b1 = i + 1 < n ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? data[i + 2] : 0;
        out += Base64Alphabet[b0 >> 2];
        out += Base64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += i + 1 < n ? Base64Alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < n ? Base64Alphabet[b2 & 0x3f] : '=';
        lineCount += 4;
        // Four characters per group, so the count first passes 75 at 76 characters.
        if (lineCount > 75) {
            out += "\r\n";
            lineCount = 0;
        }
    }
    return out;
}

QByteArray Base64Decode(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned quad[4];
    int have = 0;
    // Two sextets make one byte, three make two, four make three; a lone sextet holds fewer than
    // eight bits and is dropped.
    auto flush = [&] {
        if (have >= 2)
            out += static_cast<char>((quad[0] << 2) | (quad[1] >> 4));
        if (have >= 3)
            out += static_cast<char>(((quad[1] & 0x0f) << 4) | (quad[2] >> 2));
        if (have >= 4)
            out += static_cast<char>(((quad[2] & 0x03) << 6) | quad[3]);
        have = 0;
    };
    // Characters outside the alphabet, such as the CR LF that Base64Encode inserts, are passed
    // over.
    for (const char ch : text) {
        unsigned v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            flush(); // "=" ends the group early
            continue;
        } else
            continue;
        quad[have++] = v;
        if (have == 4)
            flush();
    }
    flush();
    return out;
}

QByteArray Base64Decode(const QString& text) {
    // toLatin1 turns characters outside Latin-1 into "?", which the decoder passes over.
    return Base64Decode(text.toLatin1());
}

QString UrlEncode(const QByteArray& bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Read as unsigned so bytes from 0x80 up index the hex table correctly: a blank becomes
        // %20 and the byte 0xC3 becomes %C3.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += QChar(b);
        } else {
            out += u'%';
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 0x0f]);
        }
    }
    return out;
}

QString UrlEncode(const QString& text) {
    return UrlEncode(text.toUtf8());
}

QString ReplyValue(const QString& reply, const QString& name) {
    if (reply.isEmpty())
        return {};
    QString text = trimControl(reply);
    if (text.startsWith(u'&'))
        text.remove(0, 1);
    const QString prefix = name + u'=';
    // Walk the items in place; a reply can be long and only one value is wanted.
    qsizetype start = 0;
    // The name must be followed by "=", so "ab=1" does not match name "a", and the first matching
    // item wins. Example: "a=1&b=2" with name "b" skips "a=1", then returns "2".
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'&', start);
        if (end < 0)
            end = text.size();
        const QStringView item = QStringView(text).mid(start, end - start);
        if (item.startsWith(prefix))
            return trimControl(item.mid(item.indexOf(u'=') + 1).toString());
        // Stops after the last item; a trailing "&" yields one empty item before stopping.
        if (end == text.size())
            break;
        start = end + 1;
    }
    return {};
}

// Empty text gives an empty list and adjacent separators give empty items: "a##b" gives a, empty,
// b, and "#a" gives an empty item then a.
void SplitByChar(const QString& text, QChar separator, QStringList& list) {
    list.clear();
    qsizetype cut = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, cut);
        if (at < 0)
            break;
        list.append(text.mid(cut, at - cut));
        cut = at + 1;
    }
    if (cut < text.size())
        list.append(text.mid(cut));
}

QStringList SplitByChar(const QString& text, QChar separator) {
    QStringList list;
    SplitByChar(text, separator, list);
    return list;
}

std::int64_t ToUnixSeconds(const QDateTime& localDateTime) {
    if (!localDateTime.date().isValid())
        return 0;
    // The wall-clock fields are counted as they stand: no time-zone shift either way. They are
    // read even from a local time that falls into a daylight-saving gap, which Qt reports as
    // invalid but keeps, so a value read from the wire goes back unchanged.
    const QDateTime asUtc(localDateTime.date(), localDateTime.time(), QTimeZone::utc());
    const std::int64_t ms = asUtc.toMSecsSinceEpoch();
    // Rounded to the nearest second, so 500 ms or more counts as the next second; dates before
    // 1970 give negative seconds.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(ms) / 1000.0));
}

QDateTime FromUnixSeconds(std::int64_t seconds) {
    // Reads the seconds as UTC and keeps its date and time fields as a local date-time, the
    // reverse of ToUnixSeconds.
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return QDateTime(asUtc.date(), asUtc.time());
}

velor::Amount ParseAmount(const QString& text) {
    // Non-Latin-1 characters become "?", which no number contains.
    const QByteArray latin = text.trimmed().toLatin1();
    if (const auto amount = velor::Amount::parse(std::string_view(latin.constData(), latin.size())))
        return *amount;
    throw ConversionError("'" + text.toStdString() + "' is not a valid amount");
}

QString AmountToWire(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 15 significant digits in scientific form, then written out plainly: the service reads
    // no exponents, and 'g' would switch to one for large and small values.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const qsizetype e = sci.indexOf(u'e');
    // The first digit and the fourteen after the point, without the point itself.
    QString digits = sci.left(1) + sci.mid(2, e - 2);
    const int exponent = sci.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    if (digits == u"0")
        return QStringLiteral("0");
    QString s;
    // Example: 1234.5 is 1.23450000000000e+03, digits 12345 once the zeros are chopped, exponent
    // 3, so four integer digits give "1234,5"; 1e15 gives 1 followed by fifteen zeros.
    if (exponent >= 0) {
        const qsizetype intLen = exponent + 1;
        if (digits.size() <= intLen)
            s = digits + QString(intLen - digits.size(), u'0');
        else
            s = digits.left(intLen) + u',' + digits.mid(intLen);
    } else {
        // Example: 0.05 is 5e-02, so one zero follows "0," and then 5: "0,05".
        s = QStringLiteral("0,") + QString(-exponent - 1, u'0') + digits;
    }
    return value < 0 ? u'-' + s : s;
}

QString AmountToWire(velor::Amount value) {
    const std::int64_t units = value.units();
    const bool negative = units < 0;
    // Subtracting in unsigned arithmetic gives the magnitude even for the lowest int64 value,
    // whose signed negation would overflow. Example: -12500 units give 1 and fraction 2500,
    // written "-1,25".
    const std::uint64_t abs = negative ? 0 - static_cast<std::uint64_t>(units) : units;
    QString s = QString::number(abs / velor::Amount::Scale);
    std::uint64_t frac = abs % velor::Amount::Scale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u',' + f;
    }
    return negative ? u'-' + s : s;
}

QString PasswordHash(const QString& password) {
    const QByteArray bytes = trimControl(password).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(),
               nullptr);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

QString BinaryParam(const QByteArray& bytes) {
    return QString::fromLatin1(Base64Encode(bytes)).replace(u'+', QStringLiteral("%2B"));
}

QString TransactionTypeText(const QString& code) {
    static const QHash<QString, QString> names{
        {QStringLiteral("B"), QStringLiteral("Borç")},
        {QStringLiteral("T"), QStringLiteral("Nakit Tahsilat")},
        {QStringLiteral("U"), QStringLiteral("K.Kartı ile Tahsilat")},
        {QStringLiteral("V"), QStringLiteral("Gelen Hvl / EFT")},
        {QStringLiteral("A"), QStringLiteral("Alacak")},
        {QStringLiteral("O"), QStringLiteral("Nakit Ödeme")},
        {QStringLiteral("P"), QStringLiteral("K.Kartı ile Ödeme")},
        {QStringLiteral("R"), QStringLiteral("Gönderilen Hvl / EFT")},
        {QStringLiteral("X"), QStringLiteral("Açılış Borç")},
        {QStringLiteral("Y"), QStringLiteral("Açılış Alacak")},
        {QStringLiteral("C"), QStringLiteral("Genel Gelir")},
        {QStringLiteral("D"), QStringLiteral("Genel Gider")},
        {QStringLiteral("Z"), QStringLiteral("Devir")},
    };
    // Unknown codes, a lower-case letter included, give an empty text.
    return names.value(code);
}

QString ReminderTypeText(const QString& code) {
    static const QHash<QString, QString> names{
        {QStringLiteral("A"), QStringLiteral("Tahsilat")},
        {QStringLiteral("B"), QStringLiteral("Ödeme")},
        {QStringLiteral("C"), QStringLiteral("Alınan Çek")},
        {QStringLiteral("D"), QStringLiteral("Verilen Çek")},
        {QStringLiteral("E"), QStringLiteral("Alınan Senet")},
        {QStringLiteral("F"), QStringLiteral("Verilen Senet")},
        {QStringLiteral("G"), QStringLiteral("Taksit Tahsilat")},
        {QStringLiteral("H"), QStringLiteral("Taksit Ödeme")},
        {QStringLiteral("I"), QStringLiteral("Tahsilat")},
    };
    return names.value(code);
}

std::pair<QDateTime, QDateTime> DateRangePreset(const QString& key) {
    return DateRangePreset(key, velor::core::Today());
}

std::pair<QDateTime, QDateTime> DateRangePreset(const QString& key, const QDate& today) {
    // Every range built here runs from the first millisecond of its first day to the last
    // millisecond of its last day.
    auto days = [](const QDate& a, const QDate& b) {
        return std::pair{dayStart(a), dayEnd(b)};
    };
    auto week = [&](const QDate& d) {
        return days(mondayOf(d), mondayOf(d).addDays(6));
    };
    auto month = [&](const QDate& d) {
        const QDate first(d.year(), d.month(), 1);
        // First day of the next month, one day back: February 2024 ends on the 29th.
        return days(first, first.addMonths(1).addDays(-1));
    };
    auto year = [&](int y) {
        return days(QDate(y, 1, 1), QDate(y, 12, 31));
    };
    // These ranges end at the start of today, not at its end.
    auto today0 = [&](const QDate& from) {
        return std::pair{dayStart(from), dayStart(today)};
    };

    // Yesterday and tomorrow give one start-of-day moment twice, like the fallback below.
    if (key == u"dun")
        return {dayStart(today.addDays(-1)), dayStart(today.addDays(-1))};
    if (key == u"yarin")
        return {dayStart(today.addDays(1)), dayStart(today.addDays(1))};
    if (key == u"bu_hafta")
        return week(today);
    if (key == u"gecen_hafta")
        return week(today.addDays(-7));
    if (key == u"gelecek_hafta")
        return week(today.addDays(7));
    if (key == u"bu_ay")
        return month(today);
    if (key == u"gecen_ay")
        return month(today.addMonths(-1));
    if (key == u"gelecek_ay")
        return month(today.addMonths(1));
    if (key == u"bu_yil")
        return year(today.year());
    if (key == u"gecen_yil")
        return year(today.year() - 1);
    if (key == u"gelecek_yil")
        return year(today.year() + 1);
    static const QHash<QString, int> lastMonths{
        {QStringLiteral("son_1_ay"), 1}, {QStringLiteral("son_2_ay"), 2},
        {QStringLiteral("son_3_ay"), 3}, {QStringLiteral("son_6_ay"), 6},
        {QStringLiteral("son_9_ay"), 9}, {QStringLiteral("son_12_ay"), 12},
    };
    if (const auto it = lastMonths.constFind(key); it != lastMonths.cend())
        return today0(today.addMonths(-it.value())); // addMonths clamps to the month's end
    // Any other key, "bugun" included, gives the start of today twice.
    return {dayStart(today), dayStart(today)};
}

QString TurkishCase(const QString& text, int mode) {
    const QString& from = mode == 1 ? LowerLetters : UpperLetters;
    const QString& to = mode == 1 ? UpperLetters : LowerLetters;
    QString out = text;
    for (QChar& c : out) {
        // Characters outside the table, such as digits and other scripts, stay unchanged. Example:
        // "iı" in mode 1 becomes "İI".
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to[at];
        else if (c == u'\'')
            c = u'"';
    }
    return out;
}

QString LikeFilter(const QString& field, const QString& words) {
    QString out = u'(' + field + QStringLiteral(" like '*");
    bool inBlanks = false;
    for (const QChar c : words) {
        // Each run of blanks closes the current clause once and opens the next. Example: field ad
        // with words "ali veli" gives (ad like '*ali*' and ad like '*veli*').
        if (c == u' ') {
            if (!inBlanks)
                out += QStringLiteral("*' and ") + field + QStringLiteral(" like '*");
            inBlanks = true;
        } else {
            // A typed quote stays inside the quoted text instead of ending it.
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
            inBlanks = false;
        }
    }
    out += QStringLiteral("*')");
    return out;
}

bool IsValidEmail(const QString& text) {
    // Only the first "@" splits; a second one lands in the domain and fails the allowed
    // characters.
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    // The domain needs at least five characters, a dot, and two characters after its first dot:
    // "bc.de" passes, "b.co" fails on length.
    if (dot < 0 || domain.size() - dot - 1 < 2)
        return false;
    auto allowed = [](const QString& part) {
        for (const QChar c : part) {
            const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || isDigit(c) ||
                            c == u'-' || c == u'.' || c == u'_';
            if (!ok)
                return false;
        }
        return true;
    };
    return allowed(local) && allowed(domain);
}

bool IsValidDateText(const QString& text) {
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return false;
    const int d = digitsValue(text, 0, 2);
    const int m = digitsValue(text, 3, 2);
    const int y = digitsValue(text, 6, 4);
    // A -1 from a non-digit part fails these checks. The day is tested against the month's length,
    // so "29.02.2023" fails and "29.02.2024" passes.
    if (d < 0 || m < 1 || m > 12 || y < 1)
        return false;
    return d >= 1 && d <= QDate(y, m, 1).daysInMonth() && QDate(y, m, d).isValid();
}

bool IsValidTimeText(const QString& text) {
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return false;
    const int h = digitsValue(text, 0, 2);
    const int m = digitsValue(text, 3, 2);
    const int s = digitsValue(text, 6, 2);
    // Hours run 0 to 23, so "24:00:00" fails; a non-digit part gives -1 and fails too.
    return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

QString DaysLeftText(const QDate& from, const QDate& to) {
    if (from == to)
        return QStringLiteral("Bugün");
    QDate lo = std::min(from, to);
    const QDate hi = std::max(from, to);
    // The average year and month lengths can reach past hi (1 July + 2 months > 31 August);
    // stepping back keeps the day count from going negative ("2 ay -1 gün").
    auto years = static_cast<int>(std::floor(lo.daysTo(hi) / 365.25));
    while (years > 0 && lo.addYears(years) > hi)
        --years;
    if (years > 0)
        lo = lo.addYears(years);
    auto months = static_cast<int>(std::floor(lo.daysTo(hi) / 30.4375));
    while (months > 0 && lo.addMonths(months) > hi)
        --months;
    if (months > 0)
        lo = lo.addMonths(months);
    // Example: 1 January 2024 to 15 March 2024 is 74 days: no year, two months up to 1 March, then
    // 14 days, giving "2 ay 14 gün kaldı".
    const qint64 days = lo.daysTo(hi);
    QStringList parts;
    if (years > 0)
        parts << QString::number(years) + QStringLiteral(" yıl");
    if (months > 0)
        parts << QString::number(months) + QStringLiteral(" ay");
    if (days > 0)
        parts << QString::number(days) + QStringLiteral(" gün");
    parts << (to >= from ? QStringLiteral("kaldı") : QStringLiteral("geçti"));
    return parts.join(u' ').trimmed();
}

// Counts up the trailing decimal digits with carry and stops at the first non-digit from the
// right. When the carry passes every digit, a 1 is inserted after the non-digit part: "A009" gives
// "A010", "A99" gives "A100", "AB" gives "AB1", and empty text starts from "00000000" to give
// "00000001".
QString NextCode(const QString& code) {
    QString c = code.isEmpty() ? QStringLiteral("00000000") : code;
    qsizetype i = c.size() - 1;
    for (; i >= 0; --i) {
        const QChar ch = c[i];
        if (ch == u'9') {
            c[i] = u'0';
        } else if (isDigit(ch)) {
            c[i] = QChar(ch.unicode() + 1);
            return c;
        } else {
            break;
        }
    }
    c.insert(i + 1, u'1');
    return c;
}

double RoundToDecimals(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    // nearbyint uses the current rounding mode, to nearest with ties to even by default: 0.125 at
    // two decimals gives 12.5, then 12, so 0.12.
    return std::nearbyint(value * factor) / factor;
}

QStringList SplitAtHash(const QString& text) {
    return SplitByChar(text, u'#');
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath() + u'/';
}

QString ProgramVersion() {
    const QStringList parts = QStringLiteral(VELOR_VERSION).split(u'.');
    // Anything past the third dotted part is dropped; a shorter version comes back whole.
    return parts.mid(0, 3).join(u'.');
}

QString AdapterAddress() {
    QString result;
    // Only 17-character addresses, six hex pairs with colons, are considered. The first non-zero
    // one wins; an all-zero one is kept as the fallback.
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const QString address = iface.hardwareAddress().toUpper();
        if (address.size() != 17)
            continue;
        if (address != u"00:00:00:00:00:00")
            return address;
        result = address;
    }
    return result;
}

bool IsStorePackaged() {
    return qEnvironmentVariableIsSet("FLATPAK_ID") ||
           QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

QString ShortcutTarget(const QString& fileName) {
    // The extension is compared in upper case, so ".desktop" and ".Desktop" both match.
    const QString suffix = u'.' + QFileInfo(fileName).suffix().toUpper();
#ifdef Q_OS_WIN
    if (suffix != u".LNK")
        return QStringLiteral("NOT a shortuct by extension!");
    return QFileInfo(fileName).symLinkTarget();
#else
    // A desktop entry is this platform's shell link: its target is the program its Exec line
    // starts. Read by hand, since an INI reader takes its commas and semicolons for syntax.
    if (suffix != u".DESKTOP")
        return QStringLiteral("NOT a shortuct by extension!");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        // Only the Exec key of the [Desktop Entry] group counts, so Exec lines of other groups are
        // ignored; the first word of its command, split as a shell would, is returned. An
        // unreadable file or no such line gives empty text.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(u"Exec="))
            return QProcess::splitCommand(line.mid(5)).value(0);
    }
    return {};
#endif
}
