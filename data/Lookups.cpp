/*
 * Keeps two lazily built look-up caches over record data. IdIndex maps a record's integer ID field
 * to its RecordId. It is patched by the table's row-insert and row-change signals, and it is
 * rebuilt in full after a layout reset, or when find meets a dangling entry or a changed record
 * count. RunningBalances stores an ID and a balance per position, and builds its ID-to-position
 * map only on the first balanceOf after a reset or set.
 */
#include "data/Lookups.h"

namespace velor::data {

using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;

IdIndex::IdIndex(const RecordTable& table, int idField)
    : m_table(table)
    , m_idField(idField) {
    // Single-row changes keep the index current; anything wider rebuilds it on the next look-up.
    auto rowsIn = [this](int first, int last) {
        if (m_stale)
            return;
        for (int row = first; row <= last && row < m_table.rowCount(); ++row) {
            const RecordId rec = m_table.recordAt(row);
            const int id = m_table.integer(rec, m_idField);
            const auto it = m_records.constFind(id);
            // A valid existing entry for the ID is kept, so only missing, removed or re-numbered
            // entries are replaced.
            if (it == m_records.cend() || !m_table.contains(*it) ||
                m_table.integer(*it, m_idField) != id)
                m_records.insert(id, rec);
        }
        // Syncing the count here stops find's count check from forcing a rebuild after changes it
        // has already seen.
        m_countAtBuild = m_table.totalCount();
    };
    // The table is the context object, so these lambdas, which capture this, outlive the index
    // unless the destructor disconnects them.
    m_connections.push_back(QObject::connect(&table, &RecordTable::rowsInserted, &table, rowsIn));
    m_connections.push_back(QObject::connect(&table, &RecordTable::rowChanged, &table,
                                             [rowsIn](int row) { rowsIn(row, row); }));
    m_connections.push_back(
        QObject::connect(&table, &RecordTable::layoutReset, &table, [this] { m_stale = true; }));
}

IdIndex::~IdIndex() {
    for (const auto& c : m_connections)
        QObject::disconnect(c);
}

void IdIndex::rebuild() const {
    m_records.clear();
    const auto& records = m_table.allRecords();
    m_records.reserve(qsizetype(records.size()));
    // From the bottom up, so the first record of an ID in index order is the one kept.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        m_records.insert(m_table.integer(*it, m_idField), *it);
    m_stale = false;
    m_countAtBuild = m_table.totalCount();
}

RecordId IdIndex::find(int id) const {
    if (m_stale)
        rebuild();
    auto it = m_records.constFind(id);
    if (it != m_records.cend()) {
        if (m_table.contains(*it) && m_table.integer(*it, m_idField) == id)
            return *it;
        // The entry points at a removed record or one whose ID changed, so the whole map is
        // rebuilt once and queried again.
        rebuild();
        it = m_records.constFind(id);
        return it == m_records.cend() ? NoRecord : *it;
    }
    // A miss is trusted only if the table size is unchanged since the last build or patch.
    if (m_countAtBuild != m_table.totalCount()) {
        rebuild();
        it = m_records.constFind(id);
        return it == m_records.cend() ? NoRecord : *it;
    }
    return NoRecord;
}

void RunningBalances::reset(std::size_t rows) {
    // One extra slot: reset(3) gives positions 0 to 3, all with ID 0.
    m_ids.assign(rows + 1, 0);
    m_balances.assign(rows + 1, velor::Amount());
    m_stale = true;
    m_exists = true;
}

void RunningBalances::set(std::size_t position, int id, velor::Amount balance) {
    if (position >= m_ids.size()) {
        // For example, set(5, …) on four slots grows both vectors to six, and the new slots hold
        // ID 0 and a default balance.
        m_ids.resize(position + 1, 0);
        m_balances.resize(position + 1);
    }
    m_ids[position] = id;
    m_balances[position] = balance;
    m_stale = true;
    m_exists = true;
}

velor::Amount RunningBalances::balanceOf(int id) const {
    if (m_stale) {
        m_positions.clear();
        m_positions.reserve(qsizetype(m_ids.size()));
        // From the top down, so the lowest position of an ID is the one kept.
        for (std::size_t p = m_ids.size(); p-- > 0;)
            m_positions.insert(m_ids[p], p);
        m_stale = false;
    }
    const auto it = m_positions.constFind(id);
    return it == m_positions.cend() ? velor::Amount() : m_balances[*it];
}

} // namespace velor::data
