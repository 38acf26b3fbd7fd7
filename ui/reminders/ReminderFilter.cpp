/*
 * Builds the text filters of the reminder lists from the user's choices, with no window involved.
 * QuickReminderFilter starts from "(ID>0)" and appends a period or state clause, a search-text
 * clause for the chosen field and the type clause, in that order. DetailedReminderFilter appends
 * clauses for the non-empty slots of the eight detailed-search texts. ReminderSortField maps
 * computed column names to stored fields, and SettlingKinds picks the movement kinds a reminder
 * type settles.
 */
#include "ui/reminders/ReminderFilter.h"

#include "core/CommonUtils.h"
#include "ui/reminders/ReminderGrid.h"

#include <QStringList>

namespace velor::reminders {

namespace {

QString upper(const QString& text) {
    return TurkishCase(text, 1);
}

QString lower(const QString& text) {
    return TurkishCase(text, 0);
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Either case, from the start or anywhere: " and (F like 'UP*' or F like 'low*')".
QString bothCases(const QString& field, const QString& text, bool startsWith) {
    // With startsWith the pattern has no leading star and matches only from the start of the
    // field; otherwise the leading star lets the text match anywhere.
    const QString star = startsWith ? QString() : QStringLiteral("*");
    return QStringLiteral(" and (") + field + QStringLiteral(" like '") + star + upper(text) +
           QStringLiteral("*' or ") + field + QStringLiteral(" like '") + star + lower(text) +
           QStringLiteral("*')");
}

QString titleClause(const QString& text, bool startsWith) {
    // Titles are searched in the upper-cased form only, unlike GSM and ACIKLAMA, which are
    // searched in both cases.
    if (startsWith)
        return QStringLiteral(" and (UNVAN like '") + upper(text) + QStringLiteral("*')");
    return QStringLiteral(" and ") + LikeFilter(QStringLiteral("UNVAN"), upper(text));
}

} // namespace

// Index 0, and any index outside 1–8, gives an empty string, so the list is not narrowed by type.
// Index 7 groups A, C, E and G, and index 8 groups B, D, F and H.
QString ReminderTypeClause(int index) {
    switch (index) {
    case 1:
        return QStringLiteral(" and (TUR ='A')");
    case 2:
        return QStringLiteral(" and (TUR ='C')");
    case 3:
        return QStringLiteral(" and (TUR ='E')");
    case 4:
        return QStringLiteral(" and (TUR ='B')");
    case 5:
        return QStringLiteral(" and (TUR ='D')");
    case 6:
        return QStringLiteral(" and (TUR ='F')");
    case 7:
        return QStringLiteral(" and ((TUR = 'A') or (TUR = 'C') or (TUR = 'E') or (TUR = 'G'))");
    case 8:
        return QStringLiteral(" and ((TUR = 'B') or (TUR = 'D') or (TUR = 'F') or (TUR = 'H'))");
    default:
        return {};
    }
}

QString QuickReminderFilter(const ReminderQuickSearch& s, const QDate& today) {
    // Indexed by period − 1, so period 3 picks "bu_hafta" and period 8 picks "gelecek_yil".
    static const char* const presets[] = {"bugun", "yarin",      "bu_hafta", "gelecek_hafta",
                                          "bu_ay", "gelecek_ay", "bu_yil",   "gelecek_yil"};
    QString f = QStringLiteral("(ID>0)");
    // Periods 1–8 give a due-date range that includes both of its ends. Period 9 keeps active
    // reminders with no movement made yet, and period 10 keeps those with a movement. Any other
    // period adds nothing.
    if (s.period >= 1 && s.period <= 8) {
        const auto range = DateRangePreset(QString::fromLatin1(presets[s.period - 1]), today);
        f += QStringLiteral(" and (VADE >='") + dateText(range.first.date()) +
             QStringLiteral("' and VADE <='") + dateText(range.second.date()) +
             QStringLiteral("')");
    } else if (s.period == 9) {
        f += QStringLiteral(" and (TODID = 0) and (DURUM = 1)");
    } else if (s.period == 10) {
        f += QStringLiteral(" and (TODID > 0)");
    }
    const QString text = s.text.trimmed();
    // The text is trimmed first, so text of only spaces searches nothing, and neither does the
    // field's own caption.
    if (!text.isEmpty() && text != s.placeholder) {
        // A field outside 0–2 adds no text clause, but the type clause below still applies.
        switch (s.field) {
        case 0:
            f += titleClause(text, s.startsWith);
            break;
        case 1:
            f += bothCases(QStringLiteral("GSM"), text, s.startsWith);
            break;
        case 2:
            f += bothCases(QStringLiteral("ACIKLAMA"), text, s.startsWith);
            break;
        default:
            break;
        }
    }
    f += ReminderTypeClause(s.type);
    return f;
}

QString DetailedReminderFilter(const ReminderSlots& slots, bool startsWith) {
    QString f = QStringLiteral("(ID>0)");
    // The range clause is added only when a first due date was typed, and both dates go in as
    // typed, without reformatting.
    if (!slots[SlotFirstDue].isEmpty())
        f += QStringLiteral("and (VADE >='") + slots[SlotFirstDue] +
             QStringLiteral("' and VADE <='") + slots[SlotLastDue] + QStringLiteral("')");
    // An empty or non-numeric type slot converts to 0, which adds no type clause.
    f += ReminderTypeClause(slots[SlotType].toInt());
    const QString state = slots[SlotState];
    // States 1 and 2 match the quick search's periods 9 and 10. State 3 keeps every active
    // reminder and state 4 every passive one. Any other text adds nothing.
    if (state == u"1")
        f += QStringLiteral(" and (TODID = 0) and (DURUM = 1)");
    else if (state == u"2")
        f += QStringLiteral(" and (TODID > 0)");
    else if (state == u"3")
        f += QStringLiteral(" and (DURUM = 1)");
    else if (state == u"4")
        f += QStringLiteral(" and (DURUM = 0)");
    if (!slots[SlotCurrency].isEmpty())
        f += QStringLiteral(" and (PBIRIM = '") + slots[SlotCurrency] + QStringLiteral("' )");
    const QString title = slots[SlotTitle];
    if (!title.isEmpty())
        f += titleClause(title, startsWith);
    const QString description = slots[SlotDescription];
    // A prefix search uses the same both-case clause as the quick search, while a search anywhere
    // ORs two LikeFilter clauses, one upper-cased and one lower-cased.
    if (!description.isEmpty()) {
        if (startsWith)
            f += bothCases(QStringLiteral("ACIKLAMA"), description, true);
        else
            f += QStringLiteral(" and (") +
                 LikeFilter(QStringLiteral("ACIKLAMA"), upper(description)) +
                 QStringLiteral(" or ") +
                 LikeFilter(QStringLiteral("ACIKLAMA"), lower(description)) + QStringLiteral(")");
    }
    return f;
}

// Computed columns sort by the stored field behind them, so "XGUN" sorts by VADE. Any other name,
// such as "TUTAR", is returned unchanged.
QString ReminderSortField(const QString& columnField) {
    if (columnField == u"XTUR")
        return QStringLiteral("TUR");
    if (columnField == u"XTAKSIT")
        return QStringLiteral("TAKSIT");
    if (columnField == u"XDURUM" || columnField == u"XGUN")
        return QStringLiteral("VADE");
    return columnField;
}

// Only a payment type gives "OPR"; every other text, including an empty or multi-character one,
// gives "TUV".
QString SettlingKinds(const QString& type) {
    return IsPaymentType(type) ? QStringLiteral("OPR") : QStringLiteral("TUV");
}

} // namespace velor::reminders
