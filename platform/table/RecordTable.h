#pragma once

// RecordTable: the typed in-memory table behind every list of the program.
//
// Fields     addField(name, type, size) and addCalculatedField(name, type, size) while the
//            table is empty; setCalculation(field, fn) computes a calculated field from its row
//            whenever it is read (nothing is stored). fieldIndex(name) (-1 when absent, names
//            compare without case), requireField(name) (throws), fieldCount(), fieldDef(i).
// Records    Each record has a RecordId that stays the same for its life (until emptyTable()).
//            rowCount() records pass the filter, in index order: recordAt(row), rows().
//            allRecords() ignores the filter. Reads by id and field index are the fast path:
//            integer(), amount(), number(), text(), utf8(), date(), time(), dateTime(), blob(),
//            isNull(), value(), displayText(); row(id) wraps them as a RowView.
//            Empty values are distinct: a date never set is a null QDate, not 1970-01-01.
//            Types: use Amount (exact 1/10000 units) for money so that sums stay exact.
// Cursor     first/next/prior/last, eof/bof (TDataSet rules: next() on the last row sets eof
//            and stays), recNo() (1-based, 0 when empty), setRecNo(), recordCount(),
//            currentRecord(), locate(fields "A;B", values, options) and findRow() (no move),
//            bookmark()/gotoBookmark(), saveState()/restoreState() (filter + current record).
//            Moving the cursor posts a pending edit first. Signal afterScroll().
// Editing    append() or edit(), then field(i)/fieldByName(name) setters, then post() or
//            cancel(); deleteRecord(). Hooks setBeforePost / setBeforeDelete run first and
//            abort the operation by throwing (the table stays in its edit state on a failed
//            post). Reads through field() while editing see the pending values. A post puts
//            the record at its place in the order at once (cheap at either end, a shift of
//            the ids in between otherwise); whole lists go through bulkLoad().
// Order      setIndexFieldNames("DONEM DESC, ID ASC"). Ties keep insertion order; empty values
//            are the lowest (first ascending, last descending). Texts sort without regard to
//            case in Turkish alphabet order (see TurkishFold.h). Calculated fields may be
//            ordered on; their values are read when the order is set and when a record posts.
// Filter     setFilter(text) parses at once and throws FilterError for text it cannot read;
//            setFiltered(on) applies it and goes to the first row (as the tables always did).
//            setFilterCaseInsensitive(on). Grammar: comparisons = <> < <= > >= between a field
//            and a literal ('text', number with "." or ",", 'dd.mm.yyyy', 'dd.mm.yyyy
//            hh:nn:ss', 'hh:nn:ss'), "field like 'pat*tern'" ("*" any run of characters,
//            nothing else is a wildcard), and, or, not, parentheses. Comparing an empty
//            number or date gives false; an empty text compares as "".
// Batching   disableControls()/enableControls() nest; while disabled, grids get no per-row
//            signals and one reset at the end. bulkLoad(n) is the loaders' path: rows are
//            appended without hooks (BeforePost does not run: fill picker copies the same
//            way) or signals; the order and filter are applied once when the loader ends.
//            emptyTable() removes every record. notifyValuesChanged() repaints grids after
//            calculated values changed (it does not re-sort or re-filter).
// Sharing   shareColumns(owner, fields) makes some stored fields of a copy (a picker copy kept
//            in step by hooks) the owner's columns themselves, so their values are held once.
//            Both tables then make and drop their records together, record for record: a
//            record made out of step throws RecordTableError.
// Display    setDisplayText(field, fn) (grids and printouts show fn's text) and
//            setDisplayFormat(field, "#,##0.00") for numbers; displayText(id, field).
//
// Only the user-interface thread uses a table.

#include "core/Amount.h"
#include "platform/table/FieldTypes.h"
#include "platform/table/RecordList.h"
#include "platform/table/TextStore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace velor::table {

