/*
 * Orders and filters a RecordTable's records. sortAll rebuilds m_order from the alive records by
 * m_index. With no index it uses id order. A single stored text field first tries the ranks kept
 * from an earlier sort. Otherwise each record gets a 24-byte image, sorted by radix or std::sort,
 * with compareField settling whatever the images leave equal. filterAll then derives m_view from
 * m_order through the compiled filter. The public setters wrap each change in beginReset/endReset
 * and move the cursor afterwards. Calculated fields are compared through m_calcSortCache, which
 * must be filled before any comparison reads it.
 */
#include "platform/table/RecordTable.h"

#include "core/CommonUtils.h"
#include "platform/table/FilterExpression.h"
#include "platform/table/TableDetail.h"

namespace velor::table {

using namespace detail;

namespace {

// Three 64-bit words compared in order as one 24-byte big-endian key, plus the record they stand
// for.
struct SortItem {
    std::uint64_t k[3];
    RecordId id;
};

// Byte number depth (0 to 23) of the image, most significant first: depth 9 is the second-highest
// byte of k[1] (shift 48).
inline unsigned imageByte(const SortItem& it, int depth) {
    return unsigned(it.k[depth >> 3] >> (56 - 8 * (depth & 7))) & 0xFF;
}

// In-place most-significant-byte radix sort on the items' 24-byte images, with a comparison
// sort for small groups and for what the images leave equal.
template <class Less> void radixSort(SortItem* a, std::size_t n, int depth, const Less& less) {
    for (;;) {
        // Depth 24 means every image byte has been used, so only the comparison sort can separate
        // what remains. Groups of 48 or fewer are compared directly.
        if (n <= 48 || depth == 24) {
            std::sort(a, a + n, less);
            return;
        }
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++count[imageByte(a[i], depth)];
        // Every item falls in one bucket, so the pass would move nothing.
        if (count[imageByte(a[0], depth)] == n) {
            ++depth; // one shared byte: look at the next without moving anything
            continue;
        }
        std::size_t next[256];
        std::size_t end[256];
        std::size_t at = 0;
        // Prefix sums give bucket b the range [next[b], end[b]).
        for (int b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            end[b] = at;
        }
        // Each item goes straight to its bucket, displacing one that goes on to its own.
        for (int b = 0; b < 256; ++b) {
            // Each swap drops the carried item into the next free place of its own bucket and
            // picks up the one that was there, until an item for bucket b comes back.
            while (next[b] < end[b]) {
                SortItem item = a[next[b]];
                unsigned d = imageByte(item, depth);
                while (d != unsigned(b)) {
                    std::swap(item, a[next[d]++]);
                    d = imageByte(item, depth);
                }
                a[next[b]++] = item;
            }
        }
        std::size_t begin = 0;
        for (int b = 0; b < 256; ++b) {
            // Buckets of one item are already final; larger ones are ordered on the next byte.
            if (count[b] > 1)
                radixSort(a + begin, count[b], depth + 1, less);
            begin += count[b];
        }
        // Only the shared-byte case above goes round the loop again.
        return;
    }
}

} // namespace

// ---------------------------------------------------------------- RecordTable: order, filter

int RecordTable::compareField(int field, RecordId a, RecordId b) const {
    const FieldDef& def = m_fields[std::size_t(field)];
    // Calculated values come from the cache built by rebuildCalcSortCache, which must cover ids a
    // and b.
    if (def.calculated) {
        const auto& cache = m_calcSortCache[std::size_t(field)];
        const QVariant& va = cache[a];
        const QVariant& vb = cache[b];
        const bool na = !va.isValid() || va.isNull();
        const bool nb = !vb.isValid() || vb.isNull();
        // Null sorts before any value, and two nulls compare equal.
        if (na || nb)
            return threeWay(!na, !nb);
        switch (def.type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Amount:
            return threeWay(va.toDouble(), vb.toDouble());
        case FieldType::Date:
            return threeWay(va.toDate(), vb.toDate());
        case FieldType::Time:
            return threeWay(va.toTime(), vb.toTime());
        case FieldType::DateTime:
            return threeWay(va.toDateTime(), vb.toDateTime());
        default:
            // Other calculated types compare by the folded keys of their text.
            return compareBytes(keyOf(va.toString()), keyOf(vb.toString()));
        }
    }
    const detail::Column& col = storedColumn(field);
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return threeWay(col.i32[a], col.i32[b]);
    case FieldType::Amount:
    case FieldType::DateTime:
        return threeWay(col.i64[a], col.i64[b]);
    case FieldType::Float: {
        const double x = col.f64[a];
        const double y = col.f64[b];
        // NaN sorts first, matching floatKey's image of 0.
        if (std::isnan(x) || std::isnan(y))
            return threeWay(!std::isnan(x), !std::isnan(y));
        return threeWay(x, y);
    }
    case FieldType::Text:
    case FieldType::Memo:
        // Compares the folded keys, not the stored text, so col.keys must have been built
        // (ensureKeys).
        return compareBytes(col.keys->view(a), col.keys->view(b));
    case FieldType::Blob: {
        const QByteArray& x = col.blob[a];
        const QByteArray& y = col.blob[b];
        return compareBytes({x.constData(), std::size_t(x.size())},
                            {y.constData(), std::size_t(y.size())});
    }
    }
    return 0;
}

