#pragma once

#include "platform/table/FilterExpression.h"
#include "platform/table/RecordTable.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace velor::table {

// One filter tested over a table's records a slice at a time, so that the caller can return to
// the event loop between slices and drop a scan whose result is no longer wanted. The table is
// left as it is: the finished result is applied with RecordTable::restoreFilter. A change of the
// table's records, values or order makes the scan stale: its compiled filter reads the columns
// directly, so a stale scan tests nothing more.
class FilterScan {
public:
    static constexpr std::size_t NoOrder = ~std::size_t(0);

    // The records to test, in order: those listed, then the table's own order (index order,
    // the filter ignored) from orderFrom on, unless it is NoOrder.
    struct Candidates {
        std::vector<RecordId> listed;
        std::size_t orderFrom = NoOrder;
    };

    // Tests every record, in index order.
    FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive);
    // Tests only the candidates: e.g. the rows a filter kept that this one can only narrow.
    FilterScan(const RecordTable& table, const QString& expression, bool caseInsensitive,
               Candidates candidates);

    const QString& expression() const { return m_expression; }
    bool stale() const { return m_table->contentVersion() != m_version; }
    bool done() const { return m_next == candidateCount(); }
    std::size_t tested() const { return m_next; }
    std::size_t candidateCount() const;

    // Tests up to `rows` more candidates; true once all are tested. Not for a stale scan.
    bool step(std::size_t rows);
    // What a narrower filter still has to test: the rows passed so far, then the untested ones.
    Candidates remaining() const;
    // The rows kept, as RecordTable::filterResult would give them; once done.
    FilterResult takeResult();

private:
    std::span<const RecordId> orderTail() const;
    // Tests the untested candidates of one part, which starts at candidate `first`.
    void testPart(std::span<const RecordId> part, std::size_t first, std::size_t& rows);

    const RecordTable* m_table;
    QString m_expression;
    bool m_caseInsensitive;
    std::uint64_t m_version;
    std::unique_ptr<CompiledFilter> m_filter;
    Candidates m_candidates;
    std::size_t m_next = 0;
    std::vector<RecordId> m_kept;
};

} // namespace velor::table
