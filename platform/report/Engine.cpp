/*
 * Lays a report template out into prepared pages. ReportEngine keeps registered data sets under
 * upper-cased names, and prepare runs a Preparer over a clone of the template: it sorts each
 * page's bands into titles, page headers and footers, data groups and summaries, walks each master
 * band over its data set's rows, evaluates memo expressions through the EvalContext callbacks, and
 * starts a new page when a flowing band would pass the space kept for page footers. Memos showing
 * the total page count are filled in after the last page; when such a memo can also grow, the
 * whole layout runs a second time with the count known.
 */
#include "platform/report/Engine.h"

#include "platform/report/Expression.h"
#include "platform/report/Script.h"
#include "platform/report/TextLayout.h"
#include "platform/report/Units.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace velor::report {

// Names are stored upper-cased, so lookups ignore case and registering under any casing of an
// existing name replaces that set.
void ReportEngine::registerDataSet(const QString& name, std::shared_ptr<const DataSet> set) {
    m_sets.insert(name.toUpper(), std::move(set));
}

void ReportEngine::unregisterDataSet(const QString& name) {
    m_sets.remove(name.toUpper());
}

const DataSet* ReportEngine::dataSet(const QString& name) const {
    const auto it = m_sets.constFind(name.toUpper());
    return it == m_sets.constEnd() ? nullptr : it->get();
}

namespace {

// Increased for each Preparer; a FieldRef stores the generation that bound it, so a new run
// rebinds it instead of reusing indexes from an earlier run whose set list may differ.
std::atomic<unsigned> g_generation{0};

// A master data band with the headers and footers that belong to it.
struct DataGroup {
    Band* master = nullptr;
    std::vector<Band*> headers;
    std::vector<Band*> footers;
};

// One band evaluated at its current row, before it is placed on a page.
struct BandLayout {
    double height = 0.0;
    std::vector<PreparedItem> items;
    // Item positions inside `items` whose text waits for the total page count.
    std::vector<std::pair<size_t, const Memo*>> deferred;
};

// Running sum and count of one aggregate reference over the rows its master band printed.
struct Aggregate {
    Amount sum;
    std::int64_t count = 0;
};

} // namespace

// Performs one layout pass. It is both the expression context and the script context, so memo
// expressions and the report's behaviour see the same current rows, page number and line; report()
// hands the script the cloned template this pass lays out.
class Preparer final : public EvalContext, public ScriptContext {
public:
    // Each registered set starts at its own currentRow, the row fields outside a repeating band
    // read, and runGroup later moves the row of the set it walks. A valid clock on the engine
    // replaces the current time for Date, Time and Now. Aggregates are collected here so their
    // accumulators exist before any band prints.
    Preparer(const ReportEngine& engine, int knownTotalPages)
        : m_work(engine.m_report.clone())
        , m_generation(++g_generation)
        , m_totalPages(knownTotalPages)
        , m_now(engine.m_clock.isValid() ? engine.m_clock : QDateTime::currentDateTime()) {
        for (auto it = engine.m_sets.cbegin(); it != engine.m_sets.cend(); ++it) {
            m_setIndex.insert(it.key(), int(m_sets.size()));
            m_sets.push_back({it->get(), it.value()->currentRow()});
        }
        m_out = std::make_shared<PreparedReport>();
        m_out->name = m_work.name();
        if (!m_work.script().isEmpty()) {
            m_script = ScriptRegistry::create(m_work.script());
            if (!m_script)
                warn(QStringLiteral("no behaviour named \"%1\"").arg(m_work.script()));
        }
        collectAggregates();
    }

    // Runs the script's start, then every page template in order, each of which may produce
    // several output pages, and finally fills in the deferred page-count texts.
    std::shared_ptr<PreparedReport> run() {
        if (m_script)
            m_script->onStart(*this);
        for (const auto& page : m_work.pages())
            runPage(*page);
        resolveDeferred();
        return m_out;
    }

    // Whether the total page count changes a band's height, which needs a full second pass.
    bool needsSecondPass() const { return m_deferredGrows; }
    int pageCount() const { return int(m_out->pages.size()); }

