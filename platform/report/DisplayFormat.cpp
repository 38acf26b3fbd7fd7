/*
 * Turns numbers and dates into text with Turkish separators. A DisplayFormat compiles its pattern
 * once in the constructor: number pictures are split at unquoted semicolons into positive,
 * negative and zero sections, each compiled into a PictureSection, while a leading % marks a
 * printf-like spec that is parsed again at each call; date-time patterns are cut into literal and
 * field tokens. apply then picks formatPicture, FormatNumberSpec or formatDateTime by kind and
 * value type. Numbers pass through digitsOf, which rounds half away from zero on integer amount
 * units where it can, so amounts stay exact.
 */
#include "platform/report/DisplayFormat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velor::report {

namespace {

constexpr QChar DecimalSeparator = u',';
constexpr QChar ThousandSeparator = u'.';

// A number split into its decimal digits after rounding (half away from zero, as the
// picture formats of office programs do).
struct Digits {
    bool negative = false;
    QString integer;  // no leading zeros; "0" for zero
    QString fraction; // exactly the requested number of digits
};

// Only called here with 0 to 4, so the product always fits.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Amount and Int values, and other values below 9e14 in magnitude with at most four decimals, take
// the exact path on the amount's units, which this arithmetic treats as ten-thousandths. Example:
// units 123456 (12.3456) with 2 decimals gives div 100 and q 1234; the remainder 56 doubled is
// 112, which is at least 100, so q becomes 1235, and the result is integer "12" and fraction "35".
Digits digitsOf(const Value& value, int decimals) {
    Digits d;
    const bool exact = value.type() == Value::Type::Amount || value.type() == Value::Type::Int;
    const double asDouble = value.toDouble();
    if (exact || (std::fabs(asDouble) < 9.0e14 && decimals <= 4)) {
        const std::int64_t units = value.toAmount().units();
        d.negative = units < 0;
        // Takes the magnitude without negating the smallest int64 directly, which would overflow:
        // -(units + 1) always fits, and 1 is then added as unsigned.
        std::uint64_t a = d.negative ? std::uint64_t(-(units + 1)) + 1 : std::uint64_t(units);
        // Units hold only four decimals, so any places asked beyond four are padded with zeros
        // below.
        const int keep = std::min(decimals, 4);
        const std::uint64_t div = std::uint64_t(pow10(4 - keep));
        std::uint64_t q = a / div;
        // Rounding is done on the magnitude, so halves go away from zero for both signs.
        if ((a % div) * 2 >= div)
            ++q;
        const std::uint64_t scale = std::uint64_t(pow10(keep));
        d.integer = QString::number(q / scale);
        d.fraction = keep > 0 ? QString::number(q % scale).rightJustified(keep, u'0') : QString();
        if (decimals > keep)
            d.fraction += QString(decimals - keep, u'0');
    } else {
        // Large doubles, or more than four decimals, round the magnitude with floor(a * scale +
        // 0.5); QString::number then prints the fixed digits and the text is split at its dot.
        d.negative = asDouble < 0;
        const double a = std::fabs(asDouble);
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::floor(a * scale + 0.5) / scale;
        const QString text = QString::number(rounded, 'f', decimals);
        const qsizetype dot = text.indexOf(u'.');
        d.integer = dot < 0 ? text : text.left(dot);
        d.fraction = dot < 0 ? QString() : text.mid(dot + 1);
    }
    if (d.negative && d.integer == u"0" && d.fraction.count(u'0') == d.fraction.size())
        d.negative = false; // a value rounded to zero shows no sign
    return d;
}

// Inserts the thousands separator before each group of three counted from the right, so "1234567"
// becomes "1.234.567"; it expects digits only, because callers add the sign themselves.
QString grouped(const QString& integer) {
    QString out;
    out.reserve(integer.size() + integer.size() / 3);
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ThousandSeparator;
        out += integer[i];
    }
    return out;
}

} // namespace

// One section of a picture pattern, compiled once.
struct PictureSection {
    QString prefix;
    QString suffix;
    // Count of '0' placeholders before the point: the minimum number of integer digits, padded
    // with zeros.
    int integerMin = 0;
    // Position of the last '0' after the point, so "0.0#" gives 1 and "#.#0" gives 2; trailing
    // zeros are never chopped below this.
    int fractionMin = 0;
    // Every placeholder after the point; the value is rounded to this many decimals.
    int fractionMax = 0;
    // Set by a comma anywhere before the point, whatever its position.
    bool grouping = false;
    bool empty = true; // no placeholders: the section is printed as its literal text
};

struct DisplayFormat::NumberPattern {
    // Set when the pattern starts with %: sections stay empty and FormatNumberSpec reads the
    // pattern text at each apply.
    bool printf = false;
    QList<PictureSection> sections;
};

