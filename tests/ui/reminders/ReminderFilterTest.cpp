/*
 * Checks that the reminder screens' search boxes become the exact filter text the reminder table
 * expects. It covers quick search, detailed search, sort columns and settling kinds. Each case is
 * checked character for character against the expected filter. A change in spacing, case or clause
 * order therefore fails here.
 */
#include "ui/reminders/ReminderFilter.h"

#include <gtest/gtest.h>

namespace velor::reminders {
namespace {

// Fixed day passed to the quick filter, so the "today" case always expands to the same
// '13.05.2026' bounds whatever the clock says.
const QDate Today(2026, 5, 13);

// One quick-search input and its expected filter; `name` is streamed into the failure message so a
// broken row can be identified.
struct QuickCase {
    const char* name;
    ReminderQuickSearch search;
    const char* filter;
};

// Guards the quick search's exact clauses: word patterns, quotes, the placeholder, the boxes.
TEST(ReminderFilter, QuickSearchClauses) {
    // Passed as both the hint and, in one case, the typed text: text equal to it yields only
    // "(ID>0)", like empty or blank text.
    const QString ph = QStringLiteral("Unvan ile Hızlı Ara");
    // Words are upper-cased with the dotted İ ("o'neil" gives 'O"NEİL*'). Column 1 repeats the
    // same clause for GSM because digits have no case. Column 2 adds a lower-case alternative for
    // ACIKLAMA, so "Çek" gives 'ÇEK*' or 'çek*'. The last flag anchors the match at the start.
    const QuickCase cases[] = {
        {"nothing", {QString(), ph, 0, 0, 0, false}, "(ID>0)"},
        {"placeholder", {ph, ph, 0, 0, 0, false}, "(ID>0)"},
        {"blanks", {QStringLiteral("   "), ph, 0, 0, 0, false}, "(ID>0)"},
        {"two words anywhere",
         {QStringLiteral("ab  cd"), ph, 0, 0, 0, false},
         "(ID>0) and (UNVAN like '*AB*' and UNVAN like '*CD*')"},
        {"title from the start",
         {QStringLiteral("ış"), ph, 0, 0, 0, true},
         "(ID>0) and (UNVAN like 'IŞ*')"},
        {"a quote becomes a double quote",
         {QStringLiteral("o'neil"), ph, 0, 0, 0, true},
         "(ID>0) and (UNVAN like 'O\"NEİL*')"},
        {"mobile anywhere",
         {QStringLiteral("532"), ph, 1, 0, 0, false},
         "(ID>0) and (GSM like '*532*' or GSM like '*532*')"},
        {"description from the start",
         {QStringLiteral("Çek"), ph, 2, 0, 0, true},
         "(ID>0) and (ACIKLAMA like 'ÇEK*' or ACIKLAMA like 'çek*')"},
        {"today",
         {QString(), ph, 0, 1, 0, false},
         "(ID>0) and (VADE >='13.05.2026' and VADE <='13.05.2026')"},
        {"waiting", {QString(), ph, 0, 9, 0, false}, "(ID>0) and (TODID = 0) and (DURUM = 1)"},
        {"completed", {QString(), ph, 0, 10, 0, false}, "(ID>0) and (TODID > 0)"},
        {"all collections without I",
         {QString(), ph, 0, 0, 7, false},
         "(ID>0) and ((TUR = 'A') or (TUR = 'C') or (TUR = 'E') or (TUR = 'G'))"},
        {"received cheques and a title",
         {QStringLiteral("x"), ph, 0, 0, 2, false},
         "(ID>0) and (UNVAN like '*X*') and (TUR ='C')"},
    };
    // Every row is checked even after a failure, so one run reports all broken cases.
    for (const QuickCase& c : cases)
        EXPECT_EQ(QuickReminderFilter(c.search, Today), QString::fromUtf8(c.filter)) << c.name;
}

// Guards the detailed search's clauses, the missing blank before the date clause included.
TEST(ReminderFilter, DetailedSearchClauses) {
    // A default slot set has every slot empty, so only the title words add a clause here.
    ReminderSlots title;
    title[SlotTitle] = QStringLiteral("ab cd");
    EXPECT_EQ(DetailedReminderFilter(title, false),
              "(ID>0) and (UNVAN like '*AB*' and UNVAN like '*CD*')");
    // Each slot adds its own clause, in the fixed order date, type, state, currency, description.
    // Type "8" expands to B, D, F and H, and state "4" becomes DURUM = 0.
    ReminderSlots all;
    all[SlotFirstDue] = QStringLiteral("01.05.2026");
    all[SlotLastDue] = QStringLiteral("31.05.2026");
    all[SlotType] = QStringLiteral("8");
    all[SlotState] = QStringLiteral("4");
    all[SlotCurrency] = QStringLiteral("USD");
    all[SlotDescription] = QStringLiteral("ç");
    EXPECT_EQ(DetailedReminderFilter(all, true),
              "(ID>0)and (VADE >='01.05.2026' and VADE <='31.05.2026') and ((TUR = 'B') or "
              "(TUR = 'D') or (TUR = 'F') or (TUR = 'H')) and (DURUM = 0) and (PBIRIM = 'USD' ) "
              "and (ACIKLAMA like 'Ç*' or ACIKLAMA like 'ç*')");
    // Without the from-start flag, each description word is matched anywhere. The words are tried
    // once in upper case and once in lower case, grouped with "or".
    ReminderSlots description;
    description[SlotDescription] = QStringLiteral("a b");
    description[SlotState] = QStringLiteral("1");
    EXPECT_EQ(DetailedReminderFilter(description, false),
              "(ID>0) and (TODID = 0) and (DURUM = 1) and ((ACIKLAMA like '*A*' and ACIKLAMA like "
              "'*B*') or (ACIKLAMA like '*a*' and ACIKLAMA like '*b*'))");
}

// Guards the title sort: the state and days columns sort by due date, type by its code.
TEST(ReminderFilter, SortFieldsAndSettlingKinds) {
    // Computed display columns map to a real table column to sort by; a plain column name passes
    // through unchanged.
    EXPECT_EQ(ReminderSortField(QStringLiteral("XDURUM")), "VADE");
    EXPECT_EQ(ReminderSortField(QStringLiteral("XGUN")), "VADE");
    EXPECT_EQ(ReminderSortField(QStringLiteral("XTUR")), "TUR");
    EXPECT_EQ(ReminderSortField(QStringLiteral("XTAKSIT")), "TAKSIT");
    EXPECT_EQ(ReminderSortField(QStringLiteral("UNVAN")), "UNVAN");
    for (const char* t : {"A", "C", "E", "G", "I"})
        EXPECT_EQ(SettlingKinds(QString::fromLatin1(t)), "TUV") << t;
    for (const char* t : {"B", "D", "F", "H"})
        EXPECT_EQ(SettlingKinds(QString::fromLatin1(t)), "OPR") << t;
}

} // namespace
} // namespace velor::reminders