    // EvalContext
    Value fieldValue(const FieldRef& ref) override {
        // The binding is written into the reference itself on first use in this run; an unknown
        // set or field gives an empty value, and its warning appears only once.
        if (ref.boundGeneration != m_generation) {
            ref.boundGeneration = m_generation;
            ref.boundSet = m_setIndex.value(ref.dataSet.toUpper(), -1);
            ref.boundField =
                ref.boundSet < 0 ? -1 : m_sets[ref.boundSet].set->fieldIndex(ref.field);
            if (ref.boundField < 0)
                warn(ref.boundSet < 0
                         ? QStringLiteral("unknown data set \"%1\"").arg(ref.dataSet)
                         : QStringLiteral("unknown field %1.\"%2\"").arg(ref.dataSet, ref.field));
        }
        if (ref.boundField < 0)
            return {};
        const BoundSet& b = m_sets[ref.boundSet];
        return b.set->value(b.row, ref.boundField);
    }

    // Page and Line come from the layout state; TotalPages is 0 throughout the first pass, which
    // is why memos using it are deferred.
    Value variable(Variable v) override {
        switch (v) {
        case Variable::Date:
            return Value(m_now.date());
        case Variable::Time:
            return Value(m_now.time());
        case Variable::Now:
            return Value(m_now);
        case Variable::Page:
            return Value(std::int64_t(m_pageNo));
        case Variable::TotalPages:
            return Value(std::int64_t(m_totalPages));
        case Variable::Line:
            return Value(std::int64_t(m_line));
        }
        return {};
    }

    // References not collected from any memo give zero; Count always yields an integer and the
    // other kinds an Amount, so expressions get a number either way.
    Value aggregate(const AggregateRef& ref) override {
        const auto it = m_aggregates.find(&ref);
        if (it == m_aggregates.end())
            return ref.kind == AggregateRef::Kind::Count ? Value(std::int64_t(0)) : Value(Amount());
        return ref.kind == AggregateRef::Kind::Count ? Value(it->second.count)
                                                     : Value(it->second.sum);
    }

    // ScriptContext
    Report& report() override { return m_work; }
    // Unlike fieldValue, resolves the field on every call and warns about nothing; an unknown
    // field reaches the set as index -1.
    Value value(const QString& dataSet, const QString& field) override {
        const int s = m_setIndex.value(dataSet.toUpper(), -1);
        if (s < 0)
            return {};
        const BoundSet& b = m_sets[s];
        return b.set->value(b.row, b.set->fieldIndex(field));
    }
    const DataSet* dataSet(const QString& name) const override {
        const int s = m_setIndex.value(name.toUpper(), -1);
        return s < 0 ? nullptr : m_sets[s].set;
    }
    int page() const override { return m_pageNo; }
    // m_line counts from 1 inside a data band and is 0 in summaries, so this gives -1 there.
    int row() const override { return m_line - 1; }

private:
    struct BoundSet {
        const DataSet* set;
        int row;
    };

    // Everything needed to evaluate a memo again after the last page: where its item sits in the
    // output, plus every set's row, the page number and the line at the time it was placed.
    struct Deferred {
        size_t page;
        size_t item;
        const Memo* memo;
        std::vector<int> rows;
        int pageNo;
        int line;
    };

    struct StyleCacheEntry {
        MemoStyle style;
        int index;
    };

    // Each distinct message reaches the output once, however many rows or pages repeat it.
    void warn(const QString& text) {
        if (!m_warned.contains(text)) {
            m_warned.insert(text);
            m_out->warnings << text;
        }
    }

