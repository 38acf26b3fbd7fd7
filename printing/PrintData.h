#pragma once

#include "core/Amount.h"
#include "platform/report/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TDM;

namespace velor::table {
class RecordTable;
}

// What the print window computes for the report engine besides the record tables: the paper
// sizes of a print kind, the `Toplam` rows of the lists and the bank accounts offered.

namespace velor::printing {

// The kinds a printout is opened with; the same texts name templates, saved layouts and
// the keys of section PRINT.
namespace kind {
inline const QString CariKart = QStringLiteral("CariKart");
inline const QString CariHesap = QStringLiteral("CariHesap");
inline const QString KasaKart = QStringLiteral("KasaKart");
inline const QString KasaHesap = QStringLiteral("KasaHesap");
inline const QString BankaKart = QStringLiteral("BankaKart");
inline const QString BankaHesap = QStringLiteral("BankaHesap");
inline const QString Hatirlatma = QStringLiteral("Hatirlatma");
inline const QString RaporCari = QStringLiteral("RaporCari");
inline const QString DataDetay = QStringLiteral("DataDetay");
} // namespace kind

// The paper sizes offered, as shown: "A4", "80mm", "A5".
QStringList PaperSizes(const QString& printKind);
// Statements of one card ("CariHesap", "KasaHesap", "BankaHesap").
bool IsStatementKind(const QString& printKind);
// Lists whose printout ends with the `Toplam` blocks.
bool IsListKind(const QString& printKind);
// The kinds that offer "Banka Ekle" and "Not Ekle": statements and receipts.
bool OffersBankAndNote(const QString& printKind);
// The record table a kind prints; null for the receipt.
velor::table::RecordTable* KindTable(TDM& dm, const QString& printKind);

// One `Toplam` row: a currency and up to four sums (the fourth only for reminders and reports).
struct TotalsRow {
    QString currency;
    std::array<velor::Amount, 4> sums{};
    bool hasFourth = false;
    bool operator==(const TotalsRow&) const = default;
};

// The totals of a list kind over the rows its table shows, in their filter; one row per
// currency in ascending order of the code. Other kinds have none.
QList<TotalsRow> ListTotals(TDM& dm, const QString& printKind);
// `Toplam` as the templates read it: ID (from 1), TOPLAM1 … TOPLAM4, PBIRIM.
std::shared_ptr<velor::report::MapDataSet> TotalsDataSet(const QList<TotalsRow>& rows);

// A bank account offered by "Banka Ekle": the item text ("TL - Banka") and its details.
struct BankItem {
    int id = 0;
    QString text;
    QString bankaAdi, hesapAdi, iban;
};
// Every bank account of X_BankaKart, whatever its filter shows.
QList<BankItem> BankItems(const TDM& dm);

} // namespace velor::printing
