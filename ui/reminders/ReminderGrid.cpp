/*
 * Gives every reminder grid the same colours and marks. ListFields and CopyFields hold the field
 * numbers of the two reminder tables, ReminderTextColour chooses one cell's text colour, and
 * PaintReminders installs a cell-format callback that applies that colour and a cell painter that
 * draws the state bars. Both callbacks keep the table pointer, so the table must outlive the
 * grid's painting.
 */
#include "ui/reminders/ReminderGrid.h"

#include "ui/lists/ListParts.h"
#include "ui/shell/Theme.h"

#include "core/MovementSides.h"
#include "data/Tables.h"
#include "platform/table/RecordTable.h"
#include "platform/widgets/DBGrid.h"

#include <QPainter>

namespace velor::reminders {

namespace H = velor::data::fld::Hatirlatma;
namespace X = velor::data::fld::XHatirlatma;
using velor::table::RecordId;
using velor::widgets::GridColumn;

// Built once, in the order of the struct's members: id, durum, tur, todid, xgun, renk.
const ReminderGridFields& ListFields() {
    static const ReminderGridFields f{H::ID, H::DURUM, H::TUR, H::TODID, H::XGUN, H::RENK};
    return f;
}

const ReminderGridFields& CopyFields() {
    static const ReminderGridFields f{X::ID, X::DURUM, X::TUR, X::TODID, X::XGUN, X::RENK};
    return f;
}

bool IsPaymentType(const QString& type) {
    // Only a one-character type can match, so an empty type or "BB" is never a payment.
    return type.size() == 1 && velor::IsOneOf(type[0].unicode(), velor::ReminderPayments);
}

QColor ReminderTextColour(const velor::table::RecordTable& t, RecordId rec, const QString& field,
                          const ReminderGridFields& f, const QColor& grey) {
    const auto& colours = velor::shell::ThemeColours();
    // The passive check comes first, so a passive reminder's amount and state are grey too.
    // Completed is tested before overdue, so a settled reminder that is past due still shows as
    // completed.
    if (t.integer(rec, f.durum) != 1)
        return grey;
    if (field == u"TUTAR" && IsPaymentType(t.text(rec, f.tur)))
        return colours.redText;
    if (field == u"XDURUM" && t.integer(rec, f.todid) > 0)
        return colours.completed;
    if (field == u"XDURUM" && t.integer(rec, f.xgun) < 0)
        return colours.redText;
    // An invalid colour tells the caller to keep the grid's own colour.
    return {};
}

void PaintReminders(velor::widgets::DBGrid* grid, const velor::table::RecordTable* t,
                    const ReminderGridFields& f, const QString& markField) {
    grid->setCellFormat([t, f](int row, const GridColumn& c, QStyleOptionViewItem& o) {
        if (row < 0 || row >= t->rowCount())
            return;
        const QColor grey = o.palette.color(QPalette::PlaceholderText);
        const QColor colour = ReminderTextColour(*t, t->recordAt(row), c.field, f, grey);
        if (!colour.isValid())
            return;
        o.palette.setColor(QPalette::Text, colour);
        // A grey row also keeps grey text while selected, so passive reminders stay recognisable
        // under the highlight.
        if (colour == grey)
            o.palette.setColor(QPalette::HighlightedText, colour);
    });
    grid->setCellPainter([t, f, markField](QPainter& p, const QRect& rect, int row,
                                           const GridColumn& c, velor::widgets::GridCellState) {
        if (row < 0 || row >= t->rowCount())
            return;
        const RecordId rec = t->recordAt(row);
        // Records with an ID of 0 or less get no bars at all.
        if (t->integer(rec, f.id) <= 0)
            return;
        const auto& colours = velor::shell::ThemeColours();
        // Because of the else, when markField is "VADE" only the type bar is drawn there, never
        // the colour mark.
        if (c.field == u"VADE")
            velor::lists::DrawStateBar(
                p, rect, IsPaymentType(t->text(rec, f.tur)) ? colours.markRed : colours.markGreen);
        else if (c.field == markField && t->integer(rec, f.renk) > 0)
            velor::lists::DrawStateBar(p, rect, colours.mark(t->integer(rec, f.renk)));
    });
}

} // namespace velor::reminders