    // Walks every memo on every band before any output: compile errors become warnings, and each
    // aggregate reference gets an accumulator, listed under the upper-cased name of the band it
    // totals so runGroup can reset and fill it.
    void collectAggregates() {
        for (const auto& page : m_work.pages()) {
            for (const auto& band : page->bands()) {
                for (const auto& object : band->objects()) {
                    if (object->kind() != ReportObject::Kind::Memo)
                        continue;
                    const auto& memo = static_cast<const Memo&>(*object);
                    for (const QString& e : memo.compiledText().errors())
                        warn(QStringLiteral("%1: %2").arg(memo.name(), e));
                    for (const AggregateRef* a : memo.compiledText().aggregates()) {
                        m_aggregates.emplace(a, Aggregate{});
                        m_aggregatesByBand[a->band.toUpper()].push_back(a);
                    }
                }
            }
        }
    }

    // The cache keeps the style last seen for each memo, so a script that changes a memo's look
    // between rows is picked up. Memos that look alike share one output style and one TextMeasure,
    // appended together so m_measures[i] always measures styles[i].
    int styleIndex(const Memo& memo) {
        auto it = m_styleCache.find(&memo);
        if (it != m_styleCache.end() && it->second.style == memo.style())
            return it->second.index;
        const MemoStyle& s = memo.style();
        TextStyle t;
        t.font = ResolveFont(s.font);
        t.color = s.textColor;
        t.fill = s.fill;
        t.frame = s.frame;
        t.cornerRadius = s.cornerRadius;
        t.hAlign = s.hAlign;
        t.vAlign = s.vAlign;
        t.gapX = s.gapX;
        t.gapY = s.gapY;
        // Memos with equal looks share one style.
        int index = -1;
        for (size_t i = 0; i < m_out->styles.size(); ++i) {
            const TextStyle& o = m_out->styles[i];
            if (o.font == t.font && o.color == t.color && o.fill == t.fill && o.frame == t.frame &&
                o.cornerRadius == t.cornerRadius && o.hAlign == t.hAlign && o.vAlign == t.vAlign &&
                o.gapX == t.gapX && o.gapY == t.gapY) {
                index = int(i);
                break;
            }
        }
        if (index < 0) {
            m_measures.push_back(std::make_unique<TextMeasure>(t.font));
            t.lineHeight = m_measures.back()->lineHeight();
            t.ascent = m_measures.back()->ascent();
            index = int(m_out->styles.size());
            m_out->styles.push_back(t);
        }
        m_styleCache[&memo] = {s, index};
        return index;
    }

    // The page's bands sorted into what prints where.
    void runPage(Page& page) {
        m_page = &page;
        m_titles.clear();
        m_pageHeaders.clear();
        m_pageFooters.clear();
        std::vector<Band*> summaries;
        std::vector<DataGroup> groups;
        std::vector<Band*> pendingHeaders;
        std::vector<Band*> explicitHeaders;
        std::vector<Band*> explicitFooters;
        for (const auto& b : page.bands()) {
            Band* band = b.get();
            switch (band->type()) {
            case BandType::ReportTitle:
                m_titles.push_back(band);
                break;
            case BandType::PageHeader:
                m_pageHeaders.push_back(band);
                break;
            case BandType::PageFooter:
                m_pageFooters.push_back(band);
                break;
            case BandType::ReportSummary:
                summaries.push_back(band);
                break;
            // A header without a master waits for the next master data band; one naming a master
            // is attached by name once all bands have been read.
            case BandType::Header:
                (band->master().isEmpty() ? pendingHeaders : explicitHeaders).push_back(band);
                break;
            case BandType::MasterData:
                groups.push_back({band, pendingHeaders, {}});
                pendingHeaders.clear();
                break;
            // A footer without a master belongs to the last master data band before it; one that
            // comes before every master band is not printed.
            case BandType::Footer:
                if (!band->master().isEmpty())
                    explicitFooters.push_back(band);
                else if (!groups.empty())
                    groups.back().footers.push_back(band);
                break;
            // Child bands print only through the band that names them.
            case BandType::Child:
                break;
            }
        }
        // Master names match case-insensitively; a band naming no existing master is not printed,
        // and when two masters share a name the first one gets the band.
        const auto attach = [&](const std::vector<Band*>& bands, bool header) {
            for (Band* band : bands) {
                for (DataGroup& g : groups) {
                    if (g.master->name().compare(band->master(), Qt::CaseInsensitive) == 0) {
                        (header ? g.headers : g.footers).push_back(band);
                        break;
                    }
                }
            }
        };
        attach(explicitHeaders, true);
        attach(explicitFooters, false);

        // Titles print on the first output page of each page template, from startPage.
        m_firstPageOfTemplate = true;
        startPage();
        for (DataGroup& g : groups)
            runGroup(g);
        m_line = 0;
        for (Band* s : summaries)
            printBand(*s, Placement::Summary);
        finishPage();
    }

