#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velor {

// A money amount in exact units of 1/10000, as the service sends and stores them.
// Sums over many rows stay exact; floating point appears only at the display edge.
class Amount {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Amount() = default;
    static constexpr Amount fromUnits(std::int64_t units) {
        Amount a;
        a.m_units = units;
        return a;
    }
    // Rounds half to even to the nearest unit, on the shortest decimal text of the value, so
    // that 1.00015 (stored as 1.000149999…) becomes 1.0002 as a user reading it expects.
    // NaN gives zero; values beyond the range saturate.
    static Amount fromDouble(double value);
    // Plain decimal text: optional sign, digits with at most one "." or "," and an optional
    // exponent; no blanks, no grouping. Rounds half to even beyond the fourth decimal.
    // Empty when the text is not such a number or does not fit.
    static std::optional<Amount> parse(std::string_view text);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    constexpr bool isZero() const { return m_units == 0; }

    constexpr Amount operator+(Amount o) const { return fromUnits(m_units + o.m_units); }
    constexpr Amount operator-(Amount o) const { return fromUnits(m_units - o.m_units); }
    constexpr Amount operator-() const { return fromUnits(-m_units); }
    constexpr Amount& operator+=(Amount o) {
        m_units += o.m_units;
        return *this;
    }
    constexpr Amount& operator-=(Amount o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Amount&) const = default;

    // Price × quantity, where the quantity also has four decimals; half to even on the unit.
    Amount multiplied(Amount factor) const;
    constexpr Amount multiplied(std::int64_t factor) const { return fromUnits(m_units * factor); }
    // Half to even at the given number of decimals (0 to 4).
    Amount rounded(int decimals) const;

    // "#,##0.00" as shown on screen: "." groups thousands, "," separates the decimals
    // ("1.234,50", "-0,75"). Rounds half away from zero like the usual display format, and
    // never shows a minus sign before a value that reads as zero.
    QString toDisplay(int decimals = 2) const;

private:
    std::int64_t m_units = 0;
};

} // namespace velor
