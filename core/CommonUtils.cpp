#include "core/CommonUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QSettings>
#include <QTimeZone>

#include <openssl/evp.h>

#include <cmath>
#include <limits>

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

constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const QString UpperLetters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZQWX");
const QString LowerLetters = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyzqwx");

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QDateTime dayStart(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

QDateTime dayEnd(const QDate& d) {
    return QDateTime(d, QTime(23, 59, 59, 999));
}

QDate mondayOf(const QDate& d) {
    return d.addDays(1 - d.dayOfWeek());
}

} // namespace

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
        const unsigned b1 = i + 1 < n ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? data[i + 2] : 0;
        out += Base64Alphabet[b0 >> 2];
        out += Base64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += i + 1 < n ? Base64Alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < n ? Base64Alphabet[b2 & 0x3f] : '=';
        lineCount += 4;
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
    auto flush = [&] {
        if (have >= 2)
            out += static_cast<char>((quad[0] << 2) | (quad[1] >> 4));
        if (have >= 3)
            out += static_cast<char>(((quad[1] & 0x0f) << 4) | (quad[2] >> 2));
        if (have >= 4)
            out += static_cast<char>(((quad[2] & 0x03) << 6) | quad[3]);
        have = 0;
    };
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
    return Base64Decode(text.toLatin1());
}

QString UrlEncode(const QByteArray& bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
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
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'&', start);
        if (end < 0)
            end = text.size();
        const QStringView item = QStringView(text).mid(start, end - start);
        if (item.startsWith(prefix))
            return trimControl(item.mid(prefix.size()).toString());
        if (end == text.size())
            break;
        start = end + 1;
    }
    return {};
}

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
    // The wall-clock fields are counted as they stand: no time-zone shift either way.
    const QDateTime asUtc(localDateTime.date(), localDateTime.time(), QTimeZone::utc());
    const std::int64_t ms = asUtc.toMSecsSinceEpoch();
    return static_cast<std::int64_t>(std::llround(static_cast<double>(ms) / 1000.0));
}

QDateTime FromUnixSeconds(std::int64_t seconds) {
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return QDateTime(asUtc.date(), asUtc.time());
}

velor::Amount ParseAmount(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Digits of the mantissa, with the position of the decimal point.
    QString digits;
    qsizetype pointAt = -1;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (isDigit(c))
            digits += c;
        else if ((c == u'.' || c == u',') && pointAt < 0)
            pointAt = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        throw ConversionError("'" + text.toStdString() + "' is not a valid number");
    int exponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == u'-' || t[i] == u'+')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        const qsizetype expStart = i;
        while (i < n && isDigit(t[i]) && i - expStart < 6)
            exponent = exponent * 10 + (t[i++].unicode() - '0');
        if (i == expStart)
            throw ConversionError("'" + text.toStdString() + "' is not a valid number");
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        throw ConversionError("'" + text.toStdString() + "' is not a valid number");
    if (pointAt < 0)
        pointAt = digits.size();
    // Units of 1/10000: shift the point four places (plus the exponent) to the right.
    const qsizetype intLen = pointAt + exponent + 4;
    if (intLen > digits.size() + 19)
        throw ConversionError("'" + text.toStdString() + "' is out of range");
    __int128 units = 0;
    constexpr __int128 limit = std::numeric_limits<std::int64_t>::max();
    for (qsizetype k = 0; k < intLen; ++k) {
        units = units * 10 + (k < digits.size() ? digits[k].unicode() - '0' : 0);
        if (units > limit)
            throw ConversionError("'" + text.toStdString() + "' is out of range");
    }
    // Round half to even on the digits beyond the fourth decimal.
    if (intLen >= 0 && intLen < digits.size()) {
        const int first = digits[intLen].unicode() - '0';
        bool restNonZero = false;
        for (qsizetype k = intLen + 1; k < digits.size(); ++k)
            restNonZero = restNonZero || digits[k] != u'0';
        if (first > 5 || (first == 5 && (restNonZero || (units & 1))))
            ++units;
    }
    if (units > limit)
        throw ConversionError("'" + text.toStdString() + "' is out of range");
    const auto value = static_cast<std::int64_t>(units);
    return velor::Amount::fromUnits(negative ? -value : value);
}