    // A master without a data set prints once, and an unknown set prints nothing. Totals are reset
    // each time the group runs; with no rows, headers and footers are skipped too. Totals grow
    // only after a visible row has printed, so memos in the master band see the totals of earlier
    // rows.
    void runGroup(DataGroup& g) {
        int rows = 1;
        int setIndex = -1;
        if (!g.master->dataSet().isEmpty()) {
            setIndex = m_setIndex.value(g.master->dataSet().toUpper(), -1);
            if (setIndex < 0) {
                warn(QStringLiteral("%1: unknown data set \"%2\"")
                         .arg(g.master->name(), g.master->dataSet()));
                return;
            }
            rows = m_sets[setIndex].set->rowCount();
        }
        auto& aggregates = m_aggregatesByBand[g.master->name().toUpper()];
        for (const AggregateRef* a : aggregates)
            m_aggregates[a] = Aggregate{};
        if (rows == 0)
            return;
        for (Band* h : g.headers)
            printBand(*h, Placement::Body);
        for (int r = 0; r < rows; ++r) {
            // The row moves before the band prints, so its memos, the script and any deferred
            // record all see row r.
            if (setIndex >= 0)
                m_sets[setIndex].row = r;
            m_line = r + 1;
            if (printBand(*g.master, Placement::Body)) {
                for (const AggregateRef* a : aggregates) {
                    Aggregate& acc = m_aggregates[a];
                    ++acc.count;
                    // A reference without an argument only counts; its argument is evaluated at
                    // the same row, after the band printed.
                    if (a->argument)
                        acc.sum += EvaluateAggregateArgument(*a, *this).toAmount();
                }
            }
        }
        for (Band* f : g.footers)
            printBand(*f, Placement::Body);
    }

    // Body and Summary flow down the page and may break it; the other placements print wherever
    // m_y stands.
    enum class Placement { Body, Title, PageHeader, PageFooter, Summary };

    // Appends an output page and puts the cursor at the top margin. Band heights are in the same
    // pixels as m_y; the bottom limit leaves room for the page footers that are visible now,
    // before onPageStart and the footers' own beforeBand run.
    void startPage() {
        PreparedPage p;
        p.widthMm = m_page->paperWidth();
        p.heightMm = m_page->paperHeight();
        m_out->pages.push_back(std::move(p));
        ++m_pageNo;
        m_bodyOnPage = false;
        m_y = mmToPx(m_page->topMargin());
        m_footerHeight = 0;
        for (Band* f : m_pageFooters) {
            if (f->isVisible())
                m_footerHeight += f->height();
        }
        m_bottom = mmToPx(m_page->paperHeight() - m_page->bottomMargin()) - m_footerHeight;
        if (m_script)
            m_script->onPageStart(*this);
        // Titles print before page headers, so on a template's first page they sit above the
        // header.
        if (m_firstPageOfTemplate) {
            m_firstPageOfTemplate = false;
            for (Band* t : m_titles)
                printBand(*t, Placement::Title);
        }
        for (Band* h : m_pageHeaders)
            printBand(*h, Placement::PageHeader);
    }

    // Prints the page footers downward from the room startPage reserved, then restores m_y so the
    // body cursor is unchanged.
    void finishPage() {
        double y = mmToPx(m_page->paperHeight() - m_page->bottomMargin()) - m_footerHeight;
        for (Band* f : m_pageFooters) {
            const double before = m_y;
            m_y = y;
            printBand(*f, Placement::PageFooter);
            y = m_y;
            m_y = before;
        }
    }

