/*
 * Writes reminders the service has just saved into T_Hatirlatma as local rows. AppendReminders
 * fills one row per numbered instalment, or one row for a single reminder, posting and counting
 * each with the table's controls disabled. LocalInstalment gives each row's amount.
 */
#include "data/ReminderRows.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"

#include <algorithm>

namespace velor::data {

velor::Amount LocalInstalment(velor::Amount total, int count) {
    // Below two instalments the total stands whole; with total 100 and count 3 the share is 100 /
    // 3, kept as 33.333.
    return count < 2 ? total
                     : velor::Amount::fromDouble(RoundToDecimals(total.toDouble() / count, 3));
}

void AppendReminders(TDM& dm, const NewReminders& n) {
    namespace H = fld::Hatirlatma;
    velor::table::RecordTable& r = dm.T_Hatirlatma;
    const bool series = n.count >= 2;
    // A series is capped by the numbers the service returned: count 6 with 4 ids gives 4 rows.
    const int rows = series ? std::min<int>(n.count, int(n.ids.size())) : 1;
    if (n.ids.isEmpty())
        return;
    const int firstId = n.ids.first().toInt();
    const velor::table::Bookmark mark = r.bookmark();
    r.disableControls();
    for (int k = 1; k <= rows; ++k) {
        r.append();
        r.field(H::ID).setInteger(series ? n.ids[k - 1].toInt() : firstId);
        r.field(H::CID).setInteger(n.cid);
        r.field(H::DURUM).setInteger(1);
        r.field(H::TARIH).setDate(n.date);
        r.field(H::SAAT).setTime(n.time);
        // Counted from the first due date each time, so that 31 January gives every month end.
        r.field(H::VADE).setDate(n.due.addMonths(k - 1));
        r.field(H::TUR).setString(n.tur);
        r.field(H::ACIKLAMA).setString(n.aciklama);
        r.field(H::UNVAN).setString(n.unvan);
        r.field(H::GSM).setString(n.gsm);
        r.field(H::RENK).setInteger(0);
        r.field(H::CARIDID).setInteger(n.caridid);
        r.field(H::TODID).setInteger(0);
        r.field(H::PBIRIM).setString(n.pbirim);
        r.field(H::TUTAR).setAmount(LocalInstalment(n.total, series ? n.count : 1));
        if (series) {
            r.field(H::TAKSIT).setInteger(k);
            r.field(H::TAKSITTOP).setInteger(n.count);
            // Every instalment of a series carries the first ID, which ties them together as one
            // group.
            r.field(H::TAKSITID).setInteger(firstId);
        } else {
            r.field(H::TAKSITID).setInteger(0);
        }
        r.post();
        ++dm.ReminderCount;
    }
    r.enableControls();
    r.gotoBookmark(mark);
}

} // namespace velor::data
