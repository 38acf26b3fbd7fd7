#pragma once

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QHash>
#include <QMetaObject>

#include <cstddef>
#include <utility>
#include <vector>

namespace velor::data {

// The record of each ID of one table, for look-ups per displayed cell without walking rows.
// Built on first use and rebuilt after the table changed: the table's change signals mark it
// stale, a hit whose record no longer holds that ID is checked again, and a miss rebuilds once
// when the table's record count moved. The first record in index order wins, as a locate would
// find; the filter is ignored.
class IdIndex final {
public:
    IdIndex(const velor::table::RecordTable& table, int idField);
    ~IdIndex();
    IdIndex(const IdIndex&) = delete;
    IdIndex& operator=(const IdIndex&) = delete;

    // NoRecord when no record holds the ID.
    velor::table::RecordId find(int id) const;
    void invalidate() { m_stale = true; }

private:
    void rebuild() const;

    const velor::table::RecordTable& m_table;
    int m_idField = 0;
    mutable QHash<int, velor::table::RecordId> m_records;
    mutable bool m_stale = true;
    mutable int m_countAtBuild = -1;
    std::vector<QMetaObject::Connection> m_connections;
};

// The running balances of one movement table: position i (from 1) holds the movement ID and
// the balance after it in date order; position 0 is left to the screens (a carried-over row).
// Exists from the first computation on; each computation replaces it.
class RunningBalances final {
public:
    bool exists() const { return m_exists; }
    // Sizes for rows + 1 positions, all zero.
    void reset(std::size_t rows);
    void set(std::size_t position, int id, velor::Amount balance);
    // The balance stored for the ID at its lowest position; 0 when it has none.
    velor::Amount balanceOf(int id) const;
    std::size_t size() const { return m_ids.size(); }
    int idAt(std::size_t position) const { return m_ids[position]; }
    velor::Amount balanceAt(std::size_t position) const { return m_balances[position]; }

private:
    std::vector<int> m_ids;
    std::vector<velor::Amount> m_balances;
    mutable QHash<int, std::size_t> m_positions;
    mutable bool m_stale = true;
    bool m_exists = false;
};

using AmountPair = std::pair<velor::Amount, velor::Amount>;

} // namespace velor::data
