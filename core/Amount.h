#pragma once

#include <compare>
#include <cstdint>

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
    // Rounds half to even to the nearest unit.
    static Amount fromDouble(double value);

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

private:
    std::int64_t m_units = 0;
};

} // namespace velor