int RecordTable::compareRecords(RecordId a, RecordId b) const {
    // Each field's result is negated when descending. The final id comparison makes the order
    // total, so equal records keep id order.
    for (const IndexField& f : m_index) {
        const int c = compareField(f.field, a, b);
        if (c)
            return f.descending ? -c : c;
    }
    return threeWay(a, b);
}

// Gives the first 16 bytes of a field's order-preserving image. Calculated and Blob fields give
// zeros, which leaves every comparison to compareField.
std::pair<std::uint64_t, std::uint64_t> RecordTable::sortPrefix(const IndexField& f,
                                                                RecordId id) const {
    const FieldDef& def = m_fields[std::size_t(f.field)];
    if (def.calculated)
        return {0, 0};
    const detail::Column& col = storedColumn(f.field);
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        // The 32-bit image goes in the high half; sortAll may put a second field in the low half.
        k1 = std::uint64_t(key32(col.i32[id])) << 32;
        break;
    case FieldType::Amount:
    case FieldType::DateTime:
        // Flipping the sign bit turns signed order into unsigned order: -1 becomes 0x7FFF…FF and 0
        // becomes 0x8000…00.
        k1 = std::uint64_t(col.i64[id]) ^ 0x8000000000000000ull;
        break;
    case FieldType::Float:
        k1 = floatKey(col.f64[id]);
        break;
    case FieldType::Text:
    case FieldType::Memo: {
        const std::string_view key = col.keys->view(id);
        k1 = keyWord(key, 0);
        k2 = keyWord(key, 8);
        break;
    }
    case FieldType::Blob:
        return {0, 0};
    }
    // Inverting every bit makes ascending comparison of the images yield descending order.
    if (f.descending)
        return {~k1, ~k2};
    return {k1, k2};
}