namespace {

// Quoted text is literal without its quotes; literal text before the first placeholder becomes the
// prefix and every later literal the suffix, so literals between placeholders end up after the
// number. Example: "#,##0.00 TL" gives grouping, integerMin 1, fractionMin and fractionMax 2, and
// suffix " TL".
PictureSection compileSection(const QString& text) {
    PictureSection s;
    bool inFraction = false;
    bool seenPlaceholder = false;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            literal += text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1);
            // An unclosed quote takes the rest of the section; otherwise i lands on the closing
            // quote, which the loop's ++i steps over.
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (c == u'#' || c == u'0') {
            if (!seenPlaceholder) {
                s.prefix = literal;
                literal.clear();
            }
            seenPlaceholder = true;
            s.empty = false;
            if (inFraction) {
                ++s.fractionMax;
                if (c == u'0')
                    s.fractionMin = s.fractionMax;
            } else if (c == u'0') {
                ++s.integerMin;
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c == u',' && !inFraction) {
            s.grouping = true;
        } else {
            literal += c;
        }
    }
    // Without placeholders the whole text is the prefix, which formatSection prints unchanged.
    if (seenPlaceholder)
        s.suffix = literal;
    else
        s.prefix = literal;
    return s;
}

// Splits at semicolons outside quotes and keeps the quotes in each part for compileSection. A
// trailing semicolon yields an empty last part: "0.0;-0.0;" gives three sections, the third empty.
QStringList splitSections(const QString& pattern) {
    QStringList parts;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// Trailing fraction zeros are dropped down to fractionMin, and a zero integer part disappears when
// no '0' asks for it. Example: "#.##" on 0.5 gets digits "0" and "50", keeps fraction "5", clears
// the integer, and prints ",5".
QString formatSection(const PictureSection& s, const Value& value, bool withSign) {
    if (s.empty)
        return s.prefix;
    const Digits d = digitsOf(value, s.fractionMax);
    QString fraction = d.fraction;
    while (fraction.size() > s.fractionMin && fraction.endsWith(u'0'))
        fraction.chop(1);
    QString integer = d.integer;
    if (integer == u"0" && s.integerMin == 0)
        integer.clear();
    if (integer.size() < s.integerMin)
        integer = integer.rightJustified(s.integerMin, u'0');
    QString out = s.prefix;
    // Only the first section prints a minus sign; the negative and zero sections supply their own
    // text around the magnitude.
    if (withSign && d.negative)
        out += u'-';
    out += s.grouping ? grouped(integer) : integer;
    if (!fraction.isEmpty())
        out += DecimalSeparator + fraction;
    out += s.suffix;
    return out;
}

// With three or more sections zero uses the third; with two or more a negative value uses the
// second, unless that section has neither placeholders nor text, in which case the first prints it
// with a minus. The negative section gets the magnitude, so "0.0;(0.0)" prints -2.5 as "(2,5)",
// and with "0.0;-0.0;" a zero prints as nothing.
QString formatPicture(const QList<PictureSection>& sections, const Value& value) {
    if (sections.isEmpty())
        return value.toString();
    const double v = value.toDouble();
    if (v == 0.0 && sections.size() >= 3)
        return formatSection(sections[2], value, false);
    const PictureSection& negative = sections.size() >= 2 ? sections[1] : sections[0];
    if (v < 0.0 && sections.size() >= 2 && !(negative.empty && negative.prefix.isEmpty()))
        return formatSection(negative, value, false);
    return formatSection(sections[0], value, true);
}

// Date-time picture tokens, longest first.
struct Token {
    const char16_t* text;
    int id;
};
enum TokenId { Yyyy, Yy, Mmmm, Mmm, Mm, M, Dddd, Ddd, Dd, D, Hh, H, Nn, N, Ss, S, Zzz };
// The first prefix match wins, so each longer token stands before its shorter forms, as "yyyy"
// before "yy".
constexpr Token Tokens[] = {
    {u"yyyy", Yyyy}, {u"yy", Yy},   {u"mmmm", Mmmm}, {u"mmm", Mmm}, {u"mm", Mm},  {u"m", M},
    {u"dddd", Dddd}, {u"ddd", Ddd}, {u"dd", Dd},     {u"d", D},     {u"hh", Hh},  {u"h", H},
    {u"nn", Nn},     {u"n", N},     {u"ss", Ss},     {u"s", S},     {u"zzz", Zzz}};

} // namespace