QString AmountToWire(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Keep the plain form: the service reads no exponents.
        const int magnitude =
            value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::clamp(14 - magnitude, 0, 340);
        s = QString::number(value, 'f', decimals);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    s.replace(u'.', u',');
    return s;
}

QString AmountToWire(velor::Amount value) {
    const std::int64_t units = value.units();
    const bool negative = units < 0;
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
    return DateRangePreset(key, QDate::currentDate());
}

std::pair<QDateTime, QDateTime> DateRangePreset(const QString& key, const QDate& today) {
    auto days = [](const QDate& a, const QDate& b) {
        return std::pair{dayStart(a), dayEnd(b)};
    };
    auto week = [&](const QDate& d) {
        return days(mondayOf(d), mondayOf(d).addDays(6));
    };
    auto month = [&](const QDate& d) {
        const QDate first(d.year(), d.month(), 1);
        return days(first, first.addMonths(1).addDays(-1));
    };
    auto year = [&](int y) {
        return days(QDate(y, 1, 1), QDate(y, 12, 31));
    };
    auto today0 = [&](const QDate& from) {
        return std::pair{dayStart(from), dayStart(today)};
    };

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
    return {dayStart(today), dayStart(today)};
}

QString TurkishCase(const QString& text, int mode) {
    const QString& from = mode == 1 ? LowerLetters : UpperLetters;
    const QString& to = mode == 1 ? UpperLetters : LowerLetters;
    QString out = text;
    for (QChar& c : out) {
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
        if (c == u' ') {
            if (!inBlanks)
                out += QStringLiteral("*' and ") + field + QStringLiteral(" like '*");
            inBlanks = true;
        } else {
            out += c;
            inBlanks = false;
        }
    }
    out += QStringLiteral("*')");
    return out;
}

bool IsValidEmail(const QString& text) {
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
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
    bool okD = false, okM = false, okY = false;
    const int d = text.mid(0, 2).toInt(&okD);
    const int m = text.mid(3, 2).toInt(&okM);
    const int y = text.mid(6, 4).toInt(&okY);
    if (!okD || !okM || !okY || m < 1 || m > 12 || y < 1)
        return false;
    return d >= 1 && d <= QDate(y, m, 1).daysInMonth() && QDate(y, m, d).isValid();
}

bool IsValidTimeText(const QString& text) {
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return false;
    bool okH = false, okM = false, okS = false;
    const int h = text.mid(0, 2).toInt(&okH);
    const int m = text.mid(3, 2).toInt(&okM);
    const int s = text.mid(6, 2).toInt(&okS);
    return okH && okM && okS && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

QString DaysLeftText(const QDate& from, const QDate& to) {
    if (from == to)
        return QStringLiteral("Bugün");
    QDate lo = std::min(from, to);
    const QDate hi = std::max(from, to);
    const auto years = static_cast<int>(std::floor(lo.daysTo(hi) / 365.25));
    if (years > 0)
        lo = lo.addYears(years);
    const auto months = static_cast<int>(std::floor(lo.daysTo(hi) / 30.4375));
    if (months > 0)
        lo = lo.addMonths(months);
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
    return parts.mid(0, 3).join(u'.');
}

QString AdapterAddress() {
    QString result;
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
    const QString suffix = u'.' + QFileInfo(fileName).suffix().toUpper();
#ifdef Q_OS_WIN
    if (suffix != u".LNK")
        return QStringLiteral("NOT a shortuct by extension!");
    return QFileInfo(fileName).symLinkTarget();
#else
    // A desktop entry is this platform's shell link.
    if (suffix != u".DESKTOP")
        return QStringLiteral("NOT a shortuct by extension!");
    QSettings entry(fileName, QSettings::IniFormat);
    const QString exec = entry.value(QStringLiteral("Desktop Entry/Exec")).toString();
    return QProcess::splitCommand(exec).value(0);
#endif
}