    // Prints the band (and its child chain); true when the band itself was visible.
    bool printBand(Band& band, Placement placement) {
        if (m_script)
            m_script->beforeBand(*this, band);
        // Visibility is read after beforeBand, so a script can hide a band for the current row; a
        // hidden band's child chain still prints.
        const bool shown = band.isVisible();
        if (shown) {
            BandLayout layout = layoutBand(band);
            const bool flows = placement == Placement::Body || placement == Placement::Summary;
            // A summary marked to print at the bottom is pushed down to end at the footer area,
            // and moves to a fresh page first when that spot lies above body already printed.
            // Example: with m_bottom 1000 and a band 120 high, m_y 700 places it at 880, while m_y
            // 900 starts a new page.
            if (placement == Placement::Summary && band.printAtBottom()) {
                double y = m_bottom - layout.height;
                // Requiring body on the page means a band taller than a whole page is placed on a
                // fresh page anyway instead of breaking pages without end.
                if (y < m_y - 0.01 && m_bodyOnPage) {
                    finishPage();
                    startPage();
                    layout = layoutBand(band);
                    y = m_bottom - layout.height;
                }
                m_y = std::max(m_y, y);
            } else if (flows && m_y + layout.height > m_bottom + 0.01 && m_bodyOnPage) {
                finishPage();
                startPage();
                layout = layoutBand(band); // page numbers may have changed
            }
            place(band, layout);
            if (flows)
                m_bodyOnPage = true;
        }
        if (m_script)
            m_script->afterBand(*this, band);
        if (!band.child().isEmpty()) {
            Band* child = m_work.findBand(band.child());
            // Stops a band that names itself and chains deeper than 32, which also ends loops
            // between bands; a missing child only warns.
            if (child && child != &band && m_childDepth < 32) {
                ++m_childDepth;
                printBand(*child, placement);
                --m_childDepth;
            } else if (!child) {
                warn(QStringLiteral("%1: no child band \"%2\"").arg(band.name(), band.child()));
            }
        }
        return shown;
    }

    // Records the band's rectangle and item range on the current output page, moves items from
    // band to page coordinates by the left margin and m_y, and stores each deferred memo's output
    // index and current rows for resolveDeferred. m_y then advances by the band height.
    void place(const Band& band, BandLayout& layout) {
        PreparedPage& page = m_out->pages.back();
        const double left = mmToPx(m_page->leftMargin());
        const size_t base = page.items.size();
        page.bands.push_back({band.name(),
                              QRectF(left, m_y, m_page->printableWidthPx(), layout.height),
                              band.stretch(), base, base + layout.items.size()});
        for (PreparedItem& item : layout.items) {
            std::visit(
                [&](auto& i) {
                    using T = std::decay_t<decltype(i)>;
                    if constexpr (std::is_same_v<T, PreparedLine>)
                        i.line.translate(left, m_y);
                    else
                        i.rect.translate(left, m_y);
                },
                item);
            page.items.push_back(std::move(item));
        }
        for (const auto& [index, memo] : layout.deferred) {
            Deferred d{m_out->pages.size() - 1, base + index, memo, {}, m_pageNo, m_line};
            d.rows.reserve(m_sets.size());
            for (const BoundSet& s : m_sets)
                d.rows.push_back(s.row);
            m_deferred.push_back(std::move(d));
        }
        m_y += layout.height;
    }

    // The text of a memo at the current row, and its number when it prints one. Notes and
    // addresses typed on Windows end their lines with CR LF; a lone CR has no glyph.
    QString memoText(const Memo& memo, PreparedText& out) {
        QString text = rawMemoText(memo, out);
        if (text.contains(u'\r'))
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return text;
    }

