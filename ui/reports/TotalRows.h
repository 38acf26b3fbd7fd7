#pragma once

#include "core/Amount.h"

#include <QList>
#include <QString>

namespace velor::table {
class RecordTable;
}

namespace velor::reports {

// The lists the totals window sums; the texts are the window's kind names.
enum class TotalKind {
    CariKart,   // "Cari Kart": the account cards
    CariHesap,  // "Cari Hesap": the movements of one account
    KasaKart,   // "Kasa Kart"
    KasaHesap,  // "Kasa Hesap"
    BankaKart,  // "Banka Kart"
    BankaHesap, // "Banka Hesap"
    Hatirlatma, // "Hatırlatma": the reminders
    Rapor,      // "Rapor": the report rows
};

QString TotalKindText(TotalKind kind);

// One row of the totals window. A currency header and the separator have no currency and
// show no amount.
struct TotalLine {
    QString label;
    velor::Amount amount;
    QString currency;
    bool bold = false;
    bool operator==(const TotalLine&) const = default;
};

struct TotalsSheet {
    QList<TotalLine> lines;
    int height = 0;      // of the window, by the number of currencies
    int currentLine = 0; // 0-based row of the totals grid that starts selected
};

// Sums the rows `table` shows through its filter, exactly (units of 1/10000); the table's
// cursor is not moved. `cardCurrency` is the currency of the one card whose movements a
// movement list holds; the card and report lists group by their rows' own currencies.
TotalsSheet ComputeTotals(TotalKind kind, const velor::table::RecordTable& table,
                          const QString& cardCurrency = {});

} // namespace velor::reports
