#pragma once

#include <QDate>
#include <QString>

#include <array>

// The filter texts of the reminder lists, as pure functions of what the user chose, so that the
// exact clauses can be checked without a window.

namespace velor::reminders {

// The eight texts the detailed search writes and the list filters by.
enum ReminderSlot : int {
    SlotPeriod = 0,   // preset index "1"-"8" or empty
    SlotFirstDue = 1, // "dd.mm.yyyy" as typed
    SlotLastDue = 2,
    SlotType = 3,     // "1"-"8" or empty
    SlotState = 4,    // "1"-"4" or empty
    SlotCurrency = 5, // three-letter code or empty
    SlotTitle = 6,
    SlotDescription = 7,
    SlotCount = 8,
};
using ReminderSlots = std::array<QString, SlotCount>;

// What the quick search of the reminder list holds.
struct ReminderQuickSearch {
    QString text;            // as typed
    QString placeholder;     // the field's caption, which searches nothing
    int field = 0;           // 0 title, 1 mobile number, 2 description
    int period = 0;          // the period and state box
    int type = 0;            // the type box
    bool startsWith = false; // "FTSArama" 1: as typed, from the start
};

// The type box's clause for index 1-8 (" and (TUR ='A')" …); empty for any other index. The
// two group filters name G and H but not I.
QString ReminderTypeClause(int index);
QString QuickReminderFilter(const ReminderQuickSearch& search, const QDate& today);
QString DetailedReminderFilter(const ReminderSlots& slots, bool startsWith);

// The field a click on a column title sorts by: the type code for its name, the instalment
// number for its text, the due date for the state and the days left.
QString ReminderSortField(const QString& columnField);

// "TUV" (collections) or "OPR" (payments): the movement kinds a reminder of this type settles.
QString SettlingKinds(const QString& type);

} // namespace velor::reminders