class RecordTable;
class CompiledFilter;

// Read access to one record: a stored one, or the pending values of the record being edited.
class RowView {
public:
    RowView(const RecordTable& table, RecordId id)
        : m_table(&table)
        , m_id(id) {}

    const RecordTable& table() const { return *m_table; }
    RecordId id() const { return m_id; }

    bool isNull(int field) const;
    int integer(int field) const;
    double number(int field) const;
    velor::Amount amount(int field) const;
    QString text(int field) const;
    QDate date(int field) const;
    QTime time(int field) const;
    QDateTime dateTime(int field) const;
    QByteArray blob(int field) const;
    QVariant value(int field) const;

private:
    const RecordTable* m_table;
    RecordId m_id;
};

// One field of the current record, TField-like. Reads an empty value as 0, "" or a null date.
class FieldAccess {
public:
    FieldAccess(RecordTable& table, int field)
        : m_table(&table)
        , m_field(field) {}

    int index() const { return m_field; }
    const QString& name() const;

    bool isNull() const;
    int asInteger() const;
    double asFloat() const;
    velor::Amount asAmount() const;
    // Texts as stored; numbers and dates in their plain text form.
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBlob() const;
    QVariant value() const;

    void setInteger(int value);
    void setFloat(double value);
    void setAmount(velor::Amount value);
    // Converts to the field's type; throws RecordTableError for a text that does not convert.
    void setString(const QString& value);
    void setDate(const QDate& value);
    void setTime(const QTime& value);
    void setDateTime(const QDateTime& value);
    void setBlob(const QByteArray& value);
    void setValue(const QVariant& value);
    void clear();

private:
    RecordTable* m_table;
    int m_field;
};

// The rows a filter kept, to be shown again without testing any row (a search text that
// shrinks back to one searched before). Valid while the table's records, values and order
// stay as they were.
struct FilterResult {
    QString filter;
    bool caseInsensitive = false;
    std::vector<RecordId> rows;
    std::uint64_t contentVersion = 0;
};

// The filter and the current record, to put back after working on the table.
struct TableState {
    QString filter;
    bool filtered = false;
    Bookmark current;
};

// The loaders' path into a table; see RecordTable::bulkLoad.
class BulkLoader {
public:
    ~BulkLoader();
    BulkLoader(const BulkLoader&) = delete;
    BulkLoader& operator=(const BulkLoader&) = delete;

    // Starts a record with every field empty; endRow() keeps it. A row still open when the
    // loader ends (a conversion failed half-way) is dropped.
    void beginRow();
    void endRow();

    void setInteger(int field, int value);
    void setFloat(int field, double value);
    void setAmount(int field, velor::Amount value);
    void setText(int field, QStringView value);
    void setDate(int field, const QDate& value);
    void setTime(int field, const QTime& value);
    void setDateTime(int field, const QDateTime& value);
    void setBlob(int field, const QByteArray& value);

    // Applies order and filter, signals one reset and goes to the first row. Also done by the
    // destructor; call it to get these done before the loader goes out of scope.
    void finish();

private:
    friend class RecordTable;
    BulkLoader(RecordTable& table, std::size_t expectedRows);
    int column(int field) const;

    RecordTable* m_table;
    RecordId m_row = NoRecord;
    bool m_finished = false;
};

namespace detail {

// Values of one stored field for every record, indexed by RecordId.
struct Column {
    FieldType type = FieldType::Integer;
    int size = 0;
    std::vector<std::int32_t> i32; // Integer; Date as Julian day; Time as ms of the day
    std::vector<std::int64_t> i64; // Amount units; DateTime as Julian day * 86400000 + ms
    std::vector<double> f64;       // Float; NaN is empty
    TextStore text;                // Text, Memo as UTF-8; "" is empty
    std::vector<QByteArray> blob;
    // Folded sort and match keys (TurkishFold.h), made when first needed, then kept current.
    std::unique_ptr<TextStore> keys;
    // Text columns: each record's place among the keys (equal keys share one), kept by the
    // last sort of rankedFor on this field alone, for as long as no value changed since.
    std::uint64_t writes = 0;
    std::vector<std::uint32_t> rank;
    std::uint64_t rankedAt = ~std::uint64_t(0);
    const void* rankedFor = nullptr;
};

} // namespace detail

