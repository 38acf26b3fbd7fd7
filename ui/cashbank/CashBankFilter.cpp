/*
 * Turns the search state of the cash and bank pages into filter expressions for the record table.
 * Each condition is a " and (...)" clause appended to the base "(ID>0)", so a result always reads
 * as one conjunction. Card filters always return at least the base. Movement filters return an
 * empty text when nothing is searched, which the page takes as "unfiltered, with the carry-over
 * row". Search text is trimmed and put into Turkish case, with mode 1 giving upper case and mode 0
 * lower case.
 */
#include "ui/cashbank/CashBankFilter.h"

#include "core/CommonUtils.h"

namespace velor::cashbank {

namespace {

// Every filter starts from this, so each later clause can begin with " and".
const QString Base = QStringLiteral("(ID>0)");

QString form(const QString& text, int mode) {
    return TurkishCase(text.trimmed(), mode);
}

QString statusCondition(bool active) {
    // A true active maps to DURUM = 1. The callers decide which search value means active, and the
    // quick and detailed searches use opposite codes for it.
    return active ? QStringLiteral(" and (DURUM = 1)") : QStringLiteral(" and (DURUM = 0)");
}

// Index 0 and any unknown index add nothing; index 3, for example, keeps only cards whose balance
// is not zero.
QString balanceCondition(int index) {
    switch (index) {
    case 1:
        return QStringLiteral(" and (BAKIYE > 0)");
    case 2:
        return QStringLiteral(" and (BAKIYE < 0)");
    case 3:
        return QStringLiteral(" and (BAKIYE <> 0)");
    default:
        return {};
    }
}

// Index 0 of the kind box means every kind, so box index i picks side.kinds[i-1]. An index past
// the end of the list also adds nothing.
QString kindCondition(const Side& side, int index) {
    if (index < 1 || index > side.kinds.size())
        return {};
    return QStringLiteral(" and (TUR ='") + side.kinds[index - 1].letter + QStringLiteral("')");
}

// Matches either the upper-case or the lower-case form of the text. With startsWith false, "abc"
// gives like '*ABC*' or like '*abc*'.
QString descriptionPattern(const QString& text, bool startsWith) {
    const QString u = form(text, 1);
    const QString l = form(text, 0);
    const QString any = startsWith ? QString() : QStringLiteral("*");
    return QStringLiteral(" and (ACIKLAMA like '") + any + u +
           QStringLiteral("*' or ACIKLAMA like '") + any + l + QStringLiteral("*')");
}

QString codeField(int field) {
    return field == 0 ? QStringLiteral("KOD") : QStringLiteral("OKOD");
}

} // namespace

QString TextPattern(const QString& field, const QString& text, bool startsWith) {
    return QStringLiteral(" and (") + field + QStringLiteral(" like '") +
           (startsWith ? QString() : QStringLiteral("*")) + form(text, 1) + QStringLiteral("*')");
}

QString QuickCardFilter(const Side& side, const CardQuickSearch& s) {
    QString f = Base;
    const QString text = s.text.trimmed();
    // No text condition is added for the placeholder text or for a field index outside 0..2.
    // s.field indexes the side's card text names.
    if (!text.isEmpty() && text != s.placeholder && s.field >= 0 && s.field <= 2)
        f += TextPattern(side.cardTextNames()[s.field], text, s.startsWith);
    if (s.status == 1 || s.status == 2)
        f += statusCondition(s.status == 2);
    f += balanceCondition(s.balance);
    return f;
}

QString DetailedCardFilter(const Side& side, const SearchSlots& slots, bool startsWith) {
    QString f = Base;
    const QStringList names = side.cardTextNames();
    for (int i = 0; i < names.size(); ++i)
        if (!slots[std::size_t(i)].trimmed().isEmpty())
            f += TextPattern(names[i], slots[std::size_t(i)], startsWith);
    // A status slot of "1" means active (DURUM = 1) and "2" passive; any other value leaves the
    // status open.
    const QString& status = slots[std::size_t(side.slots.status())];
    if (status == u"1" || status == u"2")
        f += statusCondition(status == u"1");
    const QString currency = slots[std::size_t(side.slots.currency())].trimmed();
    if (!currency.isEmpty())
        f += QStringLiteral(" and (PBIRIM = '") + form(currency, 1) + QStringLiteral("' )");
    // toInt on an empty or non-numeric slot gives 0, which adds no balance condition.
    f += balanceCondition(slots[std::size_t(side.slots.balance())].toInt());
    return f;
}

QString QuickMovementFilter(const Side& side, const MovementQuickSearch& s) {
    const QString text = s.text.trimmed();
    const bool searched = !text.isEmpty() && text != s.placeholder;
    // With kind index 0 and no text, the result is empty rather than the base, so the caller shows
    // the unfiltered list.
    if (!searched && s.kind <= 0)
        return {};
    QString f = Base;
    if (searched) {
        if (s.field == 0 || s.field == 1)
            f += TextPattern(codeField(s.field), text, s.startsWith);
        else if (s.startsWith)
            f += descriptionPattern(text, true);
        else
            f += QStringLiteral(" and (") + LikeFilter(QStringLiteral("ACIKLAMA"), form(text, 1)) +
                 QStringLiteral(" or ") + LikeFilter(QStringLiteral("ACIKLAMA"), form(text, 0)) +
                 u')';
    }
    f += kindCondition(side, s.kind);
    return f;
}

QString DetailedMovementFilter(const Side& side, const SearchSlots& slots, bool startsWith) {
    const SlotLayout& l = side.slots;
    auto slot = [&](int i) {
        return slots[std::size_t(i)].trimmed();
    };
    // Only the kind, code, special code and description slots decide here. The date slots are used
    // by LoadMovements when it fetches the rows.
    if (slot(l.kind()).isEmpty() && slot(l.code()).isEmpty() && slot(l.specialCode()).isEmpty() &&
        slot(l.description()).isEmpty())
        return {};
    // The kind slot holds the kind box's index as text, so it goes through the same index rule as
    // the quick search.
    QString f = Base + kindCondition(side, slot(l.kind()).toInt());
    if (!slot(l.code()).isEmpty())
        f += TextPattern(QStringLiteral("KOD"), slot(l.code()), startsWith);
    if (!slot(l.specialCode()).isEmpty())
        f += TextPattern(QStringLiteral("OKOD"), slot(l.specialCode()), startsWith);
    if (!slot(l.description()).isEmpty())
        f += descriptionPattern(slot(l.description()), startsWith);
    return f;
}

} // namespace velor::cashbank
