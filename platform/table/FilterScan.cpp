#include "platform/table/FilterScan.h"

#include <algorithm>
#include <utility>

namespace velor::table {

FilterScan::FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive)
    : m_table(&table)
    , m_expression(expression)
    , m_caseInsensitive(caseInsensitive)
    , m_version(table.contentVersion())
    , m_filter(compileFilter(table, expression, caseInsensitive))
    , m_everyRecord(true) {}

FilterScan::FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive,
                       std::vector<RecordId> candidates)
    : m_table(&table)
    , m_expression(expression)
    , m_caseInsensitive(caseInsensitive)
    , m_version(table.contentVersion())
    , m_filter(compileFilter(table, expression, caseInsensitive))
    , m_everyRecord(false)
    , m_candidates(std::move(candidates)) {}

std::span<const RecordId> FilterScan::candidates() const {
    // The table's own order, read afresh each time: it holds as long as the scan is not stale.
    return m_everyRecord ? m_table->order() : std::span<const RecordId>(m_candidates);
}

bool FilterScan::step(std::size_t rows) {
    const std::span<const RecordId> ids = candidates();
    const std::size_t end = ids.size() - m_next > rows ? m_next + rows : ids.size();
    for (; m_next < end; ++m_next) {
        if (m_filter->matches(ids[m_next]))
            m_kept.push_back(ids[m_next]);
    }
    return m_next == ids.size();
}

std::vector<RecordId> FilterScan::remaining() const {
    const std::span<const RecordId> ids = candidates();
    std::vector<RecordId> out;
    out.reserve(m_kept.size() + ids.size() - m_next);
    out.assign(m_kept.begin(), m_kept.end());
    out.insert(out.end(), ids.begin() + std::ptrdiff_t(m_next), ids.end());
    return out;
}

FilterResult FilterScan::takeResult() {
    FilterResult out;
    out.filter = m_expression;
    out.caseInsensitive = m_caseInsensitive;
    out.rows = std::move(m_kept);
    out.contentVersion = m_version;
    m_kept.clear();
    return out;
}

} // namespace velor::table
