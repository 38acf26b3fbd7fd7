#pragma once

#include "core/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <variant>

namespace velor::report {

// One value as the report sees it: a data set field, an expression result or a literal.
// Amounts keep their exact 1/10000 units so that sums and zero tests never drift.
class Value {
public:
    enum class Type { Null, Bool, Int, Amount, Float, Text, Date, Time, DateTime };

    Value() = default;
    Value(bool b)
        : m_data(b) {}
    Value(int i)
        : m_data(std::int64_t(i)) {}
    Value(std::int64_t i)
        : m_data(i) {}
    Value(velor::Amount a)
        : m_data(a) {}
    Value(double d)
        : m_data(d) {}
    Value(const QString& s)
        : m_data(s) {}
    Value(const char16_t* s)
        : m_data(QString::fromUtf16(s)) {}
    Value(const char*) = delete; // would silently become a bool
    Value(const QDate& d)
        : m_data(d) {}
    Value(const QTime& t)
        : m_data(t) {}
    Value(const QDateTime& dt)
        : m_data(dt) {}

    // Bridges from the record tables and value maps (int, double, string, date, time...).
    static Value fromVariant(const QVariant& v);

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const {
        return type() == Type::Int || type() == Type::Amount || type() == Type::Float;
    }
    bool isTemporal() const {
        return type() == Type::Date || type() == Type::Time || type() == Type::DateTime;
    }

    bool toBool() const;
    double toDouble() const;
    std::int64_t toInt() const;
    // Rounded to 1/10000 (half to even) for Float values.
    velor::Amount toAmount() const;
    // Plain text form: numbers with "." decimals, dates "dd.MM.yyyy", times "HH:mm:ss".
    QString toString() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    // Exact where both sides are exact; text compares as text, numbers as numbers.
    int compare(const Value& other) const;
    bool operator==(const Value& other) const { return compare(other) == 0; }

private:
    std::variant<std::monostate, bool, std::int64_t, velor::Amount, double, QString, QDate, QTime,
                 QDateTime>
        m_data;
};

// Half to even at 1/10000, as every amount sum of the program rounds.
velor::Amount AmountFromDouble(double value);

} // namespace velor::report
