#pragma once

#include "core/Amount.h"

#include <QList>

#include <array>
#include <optional>

namespace velor::table {
class RecordTable;
}

namespace velor::reports {

// The fields of a movement table the chart reads.
struct ChartFields {
    int id, date, type, plus, minus;
    // Whether the carry-over row stands for movements the table does not hold (the cash and
    // bank views load a window of movements) or repeats movements it holds (the account view
    // loads them all): only in the first case does it belong to the balance.
    bool carryOverIsOpening;
};

// The balance at the end of each month from the month of the first movement to the month of
// the last, counted from the first movement.
struct MonthBalance {
    int year = 0;
    int month = 0; // 1-12
    velor::Amount balance;
    bool operator==(const MonthBalance&) const = default;
};

struct MonthlyBalances {
    QList<int> years; // every year from the first movement's to the last's
    QList<MonthBalance> months;
    bool isEmpty() const { return months.isEmpty(); }
};

// Over every movement of the table whatever its filter, which it leaves as it was.
MonthlyBalances ComputeMonthlyBalances(const velor::table::RecordTable& table,
                                       const ChartFields& fields);

// The twelve points of one year: empty for a month outside the movements; and the value range
// of the axis, which always includes 0.
struct YearPoints {
    std::array<std::optional<velor::Amount>, 12> points;
    velor::Amount minimum;
    velor::Amount maximum;
};
YearPoints PointsOfYear(const MonthlyBalances& balances, int year);

} // namespace velor::reports