void RecordTable::sortAll() {
    // A FilterResult saved before this sort no longer matches, so showsFilterResult and
    // restoreFilter reject it.
    ++m_contentVersion;
    m_order.clear();
    // m_alive is indexed by record id; dead ids are skipped throughout.
    m_order.reserve(m_alive.size());
    if (m_index.empty()) {
        for (RecordId id = 0; id < m_alive.size(); ++id) {
            if (m_alive[id])
                m_order.push_back(id);
        }
        return;
    }
    // Text keys must exist before the images or the comparisons read col.keys.
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated &&
            isTextType(m_fields[std::size_t(f.field)].type))
            ensureKeys(f.field);
    }
    rebuildCalcSortCache();
    const FieldDef& onlyDef = m_fields[std::size_t(m_index.front().field)];
    const bool oneText = m_index.size() == 1 && !onlyDef.calculated && isTextType(onlyDef.type);
    // Stale ranks make sortByRanks return false, and the image path below runs instead.
    if (oneText && sortByRanks(m_index.front()))
        return;

    // Each record gets a 24-byte image of the leading field(s): the start of a text key, or
    // one or two 32-bit fields. Images decide nearly every comparison without touching the
    // columns; the rest of a text key, and the fields after the image, settle the remainder.
    auto isPlain32 = [this](const IndexField& f) {
        const FieldDef& d = m_fields[std::size_t(f.field)];
        return !d.calculated && isInt32Type(d.type);
    };
    const IndexField lead = m_index.front();
    const FieldDef& leadDef = m_fields[std::size_t(lead.field)];
    const bool leadText = !leadDef.calculated && isTextType(leadDef.type);
    const bool leadExact =
        !leadDef.calculated && (isInt32Type(leadDef.type) || isInt64Type(leadDef.type));
    // The second field fits in the low 32 bits of k[0] only when both it and the lead are plain
    // stored 32-bit fields.
    const detail::Column* second = m_index.size() > 1 && isPlain32(lead) && isPlain32(m_index[1])
                                       ? &storedColumn(m_index[1].field)
                                       : nullptr;
    // This is how many leading index fields the comparator need not look at again. Integer then
    // Date gives 2, Amount alone gives 1, and Text gives 1 because the full key is compared below.
    // Float and calculated leads give 0, so compareField checks them again when the images tie.
    const std::size_t settled = second ? 2 : (leadExact || leadText ? 1 : 0);
    const TextStore* leadKeys = leadText ? storedColumn(lead.field).keys.get() : nullptr;

    std::vector<SortItem> items;
    items.reserve(m_alive.size());
    for (RecordId id = 0; id < m_alive.size(); ++id) {
        if (!m_alive[id])
            continue;
        // Zero-initialised, so k[2] stays 0 for leads that are not text.
        SortItem it{};
        it.id = id;
        const auto [k1, k2] = sortPrefix(lead, id);
        it.k[0] = k1;
        it.k[1] = k2;
        if (second) {
            std::uint32_t lo = key32(second->i32[id]);
            if (m_index[1].descending)
                lo = ~lo;
            it.k[0] = (k1 & 0xFFFFFFFF00000000ull) | lo;
        }
        if (leadText) {
            const std::string_view key = leadKeys->view(id);
            // Key bytes 16 to 23 complete the 24-byte image of a text lead.
            it.k[2] = lead.descending ? ~keyWord(key, 16) : keyWord(key, 16);
        }
        items.push_back(it);
    }

    // Orders by image words, then the lead's full key or compareField, then the unsettled index
    // fields, then id.
    auto less = [&](const SortItem& a, const SortItem& b) {
        for (int i = 0; i < 3; ++i) {
            if (a.k[i] != b.k[i])
                return a.k[i] < b.k[i];
        }
        int c = 0;
        if (leadText) {
            // The first 24 bytes are equal, or the keys end inside them.
            c = compareBytes(leadKeys->view(a.id), leadKeys->view(b.id));
        } else if (settled == 0) {
            c = compareField(lead.field, a.id, b.id);
        }
        if (c)
            return lead.descending ? c > 0 : c < 0;
        for (std::size_t i = settled; i < m_index.size(); ++i) {
            c = compareField(m_index[i].field, a.id, b.id);
            if (c)
                return m_index[i].descending ? c > 0 : c < 0;
        }
        return a.id < b.id;
    };
    if (leadText) {
        // Texts share long beginnings ("AHMET YILMAZ ..."): sorting on the image bytes first
        // leaves only small groups for comparisons.
        radixSort(items.data(), items.size(), 0, less);
    } else {
        std::sort(items.begin(), items.end(), less);
    }
    for (const SortItem& it : items)
        m_order.push_back(it.id);
    // Ranks are kept so the next sort on this one text field can skip comparisons.
    if (oneText)
        keepRanks(m_index.front());
}

// Gives each record the dense rank of its folded key in m_order. Keys a, a, b in ascending order
// get ranks 0, 0, 1. Ids not in m_order keep rank 0. rankedAt ties the ranks to the column's write
// count, and rankedFor ties them to this table.
void RecordTable::keepRanks(const IndexField& f) {
    detail::Column& col = storedColumn(f.field);
    const TextStore& keys = *col.keys;
    col.rank.assign(m_alive.size(), 0);
    // Ranks count up in ascending key order, whichever way this sort went.
    std::uint32_t rank = 0;
    std::string_view previous;
    const std::size_t n = m_order.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RecordId id = m_order[f.descending ? n - 1 - i : i];
        const std::string_view key = keys.view(id);
        if (i > 0 && key != previous)
            ++rank;
        col.rank[id] = rank;
        previous = key;
    }
    // Any later storeText raises col.writes and so invalidates these ranks.
    col.rankedAt = col.writes;
    col.rankedFor = this;
}