class RecordTable : public QObject {
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };
    using CalcFn = std::function<QVariant(const RowView&)>;
    using DisplayFn = std::function<QString(const RowView&)>;
    using Hook = std::function<void(RecordTable&)>;

    explicit RecordTable(const QString& name = {}, QObject* parent = nullptr);
    ~RecordTable() override;

    QString name() const { return objectName(); }

    // --- fields
    int addField(const QString& name, FieldType type, int size = 0);
    int addCalculatedField(const QString& name, FieldType type, int size = 0);
    void setCalculation(int field, CalcFn fn);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int field) const { return m_fields[std::size_t(field)]; }
    int fieldIndex(QStringView name) const;
    int requireField(QStringView name) const;
    QStringList fieldNames() const;

    // --- records (filtered and ordered, unless said otherwise)
    int rowCount() const { return int(view().size()); }
    RecordId recordAt(int row) const { return view()[std::size_t(row)]; }
    // A copy kept for the caller, current as of this call (made again after a change).
    const std::vector<RecordId>& rows() const;
    // Every record in index order, the filter ignored.
    const std::vector<RecordId>& allRecords() const;
    // The same without a copy; valid until contentVersion() changes.
    std::span<const RecordId> order() const { return m_order.span(); }
    int totalCount() const { return int(m_order.size()); }
    // The row of a record, -1 when it is filtered out or gone.
    int rowOf(RecordId id) const;
    bool contains(RecordId id) const { return id < m_alive.size() && m_alive[id]; }

    bool isNull(RecordId id, int field) const;
    int integer(RecordId id, int field) const;
    // Float, Amount and Integer fields as a double.
    double number(RecordId id, int field) const;
    // Amount fields exactly; Float and Integer fields rounded to the unit.
    velor::Amount amount(RecordId id, int field) const;
    // Text and Memo as stored; other types in their plain text form.
    QString text(RecordId id, int field) const;
    // Text and Memo without conversion.
    std::string_view utf8(RecordId id, int field) const;
    QDate date(RecordId id, int field) const;
    QTime time(RecordId id, int field) const;
    QDateTime dateTime(RecordId id, int field) const;
    QByteArray blob(RecordId id, int field) const;
    // Null QVariant when empty; Amount fields as double.
    QVariant value(RecordId id, int field) const;
    RowView row(RecordId id) const { return RowView(*this, id); }

    // --- display
    void setDisplayText(int field, DisplayFn fn);
    void setDisplayFormat(int field, const QString& pattern);
    QString displayText(RecordId id, int field) const;

    // --- cursor
    bool isEmpty() const { return view().empty(); }
    int recordCount() const { return rowCount(); }
    int recNo() const { return m_row + 1; }
    void setRecNo(int recNo);
    // 0-based row of the cursor, -1 when empty.
    int currentRow() const { return m_row; }
    RecordId currentRecord() const;
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Fields separated by ";"; one value per field. Searches the filtered rows from the top.
    bool locate(QStringView fields, const QVariantList& values, LocateOptions options = {});
    bool locate(QStringView field, const QVariant& value, LocateOptions options = {});
    int findRow(QStringView fields, const QVariantList& values, LocateOptions options = {}) const;
    Bookmark bookmark() const;
    // False (cursor unchanged) when the record is gone or filtered out.
    bool gotoBookmark(const Bookmark& mark);
    TableState saveState() const;
    // Filter back as it was; the remembered record, or the first row when it is not visible.
    void restoreState(const TableState& state);

    // --- current record
    FieldAccess field(int field);
    FieldAccess fieldByName(QStringView name);
    RowView current() const;

    // --- editing
    State state() const { return m_state; }
    // A new record, all fields empty; on post() it takes its place in the index order.
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }
    void setBeforeDelete(Hook hook) { m_beforeDelete = std::move(hook); }

    // --- order and filter
    QString indexFieldNames() const { return m_indexText; }
    void setIndexFieldNames(const QString& fields);
    QString filter() const { return m_filterText; }
    void setFilter(const QString& expression);
    // setFilter for a filter that keeps no row the current one drops (the caller vouches for
    // it, e.g. a search text that only grew): only the rows shown now are tested, so each
    // keystroke of a search costs less than the one before.
    void narrowFilter(const QString& expression);
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool on);
    // The filter applied now and the rows it keeps (none unless filtering is on).
    FilterResult filterResult() const;
    // Applies a result kept earlier, filtering on, and goes to the first row; false (nothing
    // changed) when a record, a value or the order changed since it was taken.
    bool restoreFilter(const FilterResult& result);
    // Whether the table shows that result now (restoring it would change nothing).
    bool showsFilterResult(const FilterResult& result) const;
    bool filterCaseInsensitive() const { return m_caseInsensitive; }
    // Counts every change of records, values or order; a kept result holds while it stays.
    std::uint64_t contentVersion() const { return m_contentVersion; }
    // A loader is filling the table (see bulkLoad).
    bool isLoading() const { return m_loading; }
    void setFilterCaseInsensitive(bool on);
    // Whether a record passes the current filter (true when filtering is off).
    bool passesFilter(RecordId id) const;

    // --- batching
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void emptyTable();
    // Loaders append rows here without hooks or signals; see BulkLoader. expectedRows reserves.
    BulkLoader bulkLoad(std::size_t expectedRows = 0);
    // Calculated values changed for every row (e.g. recomputed running balances): repaint.
    void notifyValuesChanged();

    // Bytes held by the records (for measurements); columns shared with an owner are counted
    // by the owner.
    std::size_t memoryBytes() const;

    // Each pair is (this table's field, the owner's field), both stored and of one type and
    // size. Called on two empty tables; the owner must outlive this table. Values written
    // through either table are seen by both.
    void shareColumns(RecordTable& owner, std::span<const std::pair<int, int>> fields);

    // For the filter compiler: the stored column of a field (null for calculated fields) and
    // its folded keys, made on first request.
    const detail::Column* column(int field) const;
    const TextStore& keys(int field) const;

