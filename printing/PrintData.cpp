/*
 * Classifies the print kinds and computes the per-currency totals set that list printouts show.
 * PaperSizes, IsStatementKind, IsListKind and OffersBankAndNote decide what the window offers for
 * a kind, and KindTable maps a kind to its record table. ListTotals picks the summing rule for the
 * kind; each rule walks the table's rows and adds into a Sums map keyed by currency. TotalsDataSet
 * turns those rows into the engine's table with ID, TOPLAM1 to TOPLAM4 and PBIRIM columns.
 * BankItems lists the bank accounts offered to print.
 */
#include "printing/PrintData.h"

#include "data/DataModule.h"
#include "data/Tables.h"

#include <QVariantMap>

#include <map>

namespace velor::printing {

namespace fld = velor::data::fld;
using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;

// Receipts offer A5 and 80mm, statements A4 and 80mm, all other kinds A4 only.
QStringList PaperSizes(const QString& printKind) {
    if (printKind == kind::DataDetay)
        return {QStringLiteral("A5"), QStringLiteral("80mm")};
    if (IsStatementKind(printKind))
        return {QStringLiteral("A4"), QStringLiteral("80mm")};
    return {QStringLiteral("A4")};
}

bool IsStatementKind(const QString& printKind) {
    return printKind == kind::CariHesap || printKind == kind::KasaHesap ||
           printKind == kind::BankaHesap;
}

bool IsListKind(const QString& printKind) {
    return printKind == kind::CariKart || printKind == kind::KasaKart ||
           printKind == kind::BankaKart || printKind == kind::Hatirlatma ||
           printKind == kind::RaporCari;
}

bool OffersBankAndNote(const QString& printKind) {
    return IsStatementKind(printKind) || printKind == kind::DataDetay;
}

RecordTable* KindTable(TDM& dm, const QString& printKind) {
    // The pairs hold references to the kind constants; a kind not in the list gets null.
    const std::pair<const QString&, RecordTable*> tables[] = {
        {kind::CariKart, &dm.T_CariKart},     {kind::CariHesap, &dm.T_Cari},
        {kind::KasaKart, &dm.T_KasaKart},     {kind::KasaHesap, &dm.T_Kasa},
        {kind::BankaKart, &dm.T_BankaKart},   {kind::BankaHesap, &dm.T_Banka},
        {kind::Hatirlatma, &dm.T_Hatirlatma}, {kind::RaporCari, &dm.T_RaporCari},
    };
    for (const auto& [name, table] : tables) {
        if (name == printKind)
            return table;
    }
    return nullptr;
}

namespace {

// Sums per currency, ordered by the code as the map keeps it.
class Sums {
public:
    TotalsRow& row(const QString& currency) {
        // The map creates a zeroed row the first time a currency is seen.
        TotalsRow& r = m_rows[currency];
        r.currency = currency;
        return r;
    }
    // Rows come out ordered by currency code; fourth marks whether the fourth sum is printed.
    QList<TotalsRow> rows(bool fourth) const {
        QList<TotalsRow> out;
        for (const auto& [currency, r] : m_rows) {
            out.append(r);
            out.back().hasFourth = fourth;
        }
        return out;
    }

private:
    std::map<QString, TotalsRow> m_rows;
};

bool typeIn(const QString& type, QStringView codes) {
    // Only a type of exactly one character can match; an empty or longer type never does.
    return type.size() == 1 && codes.contains(type.front());
}

QList<TotalsRow> accountTotals(const RecordTable& t) {
    namespace K = fld::CariKart;
    Sums sums;
    for (const RecordId id : t.rows()) {
        const Amount balance = t.amount(id, K::BAKIYE);
        // Zero balances are skipped. Example, TL balances 100 and -40: sums are 100, -40 and 60.
        if (balance.isZero())
            continue;
        TotalsRow& r = sums.row(t.text(id, K::PBIRIM));
        if (balance > Amount())
            r.sums[0] += balance;
        else
            r.sums[1] += balance; // printed as the negative sum
        r.sums[2] += balance;
    }
    return sums.rows(false);
}

// Cash boxes and bank accounts share their income and expense fields' meaning.
QList<TotalsRow> incomeTotals(const RecordTable& t, int currencyField, int incomeField,
                              int expenseField) {
    Sums sums;
    for (const RecordId id : t.rows()) {
        const Amount income = t.amount(id, incomeField);
        const Amount expense = t.amount(id, expenseField);
        // Skipped only when neither income nor expense is positive. Example, income 50 and expense
        // 20: sums 50, -20 and 30.
        if (income <= Amount() && expense <= Amount())
            continue;
        TotalsRow& r = sums.row(t.text(id, currencyField));
        r.sums[0] += income;
        r.sums[1] -= expense;
        r.sums[2] += income - expense;
    }
    return sums.rows(false);
}

QList<TotalsRow> reminderTotals(const RecordTable& t) {
    namespace H = fld::Hatirlatma;
    Sums sums;
    for (const RecordId id : t.rows()) {
        const Amount amount = t.amount(id, H::TUTAR);
        // Non-positive amounts are skipped before any currency row is made.
        if (amount <= Amount())
            continue;
        TotalsRow& r = sums.row(t.text(id, H::PBIRIM));
        const QString type = t.text(id, H::TUR);
        const bool waiting = t.integer(id, H::DURUM) == 1 && t.integer(id, H::TODID) == 0;
        const int column = typeIn(type, u"ACEGI") ? 0 : typeIn(type, u"BDFH") ? 2 : -1;
        if (column < 0)
            continue;
        r.sums[std::size_t(column)] += amount;
        if (waiting)
            r.sums[std::size_t(column) + 1] += amount;
    }
    return sums.rows(true);
}

QList<TotalsRow> reportTotals(const RecordTable& t) {
    namespace R = fld::RaporCari;
    Sums sums;
    for (const RecordId id : t.rows()) {
        // Every row creates its currency's totals row, even when its type matches none of the
        // lists.
        TotalsRow& r = sums.row(t.text(id, R::PBIRIM));
        const QString type = t.text(id, R::TUR);
        if (typeIn(type, u"BX"))
            r.sums[0] += t.amount(id, R::BORC);
        else if (typeIn(type, u"TUV"))
            r.sums[1] += t.amount(id, R::ALACAK);
        else if (typeIn(type, u"AY"))
            r.sums[2] += t.amount(id, R::ALACAK);
        else if (typeIn(type, u"OPR"))
            r.sums[3] += t.amount(id, R::BORC);
    }
    return sums.rows(true);
}

} // namespace

QList<TotalsRow> ListTotals(TDM& dm, const QString& printKind) {
    if (printKind == kind::CariKart)
        return accountTotals(dm.T_CariKart);
    if (printKind == kind::KasaKart)
        return incomeTotals(dm.T_KasaKart, fld::KasaKart::PBIRIM, fld::KasaKart::GELIR,
                            fld::KasaKart::GIDER);
    if (printKind == kind::BankaKart)
        return incomeTotals(dm.T_BankaKart, fld::BankaKart::PBIRIM, fld::BankaKart::GELIR,
                            fld::BankaKart::GIDER);
    if (printKind == kind::Hatirlatma)
        return reminderTotals(dm.T_Hatirlatma);
    if (printKind == kind::RaporCari)
        return reportTotals(dm.T_RaporCari);
    return {};
}

std::shared_ptr<velor::report::MapDataSet> TotalsDataSet(const QList<TotalsRow>& rows) {
    auto set = std::make_shared<velor::report::MapDataSet>(QStringList{
        QStringLiteral("ID"), QStringLiteral("TOPLAM1"), QStringLiteral("TOPLAM2"),
        QStringLiteral("TOPLAM3"), QStringLiteral("TOPLAM4"), QStringLiteral("PBIRIM")});
    int id = 0;
    for (const TotalsRow& r : rows) {
        // IDs count from 1, and the currency is cut to five characters.
        const int row = set->addRow(
            {{QStringLiteral("ID"), ++id}, {QStringLiteral("PBIRIM"), r.currency.left(5)}});
        // Without a fourth sum, TOPLAM4 is left unset for the row.
        for (int i = 0; i < (r.hasFourth ? 4 : 3); ++i)
            set->setValue(row, QStringLiteral("TOPLAM%1").arg(i + 1), r.sums[std::size_t(i)]);
    }
    return set;
}

QList<BankItem> BankItems(const TDM& dm) {
    namespace B = fld::XBankaKart;
    const RecordTable& t = dm.X_BankaKart;
    QList<BankItem> items;
    // Reads every record, not only the table's current rows, unlike the totals.
    for (const RecordId id : t.allRecords()) {
        BankItem item;
        item.id = t.integer(id, B::ID);
        item.bankaAdi = t.text(id, B::BANKAADI);
        item.hesapAdi = t.text(id, B::HESAPADI);
        item.iban = t.text(id, B::IBAN);
        // The shown text is the currency, a dash, then the bank name.
        item.text = t.text(id, B::PBIRIM) + QStringLiteral(" - ") + item.bankaAdi;
        items.append(item);
    }
    return items;
}

} // namespace velor::printing
