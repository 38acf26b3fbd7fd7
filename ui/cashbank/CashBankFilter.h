#pragma once

#include "ui/cashbank/CashBankSide.h"

#include <QString>

// The filter texts of the cash-box and bank pages, built from their search state. Kept apart
// from the page so that tests read the exact expressions.

namespace velor::cashbank {

// " and (F like 'U*')" (prefix) or " and (F like '*U*')" (contains) of the search text in
// Turkish upper case.
QString TextPattern(const QString& field, const QString& text, bool startsWith);

struct CardQuickSearch {
    QString text; // as typed; the placeholder counts as empty
    QString placeholder;
    int field = 2;   // 0 KOD, 1 OKOD, 2 the card's name
    int status = 0;  // 0 any, 1 passive, 2 active
    int balance = 0; // 0 any, 1 debtors, 2 creditors, 3 both
    bool startsWith = false;
};

QString QuickCardFilter(const Side& side, const CardQuickSearch& search);
QString DetailedCardFilter(const Side& side, const SearchSlots& slots, bool startsWith);

struct MovementQuickSearch {
    QString text;
    QString placeholder;
    int field = 2; // 0 KOD, 1 OKOD, 2 ACIKLAMA
    int kind = 0;  // index of the kind box
    bool startsWith = false;
};

// Empty when nothing is searched (the list then shows unfiltered, with its carry-over row).
QString QuickMovementFilter(const Side& side, const MovementQuickSearch& search);
QString DetailedMovementFilter(const Side& side, const SearchSlots& slots, bool startsWith);

} // namespace velor::cashbank
