/*
 * Tests a compiled filter over candidate records a slice at a time. The candidates are the listed
 * ids followed by the table's order from orderFrom on. m_next counts the candidates tested across
 * both parts, and the ids that match are appended to m_kept. remaining() passes the kept ids plus
 * the untested candidates to a narrower scan, and takeResult moves the kept ids out with the
 * content version read at construction.
 */
#include "platform/table/FilterScan.h"

#include <algorithm>
#include <utility>

namespace velor::table {

FilterScan::FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive)
    : FilterScan(table, expression, caseInsensitive, Candidates{{}, 0}) {}

FilterScan::FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive,
                       Candidates candidates)
    : m_table(&table)
    , m_expression(expression)
    , m_caseInsensitive(caseInsensitive)
    , m_version(table.contentVersion())
    , m_filter(compileFilter(table, expression, caseInsensitive))
    , m_candidates(std::move(candidates)) {}

std::span<const RecordId> FilterScan::orderTail() const {
    if (m_candidates.orderFrom == NoOrder)
        return {};
    // The table's order is read afresh each time: it holds as long as the scan is not stale,
    // and a million ids are not copied for a scan that may be dropped.
    const std::span<const RecordId> order = m_table->order();
    // The start is clamped so that an orderFrom past the order's end gives an empty tail rather
    // than an out-of-range subspan: with an order of 10 ids, an orderFrom of 12 gives no ids.
    return order.subspan(std::min(m_candidates.orderFrom, order.size()));
}

std::size_t FilterScan::candidateCount() const {
    return m_candidates.listed.size() + orderTail().size();
}

void FilterScan::testPart(std::span<const RecordId> part, std::size_t first, std::size_t& rows) {
    // The part covers candidates first to first + size - 1; an m_next outside that range means the
    // part is already finished or not yet reached.
    if (m_next < first || m_next - first >= part.size())
        return;
    const std::size_t from = m_next - first;
    // With 5 listed ids, m_next 3 and rows 10, this tests 2 ids and leaves rows at 8 for the order
    // tail in the same step.
    const std::size_t n = std::min(part.size() - from, rows);
    for (const RecordId id : part.subspan(from, n)) {
        if (m_filter->matches(id))
            m_kept.push_back(id);
    }
    m_next += n;
    rows -= n;
}

bool FilterScan::step(std::size_t rows) {
    testPart(m_candidates.listed, 0, rows);
    // The listed ids must be tested before the tail, because m_next counts them first; rows is
    // passed by reference so one step can cross from one part to the other.
    testPart(orderTail(), m_candidates.listed.size(), rows);
    return done();
}

FilterScan::Candidates FilterScan::remaining() const {
    Candidates out;
    const std::vector<RecordId>& listed = m_candidates.listed;
    out.listed.reserve(m_kept.size() + listed.size() - std::min(m_next, listed.size()));
    out.listed.assign(m_kept.begin(), m_kept.end());
    if (m_next < listed.size())
        out.listed.insert(out.listed.end(), listed.begin() + std::ptrdiff_t(m_next), listed.end());
    if (m_candidates.orderFrom != NoOrder)
        out.orderFrom =
            m_candidates.orderFrom + (m_next > listed.size() ? m_next - listed.size() : 0);
    return out;
}

FilterResult FilterScan::takeResult() {
    FilterResult out;
    out.filter = m_expression;
    out.caseInsensitive = m_caseInsensitive;
    out.rows = std::move(m_kept);
    out.contentVersion = m_version;
    // Leaves m_kept empty and usable after the move.
    m_kept.clear();
    return out;
}

} // namespace velor::table