bool RecordTable::sortByRanks(const IndexField& f) {
    const detail::Column& col = storedColumn(f.field);
    // Ranks are reused only if this table made them, the column has not been written since, and
    // the record count is unchanged.
    if (col.rankedFor != this || col.rankedAt != col.writes || col.rank.size() != m_alive.size())
        return false;
    // One counting pass: records of one rank keep their id order, as ties do in any sort.
    std::vector<std::uint32_t> start(m_alive.size() + 1, 0);
    for (RecordId id = 0; id < m_alive.size(); ++id) {
        if (m_alive[id])
            ++start[col.rank[id] + 1];
    }
    const std::size_t ranks = start.size() - 1;
    if (f.descending) {
        // Highest rank first: each rank starts after the counts of the ranks above it.
        std::uint32_t at = 0;
        // Example: rank 0 has 2 records and rank 1 has 3. Then start[2] = 0 and start[1] = 3, so
        // rank r begins at start[r + 1].
        for (std::size_t r = ranks; r-- > 0;) {
            const std::uint32_t count = start[r + 1];
            start[r + 1] = at;
            at += count;
        }
    } else {
        // Ascending example with the same counts: start[0] = 0 and start[1] = 2, so rank r begins
        // at start[r].
        for (std::size_t r = 1; r <= ranks; ++r)
            start[r] += start[r - 1];
    }
    // Sized to the number of alive records.
    std::vector<RecordId> placed(
        std::size_t(std::count(m_alive.begin(), m_alive.end(), std::uint8_t(1))));
    for (RecordId id = 0; id < m_alive.size(); ++id) {
        if (m_alive[id])
            placed[start[col.rank[id] + (f.descending ? 1 : 0)]++] = id;
    }
    m_order.assign(placed);
    return true;
}

// Every cache is emptied, then only calculated index fields are filled, indexed by id. Dead ids
// stay invalid and so compare as null.
void RecordTable::rebuildCalcSortCache() {
    for (std::size_t f = 0; f < m_calcSortCache.size(); ++f)
        m_calcSortCache[f].clear();
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated)
            continue;
        auto& cache = m_calcSortCache[std::size_t(f.field)];
        cache.assign(m_alive.size(), QVariant());
        for (RecordId id = 0; id < m_alive.size(); ++id) {
            if (m_alive[id])
                cache[id] = calcValue(id, f.field);
        }
    }
}

// Refreshes one record, growing a cache when the id is past its end.
void RecordTable::updateCalcSortCache(RecordId id) {
    for (const IndexField& f : m_index) {
        if (!m_fields[std::size_t(f.field)].calculated)
            continue;
        auto& cache = m_calcSortCache[std::size_t(f.field)];
        if (cache.size() <= id)
            cache.resize(std::size_t(id) + 1);
        cache[id] = calcValue(id, f.field);
    }
}

void RecordTable::filterAll() {
    m_view.clear();
    // With no filter in force, m_view is left empty and passesFilter accepts every record.
    if (!(m_filtered && m_filter)) {
        m_view.release();
        return;
    }
    // Walking m_order keeps the view in sort order.
    for (const RecordId id : m_order) {
        if (m_filter->matches(id))
            m_view.push_back(id);
    }
}

bool RecordTable::passesFilter(RecordId id) const {
    return !(m_filtered && m_filter) || m_filter->matches(id);
}

// Parts are separated by ',' or ';'. Each is a field name with optional ASC or DESC
// (case-insensitive), and the last such word wins: "Name DESC; Code" gives Name descending, then
// Code ascending. Errors throw before any state changes. An empty string gives id order.
void RecordTable::setIndexFieldNames(const QString& fields) {
    std::vector<IndexField> index;
    for (const QStringView part : QStringView(fields).split(u',', Qt::SkipEmptyParts)) {
        for (const QStringView item : part.split(u';', Qt::SkipEmptyParts)) {
            const auto words = item.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            IndexField f;
            f.field = fieldIndex(words[0]);
            if (f.field < 0)
                throw RecordTableError("table " + objectName().toStdString() + ": index field " +
                                       words[0].toString().toStdString() + " unknown");
            for (qsizetype w = 1; w < words.size(); ++w) {
                if (words[w].compare(u"DESC", Qt::CaseInsensitive) == 0)
                    f.descending = true;
                else if (words[w].compare(u"ASC", Qt::CaseInsensitive) == 0)
                    f.descending = false;
                else
                    throw RecordTableError("table " + objectName().toStdString() +
                                           ": cannot read index order \"" + fields.toStdString() +
                                           "\"");
            }
            index.push_back(f);
        }
    }
    checkBrowseMode();
    // The current record is restored to its new row. If it is no longer shown, the cursor goes to
    // row 0 and the BOF and EOF flags follow emptiness.
    const RecordId cur = currentRecord();
    beginReset();
    m_index = std::move(index);
    m_indexText = fields;
    sortAll();
    filterAll();
    endReset();
    const int row = rowOf(cur);
    moveTo(row >= 0 ? row : 0);
    if (row < 0)
        m_bof = m_eof = isEmpty();
}