    // Three sources in order: a data field, given as the set's own display text when asked or as
    // its value formatted by the memo's format, both trimmed; a template of one expression,
    // formatted as a value so numbers stay numbers; or a mixed template evaluated to text with the
    // format.
    QString rawMemoText(const Memo& memo, PreparedText& out) {
        if (!memo.dataField().isEmpty()) {
            const FieldRef& ref = memo.fieldRef();
            if (memo.useDisplayText()) {
                fieldValue(ref); // binds the reference
                if (ref.boundField < 0)
                    return {};
                const BoundSet& b = m_sets[ref.boundSet];
                return b.set->displayText(b.row, ref.boundField).trimmed();
            }
            return formatted(memo, fieldValue(ref), out).trimmed();
        }
        const TextTemplate& t = memo.compiledText();
        if (const Expression* e = t.soleExpression())
            return formatted(memo, e->evaluate(*this), out);
        return t.evaluate(*this, memo.format());
    }

    // Marks the item numeric for a number format, or for a plain integer with no format, so an
    // export can keep it a number. decimals is the format's value clamped to 0..10, e.g. 2 for
    // "#,##0.00", or -1 for a plain integer.
    QString formatted(const Memo& memo, const Value& v, PreparedText& out) {
        const DisplayFormat& f = memo.format();
        if (v.isNumber() && (f.kind() == DisplayFormat::Kind::Number ||
                             (f.isEmpty() && v.type() == Value::Type::Int))) {
            out.numeric = true;
            out.number = v.toDouble();
            // A number printed without a format (a year, a count) shows as it is: no grouping.
            out.decimals = static_cast<signed char>(
                f.kind() == DisplayFormat::Kind::Number ? std::clamp(f.decimals(), 0, 10) : -1);
        }
        return f.apply(v);
    }

    // Wraps to the width inside the horizontal gaps when the memo wraps, then flags clipping when
    // the lines are taller than the box or the widest line is wider than that width, each with
    // half a pixel of slack.
    void fitText(PreparedText& t, const TextStyle& style, const TextMeasure& measure, bool wrap) {
        const double avail = t.rect.width() - 2 * style.gapX;
        if (wrap)
            t.text = measure.wrap(t.text, avail);
        const int lines = int(t.text.count(u'\n')) + 1;
        const double textHeight = lines * style.lineHeight + 2 * style.gapY;
        t.clip = textHeight > t.rect.height() + 0.5 ||
                 (!t.text.isEmpty() && measure.widestLine(t.text) > avail + 0.5);
    }