namespace {

// A date-time pattern cut into tokens once: literal runs and field tokens.
struct DateTimePart {
    int id = -1; // a TokenId, or -1 for literal text
    QString literal;
};

// Tokens match case-insensitively at each position; a character that starts no token is literal,
// with '/' printed as '.', and adjacent literals merge into one part. Example: "dd/mm/yyyy hh:mm"
// gives Dd, ".", Mm, ".", Yyyy, " ", Hh, ":", Nn.
std::vector<DateTimePart> compileDateTime(const QString& pattern) {
    std::vector<DateTimePart> parts;
    const auto literal = [&](const QString& text) {
        if (!parts.empty() && parts.back().id < 0)
            parts.back().literal += text;
        else
            parts.push_back({-1, text});
    };
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            literal(pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1));
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        int id = -1;
        qsizetype length = 0;
        const QStringView rest = QStringView(pattern).mid(i);
        for (const Token& t : Tokens) {
            const QStringView token(t.text);
            if (rest.startsWith(token, Qt::CaseInsensitive)) {
                id = t.id;
                length = token.size();
                break;
            }
        }
        if (id < 0) {
            literal(c == u'/' ? QString(u'.') : QString(c));
            ++i;
            continue;
        }
        // "mm" right after an hour means minutes, as "hh:mm:ss" is read everywhere.
        if (lastWasHour && (id == Mm || id == M))
            id = id == Mm ? Nn : N;
        // The hour flag survives literals and minute tokens, so in "hh:mm:ss" both mm read as
        // minutes; any other token clears it, so in "hh dd.mm" the mm stays a month.
        if (id == Hh || id == H)
            lastWasHour = true;
        else if (id != Nn && id != N)
            lastWasHour = false;
        parts.push_back({id, {}});
        i += length;
    }
    return parts;
}