void RecordTable::setFilter(const QString& expression) {
    checkBrowseMode();
    std::unique_ptr<CompiledFilter> compiled;
    // A blank expression leaves no compiled filter. Compiling happens before any state is touched.
    if (!expression.trimmed().isEmpty())
        compiled = table::compileFilter(*this, expression, m_caseInsensitive);
    // The text is stored even when filtering is off; setFiltered applies it later.
    const bool applies = m_filtered;
    if (applies)
        beginReset();
    m_filterText = expression;
    m_filter = std::move(compiled);
    if (applies) {
        filterAll();
        endReset();
        first();
    }
}

// The caller must ensure the new expression keeps a subset of the old one's rows, because records
// the old filter dropped are never looked at again.
void RecordTable::narrowFilter(const QString& expression) {
    // Without a filter in force, or with a blank expression, this is a full setFilter.
    if (!(m_filtered && m_filter) || expression.trimmed().isEmpty()) {
        setFilter(expression);
        return;
    }
    checkBrowseMode();
    std::unique_ptr<CompiledFilter> compiled =
        table::compileFilter(*this, expression, m_caseInsensitive);
    beginReset();
    m_filterText = expression;
    m_filter = std::move(compiled);
    // The rows shown are exactly those the old filter keeps, in order; the new one keeps a
    // subset of them.
    m_view.keepIf([this](RecordId id) { return m_filter->matches(id); });
    endReset();
    first();
}

// The snapshot carries the content version, so a later re-sort invalidates it.
FilterResult RecordTable::filterResult() const {
    FilterResult out;
    out.caseInsensitive = m_caseInsensitive;
    out.contentVersion = m_contentVersion;
    // Without a filter applied there is nothing to give back (restoring it would fail).
    if (m_filtered && m_filter) {
        out.filter = m_filterText;
        out.rows.assign(m_view.begin(), m_view.end());
    }
    return out;
}

// True only when nothing was re-sorted since, the case setting matches, and the same non-empty
// filter is in force.
bool RecordTable::showsFilterResult(const FilterResult& result) const {
    return result.contentVersion == m_contentVersion &&
           result.caseInsensitive == m_caseInsensitive && m_filtered && m_filter &&
           !result.filter.isEmpty() && result.filter == m_filterText;
}

// The saved rows are taken as they are, without evaluating the filter again, and filtering is
// switched on.
bool RecordTable::restoreFilter(const FilterResult& result) {
    if (result.contentVersion != m_contentVersion || result.caseInsensitive != m_caseInsensitive ||
        result.filter.trimmed().isEmpty())
        return false;
    checkBrowseMode();
    // Compiled again so that later posts are judged by it, as after setFilter.
    std::unique_ptr<CompiledFilter> compiled =
        table::compileFilter(*this, result.filter, m_caseInsensitive);
    beginReset();
    m_filterText = result.filter;
    m_filter = std::move(compiled);
    m_filtered = true;
    m_view.assign(result.rows);
    endReset();
    first();
    return true;
}

void RecordTable::setFiltered(bool on) {
    checkBrowseMode();
    // Does nothing when the state is already as asked, after the browse-mode check.
    if (on == m_filtered)
        return;
    beginReset();
    m_filtered = on;
    filterAll();
    endReset();
    first();
}

void RecordTable::setFilterCaseInsensitive(bool on) {
    if (on == m_caseInsensitive)
        return;
    checkBrowseMode();
    m_caseInsensitive = on;
    // Case changes how the filter compiles, so it is compiled again; the view is rebuilt only
    // while filtering is on.
    if (!m_filter)
        return;
    m_filter = table::compileFilter(*this, m_filterText, m_caseInsensitive);
    if (m_filtered) {
        beginReset();
        filterAll();
        endReset();
        first();
    }
}

} // namespace velor::table