    // Lowest y of an item; for a line, its lower endpoint.
    static double itemBottom(const PreparedItem& item) {
        return std::visit(
            [](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, PreparedLine>)
                    return std::max(it.line.y1(), it.line.y2());
                else
                    return it.rect.bottom();
            },
            item);
    }

    // Moves every object down by the growth of the memos above it in its columns, added up
    // through chains of growing memos. Objects that start on one line move as one row, so a
    // label stays beside its value when something above the value grew.
    static void shiftBelowGrowth(BandLayout& out, const std::vector<QRectF>& designs,
                                 std::vector<double> growths) {
        constexpr double Level = 1.0; // px: tops this close stand on one line
        const size_t n = out.items.size();
        // Items after the last growing memo have no growth entry yet; they count as not grown.
        growths.resize(n, 0.0);
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        // Items are ordered by design top, and the sweep groups as one row all items whose top
        // lies within Level of the row's first top.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return designs[a].top() < designs[b].top(); });
        std::vector<double> shift(n, 0.0);
        for (size_t first = 0; first < n;) {
            const double rowTop = designs[order[first]].top();
            size_t end = first;
            while (end < n && designs[order[end]].top() - rowTop <= Level)
                ++end;
            double rowShift = 0;
            for (size_t k = first; k < end; ++k) {
                const QRectF& d = designs[order[k]];
                // An item counts as above when its design bottom is no lower than this top plus
                // half a pixel and the two overlap horizontally; the row moves by the largest
                // shift plus growth among them. Example: memo A at 0..20 grows by 15, so memo B
                // below it at top 30 moves 15, and label C beside B at top 30.5 moves 15 too,
                // though nothing above C grew.
                for (size_t a = 0; a < first; ++a) {
                    const size_t j = order[a];
                    const QRectF& above = designs[j];
                    if (above.bottom() <= d.top() + 0.5 && d.left() < above.right() - 0.01 &&
                        d.right() > above.left() + 0.01)
                        rowShift = std::max(rowShift, shift[j] + growths[j]);
                }
            }
            for (size_t k = first; k < end; ++k)
                shift[order[k]] = rowShift;
            first = end;
        }
        for (size_t i = 0; i < n; ++i) {
            if (shift[i] <= 0)
                continue;
            std::visit(
                [&](auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, PreparedLine>)
                        it.line.translate(0, shift[i]);
                    else
                        it.rect.translate(0, shift[i]);
                },
                out.items[i]);
        }
    }

    // Evaluates each visible object at the current row in band coordinates, keeping the design
    // rectangle of each item for growth shifts.
    BandLayout layoutBand(Band& band) {
        BandLayout out;
        out.height = band.height();
        std::vector<QRectF> designs; // per item: where the template put it
        std::vector<double> growths; // per item: how much taller it printed
        for (const auto& object : band.objects()) {
            if (!object->isVisible())
                continue;
            const QRectF g = object->geometry();
            switch (object->kind()) {
            case ReportObject::Kind::Memo: {
                const auto& memo = static_cast<const Memo&>(*object);
                PreparedText t;
                t.rect = g;
                t.style = styleIndex(memo);
                t.text = memoText(memo, t);
                t.link = memo.link();
                const TextStyle& style = m_out->styles[t.style];
                const TextMeasure& measure = *m_measures[t.style];
                // Memos grow only inside stretching bands; after growing, clipping is rechecked
                // for width alone, since the height now fits.
                const bool grows = band.stretch() && memo.autoGrow();
                fitText(t, style, measure, memo.style().wordWrap);
                if (grows) {
                    const int lines = int(t.text.count(u'\n')) + 1;
                    const double needed = lines * style.lineHeight + 2 * style.gapY;
                    if (needed > t.rect.height()) {
                        // growths stays aligned with items by index, padded with zeros for the
                        // items before this one.
                        growths.resize(out.items.size() + 1, 0.0);
                        growths.back() = needed - t.rect.height();
                        t.rect.setHeight(needed);
                        t.clip = measure.widestLine(t.text) > g.width() - 2 * style.gapX + 0.5;
                    }
                }
                // In the first pass memos using TotalPages are remembered for resolveDeferred;
                // their text for now holds the page count 0.
                if (m_totalPages == 0 && memo.compiledText().usesVariable(Variable::TotalPages)) {
                    out.deferred.emplace_back(out.items.size(), &memo);
                    m_deferredGrows = m_deferredGrows || grows;
                }
                t.object = memo.name();
                designs.push_back(g);
                out.items.emplace_back(std::move(t));
                break;
            }
            case ReportObject::Kind::Picture: {
                const auto& picture = static_cast<const Picture&>(*object);
                // Null images and empty boxes produce no item, so nothing shifts for them.
                if (picture.image().isNull() || g.width() <= 0 || g.height() <= 0)
                    break;
                PreparedPicture p;
                p.image = picture.image();
                p.rect = g;
                // The image is scaled to fit inside the box keeping its ratio; centered centres it
                // both ways, otherwise horizontal alignment sets x and the image sits at the top.
                if (picture.keepAspect()) {
                    const QSizeF size =
                        QSizeF(p.image.size()).scaled(g.size(), Qt::KeepAspectRatio);
                    double x = g.left();
                    if (picture.centered() || picture.hAlign() == HAlign::Center)
                        x += (g.width() - size.width()) / 2;
                    else if (picture.hAlign() == HAlign::Right)
                        x += g.width() - size.width();
                    const double y =
                        picture.centered() ? g.top() + (g.height() - size.height()) / 2 : g.top();
                    p.rect = QRectF(QPointF(x, y), size);
                }
                p.object = picture.name();
                designs.push_back(g);
                out.items.emplace_back(std::move(p));
                break;
            }
            case ReportObject::Kind::Line: {
                const auto& line = static_cast<const Line&>(*object);
                PreparedLine l;
                l.line = QLineF(g.topLeft(), g.bottomRight());
                l.color = line.color();
                l.width = line.lineWidth();
                l.object = line.name();
                // A line may run right to left or upwards, so its normalized box is what growth
                // shifts compare.
                designs.push_back(g.normalized());
                out.items.emplace_back(std::move(l));
                break;
            }
            }
        }
        if (!growths.empty())
            shiftBelowGrowth(out, designs, growths);
        // A stretching band grows by how far items now reach below the lowest design bottom.
        // Example: a band 40 high whose lowest design ends at 35, with items now reaching 60,
        // becomes 40 + 25 = 65.
        if (band.stretch()) {
            double designBottom = 0;
            for (const QRectF& d : designs)
                designBottom = std::max(designBottom, d.bottom());
            double bottom = 0;
            for (const PreparedItem& item : out.items)
                bottom = std::max(bottom, itemBottom(item));
            // The band keeps the room it had under its lowest object.
            out.height = std::max(out.height, designBottom) + std::max(0.0, bottom - designBottom);
        }
        return out;
    }

    // Runs with the final page count: restores every set's row, the page number and the line as
    // recorded, evaluates the memo again and refits it in its fixed box. Text changes but heights
    // and positions do not, which is why a growing deferred memo needs the second pass.
    void resolveDeferred() {
        const int total = int(m_out->pages.size());
        m_totalPages = total;
        for (const Deferred& d : m_deferred) {
            for (size_t s = 0; s < m_sets.size() && s < d.rows.size(); ++s)
                m_sets[s].row = d.rows[s];
            m_pageNo = d.pageNo;
            m_line = d.line;
            auto& t = std::get<PreparedText>(m_out->pages[d.page].items[d.item]);
            // Cleared so only the new evaluation decides whether the item is numeric.
            t.numeric = false;
            t.text = memoText(*d.memo, t);
            const TextStyle& style = m_out->styles[t.style];
            fitText(t, style, *m_measures[t.style], d.memo->style().wordWrap);
        }
        m_deferred.clear();
    }

    Report m_work;
    unsigned m_generation;
    // 0 while unknown, as in the first pass.
    int m_totalPages;
    QDateTime m_now;
    std::shared_ptr<PreparedReport> m_out;
    std::unique_ptr<ReportScript> m_script;
    // Registered sets in engine order with the row each currently stands on; m_setIndex maps
    // upper-cased names to these positions.
    std::vector<BoundSet> m_sets;
    QHash<QString, int> m_setIndex;
    QSet<QString> m_warned;
    std::unordered_map<const AggregateRef*, Aggregate> m_aggregates;
    QHash<QString, std::vector<const AggregateRef*>> m_aggregatesByBand;
    std::unordered_map<const Memo*, StyleCacheEntry> m_styleCache;
    std::vector<std::unique_ptr<TextMeasure>> m_measures;
    std::vector<Deferred> m_deferred;
    bool m_deferredGrows = false;

    Page* m_page = nullptr;
    std::vector<Band*> m_titles;
    std::vector<Band*> m_pageHeaders;
    std::vector<Band*> m_pageFooters;
    bool m_firstPageOfTemplate = true;
    int m_pageNo = 0;
    int m_line = 0;
    // Pixels from the page top where the next flowing band goes.
    double m_y = 0.0;
    // Limit for flowing bands: the paper height less the bottom margin and the reserved footer
    // height.
    double m_bottom = 0.0;
    double m_footerHeight = 0.0;
    // Whether a flowing band has been placed on this page; until one has, no band breaks the page.
    bool m_bodyOnPage = false;
    int m_childDepth = 0;
};

// The first pass runs with the page count unknown. Only when a deferred memo can grow does a
// second Preparer run with the first pass's page count, so every memo reads a real number while
// laying out. Each pass works on its own clone and generation.
std::shared_ptr<const PreparedReport> ReportEngine::prepare() const {
    Preparer first(*this, 0);
    auto result = first.run();
    if (!first.needsSecondPass())
        return result;
    // A growing memo shows the page count: lay out again knowing it.
    Preparer second(*this, first.pageCount());
    return second.run();
}

} // namespace velor::report
