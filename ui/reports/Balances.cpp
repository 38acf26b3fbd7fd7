/*
 * Turns a movement table into running month-end balances, then into one year's chart points.
 * Movements are summed per month key. Every month from the first to the last is then walked with a
 * running total, so a month without movements repeats the balance before it.
 */
#include "ui/reports/Balances.h"

#include "ui/lists/MovementRows.h"

#include "platform/table/RecordTable.h"

#include <QDate>

#include <map>

namespace velor::reports {

using velor::Amount;
using velor::table::RecordId;

MonthlyBalances ComputeMonthlyBalances(const velor::table::RecordTable& t, const ChartFields& f) {
    // Month key (year * 12 + month - 1) to the net amount of its movements.
    std::map<int, Amount> net;
    for (const RecordId rec : t.allRecords()) {
        if (t.integer(rec, f.id) <= 0)
            continue;
        if (velor::lists::TypeOf(t, rec, f.type) == u'Z' && !f.carryOverIsOpening)
            continue;
        const QDate day = t.date(rec, f.date);
        if (!day.isValid())
            continue;
        // March 2024 gives 2024 * 12 + 2 = 24290; key / 12 and key % 12 + 1 turn it back into 2024
        // and 3 below.
        net[day.year() * 12 + day.month() - 1] += t.amount(rec, f.plus) - t.amount(rec, f.minus);
    }
    MonthlyBalances out;
    if (net.empty())
        return out;
    const int first = net.begin()->first;
    const int last = net.rbegin()->first;
    for (int year = first / 12; year <= last / 12; ++year)
        out.years.append(year);
    Amount running;
    for (int key = first; key <= last; ++key) {
        if (const auto it = net.find(key); it != net.end())
            running += it->second;
        out.months.append({key / 12, key % 12 + 1, running});
    }
    return out;
}

// Months before the first movement or after the last stay empty; minimum and maximum start as
// default Amounts and only widen.
YearPoints PointsOfYear(const MonthlyBalances& balances, int year) {
    YearPoints p;
    for (const MonthBalance& m : balances.months) {
        if (m.year != year)
            continue;
        p.points[std::size_t(m.month - 1)] = m.balance;
        p.maximum = std::max(p.maximum, m.balance);
        p.minimum = std::min(p.minimum, m.balance);
    }
    return p;
}

} // namespace velor::reports
