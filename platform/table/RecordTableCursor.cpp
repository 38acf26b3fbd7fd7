/*
 * Implements RecordTable's cursor: cached copies of the shown and full record lists, moves over
 * the filtered view with bof/eof flags, search by field values, bookmarks, and saving and
 * restoring the filter with the current record. Every move goes through moveTo, which clamps the
 * row, reports it to grids, and sends afterScroll only when the record differs from the last one
 * announced or the caller forces it. Each public move calls checkBrowseMode first. findRow
 * converts each wanted value once to the stored form, then scans the shown rows from the top;
 * locate moves to the row it finds.
 */
#include "platform/table/RecordTable.h"

#include "core/CommonUtils.h"
#include "platform/table/TableDetail.h"

namespace velor::table {

using namespace detail;

// ---------------------------------------------------------------- RecordTable: cursor

const std::vector<RecordId>& RecordTable::rows() const {
    const RecordList& v = view();
    // The copy is remade when the view switches between m_order and m_view (filtering turned on or
    // off) or when that list's version changed. Otherwise the same vector comes back without
    // copying.
    if (m_rowsCopySource != &v || m_rowsCopyVersion != v.version()) {
        m_rowsCopy.assign(v.begin(), v.end());
        m_rowsCopySource = &v;
        m_rowsCopyVersion = v.version();
    }
    return m_rowsCopy;
}

const std::vector<RecordId>& RecordTable::allRecords() const {
    // The source is always m_order, so only its version needs checking.
    if (m_allCopyVersion != m_order.version()) {
        m_allCopy.assign(m_order.begin(), m_order.end());
        m_allCopyVersion = m_order.version();
    }
    return m_allCopy;
}

RecordId RecordTable::currentRecord() const {
    const auto& v = view();
    // NoRecord when the table is empty (m_row is -1) or when m_row lies past the end of the view.
    return m_row >= 0 && std::size_t(m_row) < v.size() ? v[std::size_t(m_row)] : NoRecord;
}

void RecordTable::moveTo(int row, bool forceScroll) {
    const int n = rowCount();
    // Out-of-range rows are clamped: with 5 rows, moveTo(9) lands on row 4 and moveTo(-3) on row
    // 0. With no rows m_row becomes -1, so recNo() gives 0.
    m_row = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    if (signalsLive())
        Q_EMIT currentRowChanged(m_row);
    const RecordId now = currentRecord();
    // Only loading holds back afterScroll; disabled controls do not. Without forceScroll, a move
    // that ends on the record already announced stays silent.
    if (!m_loading && (forceScroll || now != m_scrollRecord)) {
        m_scrollRecord = now;
        Q_EMIT afterScroll();
    }
}

void RecordTable::first() {
    checkBrowseMode();
    // Forced, so afterScroll is sent even when the cursor was already on the first row.
    moveTo(0, true);
    m_bof = true;
    m_eof = isEmpty();
}

void RecordTable::last() {
    checkBrowseMode();
    moveTo(rowCount() - 1, true);
    m_eof = true;
    m_bof = isEmpty();
}

void RecordTable::next() {
    checkBrowseMode();
    // On the last row, next() does not move and only sets eof, so a while (!eof()) loop ends after
    // visiting the last row.
    if (m_row + 1 < rowCount()) {
        moveTo(m_row + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void RecordTable::prior() {
    checkBrowseMode();
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void RecordTable::setRecNo(int recNo) {
    checkBrowseMode();
    moveTo(recNo - 1, true);
    // Both flags end up clear unless the table is empty.
    m_bof = m_eof = isEmpty();
}

int RecordTable::findRow(QStringView fields, const QVariantList& values,
                         LocateOptions options) const {
    // Empty pieces are skipped, so "A;;B" names two fields. The count must match the values, or
    // the call throws.
    const auto names = fields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw RecordTableError("locate: " + std::to_string(names.size()) + " fields but " +
                               std::to_string(values.size()) + " values");
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);

    // Each wanted value converted once into the field's stored form.
    struct Want {
        int field = 0;
        FieldType type = FieldType::Integer;
        bool calculated = false;
        bool empty = false;
        bool impossible = false;
        std::int64_t i = 0;
        double f = 0;
        std::string bytes;
        QVariant v;
    };
    std::vector<Want> wants;
    for (qsizetype k = 0; k < names.size(); ++k) {
        Want w;
        w.field = requireField(names[k].trimmed());
        const FieldDef& def = m_fields[std::size_t(w.field)];
        w.type = def.type;
        w.calculated = def.calculated;
        const QVariant& v = values[k];
        w.v = v;
        // An invalid QVariant is always empty. A null one is empty only for non-text fields; a
        // null value for a Text field is matched as text.
        w.empty = !v.isValid() || (v.isNull() && !isTextType(def.type));
        if (!w.empty && !w.calculated) {
            bool ok = true;
            switch (def.type) {
            case FieldType::Integer:
                w.i = v.toLongLong(&ok);
                break;
            case FieldType::Float:
                w.f = v.toDouble(&ok);
                if (!ok && v.typeId() == QMetaType::QString) {
                    const auto p = parseNumber(v.toString());
                    ok = bool(p);
                    w.f = p.value_or(0);
                }
                break;
            case FieldType::Amount:
                if (v.typeId() == QMetaType::QString) {
                    try {
                        w.i = ParseAmount(v.toString()).units();
                    } catch (const ConversionError&) {
                        ok = false;
                    }
                } else {
                    w.i = velor::Amount::fromDouble(v.toDouble(&ok)).units();
                }
                break;
            case FieldType::Date: {
                const QDate d = v.typeId() == QMetaType::QString
                                    ? parseDate(v.toString()).value_or(QDate())
                                    : v.toDate();
                ok = d.isValid();
                w.i = dayOf(d);
                break;
            }
            case FieldType::Time: {
                const QTime t = v.typeId() == QMetaType::QString
                                    ? parseTime(v.toString()).value_or(QTime())
                                    : v.toTime();
                ok = t.isValid();
                w.i = t.msecsSinceStartOfDay();
                break;
            }
            case FieldType::DateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QString
                                         ? parseDateTime(v.toString()).value_or(QDateTime())
                                         : v.toDateTime();
                ok = dt.isValid();
                w.i = dayTimeOf(dt);
                break;
            }
            case FieldType::Text:
            case FieldType::Memo:
                // Case-insensitive search compares folded keys on both sides. The column's keys
                // are built here because the scan below reads col.keys directly.
                w.bytes = ci ? keyOf(v.toString()) : utf8Of(v.toString());
                if (ci)
                    ensureKeys(w.field);
                break;
            case FieldType::Blob:
                w.bytes = v.toByteArray().toStdString();
                break;
            }
            w.impossible = !ok;
        }
        // A value that does not convert to the field's type can match no record, so the search
        // gives -1 without scanning.
        if (w.impossible)
            return -1;
        wants.push_back(std::move(w));
    }

    auto matches = [&](RecordId id) {
        for (const Want& w : wants) {
            // Calculated fields are computed for each record. They are compared as text when
            // either side is a string (a prefix test under PartialKey), and by QVariant equality
            // otherwise.
            if (w.calculated) {
                const QVariant got = calcValue(id, w.field);
                if (w.empty) {
                    if (got.isValid() && !got.isNull())
                        return false;
                    continue;
                }
                if (got.typeId() == QMetaType::QString || w.v.typeId() == QMetaType::QString) {
                    const QString a = got.toString();
                    const QString b = w.v.toString();
                    const std::string ka = ci ? keyOf(a) : utf8Of(a);
                    const std::string kb = ci ? keyOf(b) : utf8Of(b);
                    if (partial ? ka.compare(0, kb.size(), kb) != 0 : ka != kb)
                        return false;
                } else if (!(got == w.v)) {
                    return false;
                }
                continue;
            }
            if (w.empty) {
                if (!cellIsNull(id, w.field))
                    return false;
                continue;
            }
            const detail::Column& col = storedColumn(w.field);
            switch (w.type) {
            case FieldType::Integer:
            case FieldType::Date:
            case FieldType::Time:
                // The stored empty marker is checked first, so an empty cell never matches a
                // non-empty wanted value.
                if (col.i32[id] == empty::Int32 || col.i32[id] != w.i)
                    return false;
                break;
            case FieldType::Amount:
            case FieldType::DateTime:
                if (col.i64[id] == empty::Int64 || col.i64[id] != w.i)
                    return false;
                break;
            case FieldType::Float:
                // An empty Float is NaN, and NaN compares unequal to everything, so this test
                // alone rejects empty cells.
                if (!(col.f64[id] == w.f))
                    return false;
                break;
            case FieldType::Text:
            case FieldType::Memo: {
                const std::string_view s = ci ? col.keys->view(id) : col.text.view(id);
                // With PartialKey, a wanted "AN" matches a stored "ANKARA". Blob values below
                // always need an exact match.
                if (partial ? !s.starts_with(w.bytes) : s != w.bytes)
                    return false;
                break;
            }
            case FieldType::Blob: {
                const QByteArray& b = col.blob[id];
                if (std::string_view(b.constData(), std::size_t(b.size())) != w.bytes)
                    return false;
                break;
            }
            }
        }
        return true;
    };

    const auto& v = view();
    // Only rows that pass the filter are searched, and the first match in view order wins.
    for (std::size_t r = 0; r < v.size(); ++r) {
        if (matches(v[r]))
            return int(r);
    }
    return -1;
}

bool RecordTable::locate(QStringView fields, const QVariantList& values, LocateOptions options) {
    checkBrowseMode();
    const int row = findRow(fields, values, options);
    if (row < 0)
        return false;
    // Forced, so afterScroll is sent even when the match is the record already current.
    moveTo(row, true);
    m_bof = m_eof = false;
    return true;
}

bool RecordTable::locate(QStringView field, const QVariant& value, LocateOptions options) {
    return locate(field, QVariantList{value}, options);
}

Bookmark RecordTable::bookmark() const {
    return Bookmark{currentRecord(), m_generation};
}

bool RecordTable::gotoBookmark(const Bookmark& mark) {
    checkBrowseMode();
    // A bookmark is refused when it is invalid, when its generation differs from the table's
    // current one, or when its record no longer exists.
    if (!mark.isValid() || mark.generation != m_generation || !contains(mark.record))
        return false;
    const int row = rowOf(mark.record);
    // The record exists but the current filter hides it.
    if (row < 0)
        return false;
    moveTo(row, true);
    m_bof = m_eof = false;
    return true;
}

TableState RecordTable::saveState() const {
    return TableState{m_filterText, m_filtered, bookmark()};
}

void RecordTable::restoreState(const TableState& state) {
    checkBrowseMode();
    // The filter change and the move are batched under disabled controls. The catch keeps the
    // disable count balanced when setFilter throws FilterError or another step fails.
    disableControls();
    try {
        if (state.filter != m_filterText)
            setFilter(state.filter);
        setFiltered(state.filtered);
        // When the remembered record is gone or hidden, the first row becomes current.
        if (!gotoBookmark(state.current))
            first();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

} // namespace velor::table
