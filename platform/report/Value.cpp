/*
 * Defines the report's dynamic value: a variant of null, bool, 64-bit integer, Amount, double,
 * text, date, time and date-time, with lenient conversions between them. fromVariant brings Qt
 * values in. Each to* method returns a default for kinds it cannot convert instead of failing.
 * compare picks a numeric, temporal or textual ordering depending on both kinds. AmountFromDouble
 * turns a double into fixed-point units and is shared by toAmount.
 */
#include "platform/report/Value.h"

#include <cmath>
#include <limits>

namespace velor::report {

velor::Amount AmountFromDouble(double value) {
    // NaN and infinities give a default-constructed Amount.
    if (!std::isfinite(value))
        return {};
    const double scaled = value * double(velor::Amount::Scale);
    // Values at or beyond half the int64 range are clamped to that bound with the sign kept;
    // smaller values round to the nearest unit under the current rounding mode.
    constexpr double limit = double(std::numeric_limits<std::int64_t>::max() / 2);
    if (std::fabs(scaled) >= limit)
        return velor::Amount::fromUnits(scaled < 0 ? -std::int64_t(limit) : std::int64_t(limit));
    return velor::Amount::fromUnits(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

Value Value::fromVariant(const QVariant& v) {
    // Both an invalid and a null variant become Null.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Every integer kind goes through toLongLong into the 64-bit integer kind.
        return Value(std::int64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QTime:
        return Value(v.toTime());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    default:
        break;
    }
    // Amount is a user type whose id is not among the cases above, so it is tested after the
    // switch; every other type becomes its text.
    if (v.metaType() == QMetaType::fromType<velor::Amount>())
        return Value(v.value<velor::Amount>());
    return Value(v.toString());
}

bool Value::toBool() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(m_data);
    case Type::Text: {
        const QString& s = std::get<QString>(m_data);
        // Only "", "0" and "false" in any case are false, so "0.0" and "no" are true.
        return !s.isEmpty() && s.compare(u"false", Qt::CaseInsensitive) != 0 && s != u"0";
    }
    case Type::Int:
    case Type::Amount:
    case Type::Float:
        return toDouble() != 0.0;
    default:
        // Dates and times count as true.
        return true;
    }
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::Int:
        return double(std::get<std::int64_t>(m_data));
    case Type::Amount:
        return std::get<velor::Amount>(m_data).toDouble();
    case Type::Float:
        return std::get<double>(m_data);
    case Type::Text: {
        QString s = std::get<QString>(m_data).trimmed();
        // Accepts a decimal comma: " 1,5 " gives 1.5; text that still does not parse, such as
        // "1.234,5", gives 0.
        s.replace(u',', u'.');
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

std::int64_t Value::toInt() const {
    switch (type()) {
    case Type::Int:
        return std::get<std::int64_t>(m_data);
    case Type::Amount:
        // Integer division truncates toward zero, dropping the fraction.
        return std::get<velor::Amount>(m_data).units() / velor::Amount::Scale;
    default:
        // The cast truncates too: -2.7 gives -2.
        return static_cast<std::int64_t>(toDouble());
    }
}

velor::Amount Value::toAmount() const {
    switch (type()) {
    case Type::Int:
        return velor::Amount::fromUnits(std::get<std::int64_t>(m_data) * velor::Amount::Scale);
    case Type::Amount:
        return std::get<velor::Amount>(m_data);
    default:
        return AmountFromDouble(toDouble());
    }
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Bool:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QString::number(std::get<std::int64_t>(m_data));
    case Type::Amount: {
        const std::int64_t u = std::get<velor::Amount>(m_data).units();
        // The magnitude is taken as -(u + 1) + 1 in unsigned arithmetic so the most negative value
        // does not overflow.
        const std::uint64_t a = u < 0 ? std::uint64_t(-(u + 1)) + 1 : std::uint64_t(u);
        QString s = QString::number(a / velor::Amount::Scale);
        std::uint64_t frac = a % velor::Amount::Scale;
        if (frac != 0) {
            // The fraction is padded to at least four digits before trailing zeros go: 50 units
            // become "0050" and then "005".
            QString f = QString::number(frac).rightJustified(4, u'0');
            while (f.endsWith(u'0'))
                f.chop(1);
            s += u'.' + f;
        }
        return u < 0 ? u'-' + s : s;
    }
    case Type::Float:
        // Fifteen significant digits, without trailing zeros.
        return QString::number(std::get<double>(m_data), 'g', 15);
    case Type::Text:
        return std::get<QString>(m_data);
    case Type::Date:
        return std::get<QDate>(m_data).toString(u"dd.MM.yyyy");
    case Type::Time:
        return std::get<QTime>(m_data).toString(u"HH:mm:ss");
    case Type::DateTime:
        return std::get<QDateTime>(m_data).toString(u"dd.MM.yyyy HH:mm:ss");
    }
    return {};
}

QDate Value::toDate() const {
    switch (type()) {
    case Type::Date:
        return std::get<QDate>(m_data);
    case Type::DateTime:
        return std::get<QDateTime>(m_data).date();
    case Type::Text:
        // Text is parsed only in the dd.MM.yyyy form; anything else gives an invalid date.
        return QDate::fromString(std::get<QString>(m_data), u"dd.MM.yyyy");
    default:
        return {};
    }
}

QTime Value::toTime() const {
    switch (type()) {
    case Type::Time:
        return std::get<QTime>(m_data);
    case Type::DateTime:
        return std::get<QDateTime>(m_data).time();
    case Type::Text:
        return QTime::fromString(std::get<QString>(m_data), u"HH:mm:ss");
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const {
    switch (type()) {
    case Type::DateTime:
        return std::get<QDateTime>(m_data);
    case Type::Date:
        return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    case Type::Time:
        // A time alone is put on one fixed day so that times order among themselves.
        return QDateTime(QDate(1899, 12, 30), std::get<QTime>(m_data));
    default:
        // Text is not parsed here and gives an invalid date-time.
        return {};
    }
}

namespace {

template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Kinds whose value converts to Amount without going through a double.
bool isExact(Value::Type t) {
    return t == Value::Type::Int || t == Value::Type::Amount || t == Value::Type::Bool ||
           t == Value::Type::Null;
}

} // namespace

int Value::compare(const Value& other) const {
    const Type a = type();
    const Type b = other.type();
    // Two empty values are equal; an empty value against text compares as "".
    if (a == Type::Null && b == Type::Null)
        return 0;
    const bool aText = a == Type::Text || a == Type::Null;
    const bool bText = b == Type::Text || b == Type::Null;
    // An empty field compared with a number counts as 0, with a text as "".
    if ((isNumber() || a == Type::Bool || a == Type::Null) &&
        (other.isNumber() || b == Type::Bool || b == Type::Null)) {
        // Exact kinds compare as Amounts, so large integers are not rounded through double; any
        // double on either side makes the comparison floating-point.
        if (isExact(a) && isExact(b))
            return threeWay(toAmount(), other.toAmount());
        return threeWay(toDouble(), other.toDouble());
    }
    // Dates, times and date-times all compare as date-times, so a date sorts as midnight of its
    // day.
    if (isTemporal() && other.isTemporal())
        return threeWay(toDateTime(), other.toDateTime());
    if (aText && bText)
        return threeWay(toString(), other.toString());
    // A number against parseable text compares numerically: 10 against "9,5" gives 1. Other text
    // falls through to comparing by toString.
    if ((isNumber() && b == Type::Text) || (a == Type::Text && other.isNumber())) {
        const QString t = (a == Type::Text ? toString() : other.toString()).trimmed();
        bool ok = false;
        QString n = t;
        n.replace(u',', u'.');
        n.toDouble(&ok);
        if (ok)
            return threeWay(toDouble(), other.toDouble());
    }
    // Every remaining pairing, such as a date against text, compares the string forms.
    return threeWay(toString(), other.toString());
}

} // namespace velor::report