QString two(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

// Month and day names come from a Turkish locale; QDate::dayOfWeek counts Monday as 1, the
// numbering QLocale::dayName takes.
QString formatDateTime(const std::vector<DateTimePart>& parts, const Value& value) {
    const QDateTime dt = value.toDateTime();
    const QDate date = dt.date();
    const QTime time = dt.time();
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QString out;
    for (const DateTimePart& p : parts) {
        switch (p.id) {
        case -1:
            out += p.literal;
            break;
        case Yyyy:
            out += QString::number(date.year()).rightJustified(4, u'0');
            break;
        case Yy:
            out += two(date.year() % 100);
            break;
        case Mmmm:
            out += turkish.monthName(date.month(), QLocale::LongFormat);
            break;
        case Mmm:
            out += turkish.monthName(date.month(), QLocale::ShortFormat);
            break;
        case Mm:
            out += two(date.month());
            break;
        case M:
            out += QString::number(date.month());
            break;
        case Dddd:
            out += turkish.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case Ddd:
            out += turkish.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case Dd:
            out += two(date.day());
            break;
        case D:
            out += QString::number(date.day());
            break;
        case Hh:
            out += two(time.hour());
            break;
        case H:
            out += QString::number(time.hour());
            break;
        case Nn:
            out += two(time.minute());
            break;
        case N:
            out += QString::number(time.minute());
            break;
        case Ss:
            out += two(time.second());
            break;
        case S:
            out += QString::number(time.second());
            break;
        case Zzz:
            out += QString::number(time.msec()).rightJustified(3, u'0');
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

struct DisplayFormat::DatePattern {
    std::vector<DateTimePart> parts;
};

// Only non-empty number or date-time patterns are compiled; otherwise m_number and m_date stay
// null and apply falls back to plain text. The compiled form is held through a shared_ptr to
// const, so copies of a format share it.
DisplayFormat::DisplayFormat(Kind kind, const QString& pattern)
    : m_kind(kind)
    , m_pattern(pattern) {
    if (kind == Kind::Number && !pattern.isEmpty()) {
        auto np = std::make_shared<NumberPattern>();
        np->printf = pattern.startsWith(u'%');
        if (!np->printf) {
            for (const QString& part : splitSections(pattern))
                np->sections << compileSection(part);
        }
        m_number = std::move(np);
    } else if (kind == Kind::DateTime && !pattern.isEmpty()) {
        auto dp = std::make_shared<DatePattern>();
        dp->parts = compileDateTime(pattern);
        m_date = std::move(dp);
    }
}

// A leading % or any '#' or '0' makes the pattern numeric; anything else, such as "dd.mm.yyyy", is
// taken as date-time.
DisplayFormat DisplayFormat::guess(const QString& pattern) {
    if (pattern.isEmpty())
        return {};
    if (pattern.startsWith(u'%') || pattern.contains(u'#') || pattern.contains(u'0'))
        return DisplayFormat(Kind::Number, pattern);
    return DisplayFormat(Kind::DateTime, pattern);
}

// Gives -1 when no number pattern is compiled. For a printf spec the digits after the first '.'
// count; without a point, a spec ending in 'd' gives 0 and any other gives 2, the default
// FormatNumberSpec uses for %n, %m and %f. For a picture it is the first section's fractionMax.
int DisplayFormat::decimals() const {
    if (m_kind != Kind::Number || !m_number)
        return -1;
    if (m_number->printf) {
        const qsizetype dot = m_pattern.indexOf(u'.');
        if (dot < 0)
            return m_pattern.endsWith(u'd') ? 0 : 2;
        int n = 0;
        for (qsizetype i = dot + 1; i < m_pattern.size() && m_pattern[i].isDigit(); ++i)
            n = n * 10 + m_pattern[i].digitValue();
        return n;
    }
    return m_number->sections.isEmpty() ? -1 : m_number->sections.front().fractionMax;
}

// Numbers under a date-time format, dates under a number format, and every value under Text get
// value.toString().
QString DisplayFormat::apply(const Value& value) const {
    switch (m_kind) {
    case Kind::Number:
        if (!value.isNumber() || !m_number)
            return value.toString();
        if (m_number->printf)
            return FormatNumberSpec(m_pattern, value);
        return formatPicture(m_number->sections, value);
    case Kind::DateTime:
        if (!value.isTemporal() || !m_date)
            return value.toString();
        return formatDateTime(m_date->parts, value);
    case Kind::Text:
        break;
    }
    return value.toString();
}

QString DisplayFormat::kindName(Kind kind) {
    switch (kind) {
    case Kind::Number:
        return QStringLiteral("number");
    case Kind::DateTime:
        return QStringLiteral("datetime");
    case Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

// Unknown and empty names give Text; "date" and "time" both map to DateTime, which kindName then
// reports as "datetime".
DisplayFormat::Kind DisplayFormat::kindFromName(const QString& name) {
    if (name.compare(u"number", Qt::CaseInsensitive) == 0)
        return Kind::Number;
    if (name.compare(u"datetime", Qt::CaseInsensitive) == 0 ||
        name.compare(u"date", Qt::CaseInsensitive) == 0 ||
        name.compare(u"time", Qt::CaseInsensitive) == 0)
        return Kind::DateTime;
    return Kind::Text;
}

// Compiles the picture on every call, unlike DisplayFormat, which keeps it compiled. An empty
// pattern gives one empty section and therefore empty text.
QString FormatFloat(const QString& pattern, const Value& value) {
    QList<PictureSection> sections;
    for (const QString& part : splitSections(pattern))
        sections << compileSection(part);
    return formatPicture(sections, value);
}

// Text before the first % and after the type letter is kept around the body. Example: "%10.2n" on
// 1234.5 reads width 10 and precision 2, builds "1.234,50" and pads it on the left to "
// 1.234,50"; "%.3d" on 7 gives "007".
QString FormatNumberSpec(const QString& spec, const Value& value) {
    // %[-][width][.precision]type
    qsizetype i = spec.indexOf(u'%');
    if (i < 0)
        return value.toString();
    const QString before = spec.left(i);
    ++i;
    bool leftAlign = false;
    if (i < spec.size() && spec[i] == u'-') {
        leftAlign = true;
        ++i;
    }
    int width = 0;
    while (i < spec.size() && spec[i].isDigit())
        width = width * 10 + spec[i++].digitValue();
    int precision = -1;
    if (i < spec.size() && spec[i] == u'.') {
        ++i;
        precision = 0;
        while (i < spec.size() && spec[i].isDigit())
            precision = precision * 10 + spec[i++].digitValue();
    }
    // The type letter is read case-insensitively; a spec that ends before it defaults to s, the
    // value's text.
    const QChar type = i < spec.size() ? spec[i].toLower() : u's';
    const QString after = i + 1 < spec.size() ? spec.mid(i + 1) : QString();
    QString body;
    if (type == u'd') {
        body = QString::number(value.toInt());
        if (precision > 0 && body.size() < precision)
            body = body.rightJustified(precision, u'0');
    } else if (type == u'n' || type == u'm' || type == u'f') {
        const int decimals = precision < 0 ? 2 : precision;
        const Digits d = digitsOf(value, decimals);
        body = d.negative ? QStringLiteral("-") : QString();
        body += type == u'f' ? d.integer : grouped(d.integer);
        if (!d.fraction.isEmpty())
            body += DecimalSeparator + d.fraction;
    } else if (type == u'g' || type == u'e') {
        // g and e use Qt's number formatting with precision 15 when none is given, then swap the
        // point for the Turkish comma.
        body = QString::number(value.toDouble(), type.toLatin1(), precision < 0 ? 15 : precision);
        body.replace(u'.', DecimalSeparator);
    } else {
        body = value.toString();
        // For text, a precision cuts the body to that many characters.
        if (precision >= 0)
            body.truncate(precision);
    }
    // Width pads with spaces, on the right when '-' was given; a body already longer than the
    // width is never cut.
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return before + body + after;
}

// Compiles the pattern on every call.
QString FormatDateTime(const QString& pattern, const Value& value) {
    return formatDateTime(compileDateTime(pattern), value);
}

} // namespace velor::report
