#pragma once

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QDate>

#include <functional>

// Row mechanics every movement list shares: the carry-over row, the totals of the rows on
// screen, a local correction of a record off the cursor and keeping the rows on screen.

namespace velor::widgets {
class DBGrid;
}

namespace velor::lists {

// The fields of a movement table that these mechanics read and write.
struct MovementFields {
    int id;
    int owner; // the card the movement belongs to (CID, KID or BID)
    int date;
    int time;
    int code;
    int type;
    int description;
    int plus;  // debit or income
    int minus; // credit or expense
};

// The client-only row that brings the balance of the earlier movements forward.
inline constexpr int CarryOverId = 99999999;

char16_t TypeOf(const velor::table::RecordTable& table, velor::table::RecordId rec, int typeField);

// Deletes the carry-over row ("Z") if there is one; the filter must be off.
void RemoveCarryOverRow(velor::table::RecordTable& table, const MovementFields& f);

struct CarryOver {
    bool added = false;
    velor::Amount plus;
    velor::Amount minus;
    velor::Amount balance() const { return plus - minus; }
};

// Sums the movements before `start` (the carry-over row excluded) on top of the opening
// totals, and appends the "Devir" row dated `start` when the balance is not zero. The gross
// sums go into its plus and minus fields. Its description is "dd.mm.yyyy - Önceki DEVİR" of
// the start unless `description` names another.
CarryOver AddCarryOverRow(velor::table::RecordTable& table, const MovementFields& f, int ownerId,
                          const QDate& start, velor::Amount openingPlus = {},
                          velor::Amount openingMinus = {}, const QString& description = {});

struct ShownTotals {
    velor::Amount plus;
    velor::Amount minus;
    int count = 0; // movements, the carry-over row not counted
};
// Over the rows the filter lets through, the carry-over row included in the sums.
ShownTotals SumShownRows(const velor::table::RecordTable& table, const MovementFields& f);

// Changes a record that may be off the cursor or filtered out, then puts the cursor and the
// filter back as they were.
void EditRecord(velor::table::RecordTable& table, velor::table::RecordId rec,
                const std::function<void(velor::table::RecordTable&)>& change);

// Where the cursor and the visible rows were, so that a refresh shows the same rows again.
struct ScreenPosition {
    int recNo = 0;
    int rowsBelow = 0; // from the current row to the last visible one
};
// `visibleBelow`: rows shown under the current one.
ScreenPosition SavePosition(const velor::table::RecordTable& table, int visibleBelow);
// Goes forward to the remembered last visible row, then back to the current one, so a grid
// that follows the cursor scrolls the same rows into view.
void RestorePosition(velor::table::RecordTable& table, const ScreenPosition& position);

// Where the cursor is in a grid showing the table, and the rows shown under it.
ScreenPosition SaveGridPosition(const velor::table::RecordTable& table,
                                const velor::widgets::DBGrid* grid);
// After a local refresh: the movement with that id selected, or (0) the rows that were on
// screen shown again.
void ShowAgain(velor::table::RecordTable& table, int movementId, const ScreenPosition& position);

} // namespace velor::lists
