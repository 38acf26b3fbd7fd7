/*
 * Keeps the carry-over row of a movement table and the helpers around it: totals of the shown
 * rows, editing a record other than the current one, and returning to the screen position after a
 * reload. A row whose one-character type is "Z" is the carry-over. RemoveCarryOverRow finds it by
 * that type and CarryOverId, AddCarryOverRow builds it, and SumShownRows adds it to the sums but
 * not to the count. SavePosition or SaveGridPosition record a position that RestorePosition or
 * ShowAgain apply after the reload.
 */
#include "ui/lists/MovementRows.h"

#include "platform/widgets/DBGrid.h"

#include <algorithm>

namespace velor::lists {

using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;

char16_t TypeOf(const RecordTable& table, RecordId rec, int typeField) {
    // Only a one-byte type gives a character; an empty or longer value gives 0, which never
    // matches 'Z'.
    const std::string_view tur = table.utf8(rec, typeField);
    return tur.size() == 1 ? char16_t(tur[0]) : 0;
}

void RemoveCarryOverRow(RecordTable& table, const MovementFields& f) {
    for (const RecordId rec : table.allRecords()) {
        if (TypeOf(table, rec, f.type) == u'Z' && table.integer(rec, f.id) == CarryOverId) {
            // setRecNo is one-based here, hence rowOf + 1; only the first matching row is deleted.
            table.setRecNo(table.rowOf(rec) + 1);
            table.deleteRecord();
            return;
        }
    }
}

CarryOver AddCarryOverRow(RecordTable& table, const MovementFields& f, int ownerId,
                          const QDate& start, Amount openingPlus, Amount openingMinus,
                          const QString& description) {
    CarryOver c{false, openingPlus, openingMinus};
    for (const RecordId rec : table.allRecords()) {
        // Only real movements dated before the start date count. For example, openings of 100 plus
        // and 40 minus with earlier rows of 60 and 20 give 160 and 60.
        if (TypeOf(table, rec, f.type) == u'Z' || !(table.date(rec, f.date) < start))
            continue;
        c.plus += table.amount(rec, f.plus);
        c.minus += table.amount(rec, f.minus);
    }
    // A zero balance adds no row, and added stays false.
    if (c.balance() == Amount())
        return c;
    table.append();
    table.field(f.id).setInteger(CarryOverId);
    table.field(f.owner).setInteger(ownerId);
    table.field(f.date).setDate(start);
    table.field(f.time).setTime(QTime(0, 0));
    table.field(f.code).setString(QStringLiteral("Devir"));
    table.field(f.type).setString(QStringLiteral("Z"));
    table.field(f.description)
        .setString(!description.isEmpty() ? description
                                          : start.toString(QStringLiteral("dd.MM.yyyy")) +
                                                QStringLiteral(" - Önceki DEVİR"));
    // Only the positive sides are written; a zero side stays unset.
    if (c.plus > Amount())
        table.field(f.plus).setAmount(c.plus);
    if (c.minus > Amount())
        table.field(f.minus).setAmount(c.minus);
    table.post();
    c.added = true;
    return c;
}

ShownTotals SumShownRows(const RecordTable& table, const MovementFields& f) {
    ShownTotals s;
    for (const RecordId rec : table.rows()) {
        s.plus += table.amount(rec, f.plus);
        s.minus += table.amount(rec, f.minus);
        if (TypeOf(table, rec, f.type) != u'Z')
            ++s.count;
    }
    return s;
}

void EditRecord(RecordTable& table, RecordId rec, const std::function<void(RecordTable&)>& change) {
    if (rec == velor::table::NoRecord || !table.contains(rec))
        return;
    // The current record is edited in place; any other record is reached with controls disabled
    // and the table state saved around the jump.
    const bool moved = table.currentRecord() != rec;
    velor::table::TableState state;
    if (moved) {
        state = table.saveState();
        table.disableControls();
        // A record outside the filtered rows can only be reached with the filter switched off.
        if (table.rowOf(rec) < 0)
            table.setFiltered(false);
        table.setRecNo(table.rowOf(rec) + 1);
    }
    table.edit();
    change(table);
    table.post();
    if (moved) {
        table.restoreState(state);
        table.enableControls();
    }
}

ScreenPosition SavePosition(const RecordTable& table, int visibleBelow) {
    // A negative count of rows below is stored as 0.
    return {table.recNo(), std::max(0, visibleBelow)};
}

void RestorePosition(RecordTable& table, const ScreenPosition& position) {
    const int count = table.recordCount();
    if (position.recNo <= 0 || count == 0)
        return;
    const int current = std::min(position.recNo, count);
    // Moves up to rowsBelow records further, clamped to the count, then back to the saved one.
    // With recNo 10, rowsBelow 5 and 12 records it goes to 12, then 10.
    table.setRecNo(std::min(current + position.rowsBelow, count));
    table.setRecNo(current);
}

ScreenPosition SaveGridPosition(const RecordTable& table, const velor::widgets::DBGrid* grid) {
    // rowAt gives -1 when the viewport's bottom is below the last row, and the model's last row is
    // used instead.
    const int last = grid->rowAt(grid->viewport()->height() - 1);
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    return SavePosition(table, (last < 0 ? rows - 1 : last) - table.currentRow());
}

void ShowAgain(RecordTable& table, int movementId, const ScreenPosition& position) {
    // A given movement id is found by its ID field; 0 falls back to the saved position.
    if (movementId != 0)
        table.locate(QStringLiteral("ID"), movementId);
    else
        RestorePosition(table, position);
}

} // namespace velor::lists
