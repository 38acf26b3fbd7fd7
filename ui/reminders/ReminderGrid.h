#pragma once

#include "platform/table/FieldTypes.h"

#include <QColor>
#include <QString>

namespace velor::table {
class RecordTable;
}

namespace velor::widgets {
class DBGrid;
}

namespace velor::reminders {

// The reminder fields the grids colour and mark by; T_Hatirlatma and its copy X_Hatirlatma
// number them differently.
struct ReminderGridFields {
    int id, durum, tur, todid, xgun, renk;
};
const ReminderGridFields& ListFields(); // T_Hatirlatma
const ReminderGridFields& CopyFields(); // X_Hatirlatma

// How every reminder grid paints a row: a passive reminder grey in every cell; otherwise the
// amount of a payment in the payment colour and the state in the completed colour once a
// movement was made from it, in the overdue colour while it is past due. After the text, the
// type bar in the due-date cell (green for collections, red for payments) and the colour mark in
// the cell of `markField`.
void PaintReminders(velor::widgets::DBGrid* grid, const velor::table::RecordTable* table,
                    const ReminderGridFields& fields, const QString& markField);

// The text colour of one cell by that rule: `grey` for a passive reminder, else the payment,
// completed or overdue colour, else an invalid colour (the grid's own).
QColor ReminderTextColour(const velor::table::RecordTable& table, velor::table::RecordId rec,
                          const QString& field, const ReminderGridFields& fields,
                          const QColor& grey);

// Whether the reminder type is one of the payment kinds (B, D, F, H).
bool IsPaymentType(const QString& type);

} // namespace velor::reminders