Q_SIGNALS:
    // The current record changed (navigation, locate, delete, filter, loading).
    void afterScroll();
    // For models: the shown rows changed beyond single-row changes.
    void layoutAboutToReset();
    void layoutReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowAboutToMove(int from, int to);
    void rowMoved(int from, int to);
    void rowChanged(int row);
    void valuesChanged();
    // The cursor's row for selection sync; not sent while controls are disabled.
    void currentRowChanged(int row);

private:
    friend class RowView;
    friend class FieldAccess;
    friend class BulkLoader;

    struct IndexField {
        int field = 0;
        bool descending = false;
    };
    struct Cell {
        std::int64_t i = 0;
        double f = 0;
        QString s;
        QByteArray b;
    };

    static constexpr RecordId BufferRecord = NoRecord - 1;

    const RecordList& view() const { return m_filtered && m_filter ? m_view : m_order; }
    detail::Column& storedColumn(int field);
    const detail::Column& storedColumn(int field) const;
    void checkField(int field) const;
    void ensureKeys(int field) const;
    void updateKeys(int col, RecordId id) const;

    // Cell reads shared by RowView and the id-based reads (id may be BufferRecord).
    bool cellIsNull(RecordId id, int field) const;
    std::int64_t cellInt(RecordId id, int field) const;
    double cellFloat(RecordId id, int field) const;
    QString cellText(RecordId id, int field) const;
    QByteArray cellBlob(RecordId id, int field) const;
    QVariant calcValue(RecordId id, int field) const;

    // Editing
    Cell& bufferCell(int field);
    void requireEditing() const;
    void setCellInt(int field, std::int64_t v);
    void setCellFloat(int field, double v);
    void setCellText(int field, const QString& v);
    void setCellBlob(int field, const QByteArray& v);
    void setCellNull(int field);
    void loadBuffer(RecordId id);
    void writeBuffer(RecordId id);
    RecordId newRecord();
    void dropLastRecord();
    // Whether the partner sharing columns with this table holds a record at id.
    bool partnerHolds(RecordId id) const;
    void checkBrowseMode();

    // Order and filter
    int compareRecords(RecordId a, RecordId b) const;
    int compareField(int field, RecordId a, RecordId b) const;
    std::pair<std::uint64_t, std::uint64_t> sortPrefix(const IndexField& f, RecordId id) const;
    void sortAll();
    // Sorting on one text field alone: by the ranks the last such sort kept, when they hold.
    bool sortByRanks(const IndexField& f);
    void keepRanks(const IndexField& f);
    void filterAll();
    std::size_t orderPosition(const RecordList& list, RecordId id) const;
    void updateCalcSortCache(RecordId id);
    void rebuildCalcSortCache();
    void compileFilter();

    // Cursor
    void moveTo(int row, bool forceScroll = false);
    void setCurrentAfterChange(int row, RecordId previous);

    // Signals
    void beginReset();
    void endReset();
    bool signalsLive() const { return m_disableCount == 0 && !m_loading; }

    std::vector<FieldDef> m_fields;
    std::vector<int> m_columnOf; // field -> column index, -1 when calculated
    std::vector<std::shared_ptr<detail::Column>> m_columns;
    std::vector<std::uint8_t> m_columnShared;           // by column: also a column of m_partner
    std::vector<std::uint8_t> m_columnBorrowed;         // by column: m_partner's, shared here
    RecordTable* m_partner = nullptr;                   // the table sharing columns with this one
    std::vector<CalcFn> m_calc;                         // by field
    std::vector<DisplayFn> m_display;                   // by field
    std::vector<QString> m_displayFormat;               // by field
    std::vector<std::vector<QVariant>> m_calcSortCache; // by field, for calculated index fields

    std::vector<std::uint8_t> m_alive; // by RecordId
    RecordList m_order;                // live records in index order
    RecordList m_view;                 // those passing the filter, when filtering
    // The vectors rows() and allRecords() hand out, and the list versions they copy.
    mutable std::vector<RecordId> m_rowsCopy;
    mutable std::vector<RecordId> m_allCopy;
    mutable std::uint64_t m_rowsCopyVersion = ~std::uint64_t(0);
    mutable const RecordList* m_rowsCopySource = nullptr;
    mutable std::uint64_t m_allCopyVersion = ~std::uint64_t(0);
    std::uint32_t m_generation = 0;
    // Counts every change of records, values or order: kept filter results compare it.
    std::uint64_t m_contentVersion = 0;

    QString m_indexText;
    std::vector<IndexField> m_index;
    QString m_filterText;
    std::unique_ptr<CompiledFilter> m_filter;
    bool m_filtered = false;
    bool m_caseInsensitive = false;

    int m_row = -1;
    RecordId m_scrollRecord = NoRecord; // the record afterScroll last announced
    bool m_bof = true;
    bool m_eof = true;

    State m_state = State::Browse;
    RecordId m_editing = NoRecord; // the record being edited (Edit state)
    std::vector<Cell> m_buffer;    // by field; calculated fields unused

    Hook m_beforePost;
    Hook m_beforeDelete;

    int m_disableCount = 0;
    bool m_dirty = false;
    bool m_loading = false;
};

} // namespace velor::table
