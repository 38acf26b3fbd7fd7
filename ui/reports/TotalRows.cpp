/*
 * Turns the rows of a list into a TotalsSheet for the totals window, which also gets its height.
 * ComputeTotals picks one of two shapes. Card lists, reminders and report rows go through
 * groupedTotals: a per-row add function fills labelled sums, and those sums are added into one
 * block per currency. A single card's movements go through movementTotals: each row counts toward
 * its type group, and the ledger's sides give the totals and the balance. Each factory function
 * returns a plain description of labels, fields, row rules and heights that the two routines read.
 */
#include "ui/reports/TotalRows.h"

#include "ui/lists/MovementRows.h"

#include "core/MovementSides.h"
#include "data/Tables.h"
#include "platform/table/RecordTable.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace velor::reports {

using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;
namespace fld = velor::data::fld;

// Each TotalKind value gets a display name; a value not listed gives an empty string.
QString TotalKindText(TotalKind kind) {
    switch (kind) {
    case TotalKind::CariKart:
        return QStringLiteral("Cari Kart");
    case TotalKind::CariHesap:
        return QStringLiteral("Cari Hesap");
    case TotalKind::KasaKart:
        return QStringLiteral("Kasa Kart");
    case TotalKind::KasaHesap:
        return QStringLiteral("Kasa Hesap");
    case TotalKind::BankaKart:
        return QStringLiteral("Banka Kart");
    case TotalKind::BankaHesap:
        return QStringLiteral("Banka Hesap");
    case TotalKind::Hatirlatma:
        return QStringLiteral("Hatırlatma");
    case TotalKind::Rapor:
        return QStringLiteral("Rapor");
    }
    return {};
}

namespace {

struct Label {
    const char* text;
    bool bold;
};

using Sums = std::vector<Amount>;

// A list of cards, reminders or report rows: one block of labelled sums per currency. `add`
// returns false for a row the kind does not take (it opens no block).
struct GroupedKind {
    // The position of a label is also its index in the Sums that add fills.
    std::vector<Label> labels;
    int currencyField;
    // add receives the table, the row and a zeroed Sums the size of labels, and writes into the
    // positions it takes.
    std::function<bool(const RecordTable&, RecordId, Sums&)> add;
    int heights[3]; // one currency, two, more
};

TotalsSheet groupedTotals(const GroupedKind& kind, const RecordTable& t) {
    struct Block {
        QString code;
        Sums sums;
    };
    // Codes in ascending order without regard to letter case; "tl" and "TL" are one block.
    std::map<QString, Block> blocks;
    // One scratch vector is reused and zeroed for every row, so no value leaks from one row to the
    // next.
    Sums scratch(kind.labels.size());
    for (const RecordId rec : t.rows()) {
        std::fill(scratch.begin(), scratch.end(), Amount());
        if (!kind.add(t, rec, scratch))
            continue;
        const QString code = t.text(rec, kind.currencyField);
        Block& block = blocks[code.toUpper()];
        // The first row of a block sets the code exactly as written and sizes the sums. For
        // example, rows in "tl" then "TL" form one block shown as "tl".
        if (block.sums.empty()) {
            block.code = code;
            block.sums.resize(kind.labels.size());
        }
        for (std::size_t i = 0; i < scratch.size(); ++i)
            block.sums[i] += scratch[i];
    }
    TotalsSheet sheet;
    for (const auto& [key, block] : blocks) {
        // Each block opens with a bold heading such as "TL Hesapları". Its empty currency leaves
        // the amount cell blank.
        sheet.lines.append({block.code + QStringLiteral(" Hesapları"), Amount(), QString(), true});
        for (std::size_t i = 0; i < kind.labels.size(); ++i)
            sheet.lines.append({QString::fromUtf8(kind.labels[i].text), block.sums[i], block.code,
                                kind.labels[i].bold});
    }
    const std::size_t n = blocks.size();
    // Zero or one block uses heights[0], two use heights[1], and three or more use heights[2]. For
    // example, card totals over three currencies give 568.
    sheet.height = kind.heights[n <= 1 ? 0 : n == 2 ? 1 : 2];
    return sheet;
}

bool typeIn(const RecordTable& t, RecordId rec, int typeField, std::u16string_view codes) {
    // The row's type character is checked against the given list of type codes.
    return velor::IsOneOf(velor::lists::TypeOf(t, rec, typeField), codes);
}

GroupedKind cariCards() {
    namespace K = fld::CariKart;
    return {{{"   Toplam Borç", false},
             {"   Toplam Alacak", false},
             {"   Toplam Tahsil Edilecek", true},
             {"   Toplam Ödenecek", true},
             {"   Toplam Bakiye", true}},
            K::PBIRIM,
            [](const RecordTable& t, RecordId rec, Sums& s) {
                const Amount debit = t.amount(rec, K::BORC);
                const Amount credit = t.amount(rec, K::ALACAK);
                // A card with no positive debit and no positive credit is skipped, so its currency
                // opens no block on its own account.
                if (debit <= Amount() && credit <= Amount())
                    return false;
                const Amount balance = t.amount(rec, K::BAKIYE);
                s[0] = debit;
                // Credit is stored negated. For example, debit 100, credit 40 and balance 60 give
                // the sums {100, -40, 60, 0, 60}.
                s[1] = -credit;
                // A zero balance goes to s[3] and adds nothing there.
                if (balance > Amount())
                    s[2] = balance;
                else
                    s[3] = balance; // minus the absolute value
                s[4] = balance;
                return true;
            },
            {430, 535, 568}};
}

GroupedKind incomeCards(int currency, int income, int expense) {
    return {{{"   Toplam Gelir", false}, {"   Toplam Gider", false}, {"   Toplam Bakiye", true}},
            currency,
            [income, expense](const RecordTable& t, RecordId rec, Sums& s) {
                const Amount in = t.amount(rec, income);
                const Amount out = t.amount(rec, expense);
                if (in <= Amount() && out <= Amount())
                    return false;
                // For example, income 500 and expense 200 give {500, -200, 300}.
                s[0] = in;
                s[1] = -out;
                s[2] = in - out;
                return true;
            },
            {430, 430, 535}};
}

GroupedKind reminders() {
    namespace H = fld::Hatirlatma;
    return {{{"   Toplam Tahsilat", false},
             {"   Pasif Tahsilat", false},
             {"   Tamamlanan Tahsilat", false},
             {"   Bekleyen Tahsilat", true},
             {"   Toplam Ödeme", false},
             {"   Pasif Ödeme", false},
             {"   Tamamlanan Ödeme", false},
             {"   Bekleyen Ödeme", true}},
            H::PBIRIM,
            [](const RecordTable& t, RecordId rec, Sums& s) {
                const Amount amount = t.amount(rec, H::TUTAR);
                if (amount <= Amount())
                    return false;
                // Collections fill positions 0 to 3, and payments fill 4 to 7.
                std::size_t block = 0;
                if (typeIn(t, rec, H::TUR, velor::ReminderPayments))
                    block = 4;
                else if (!typeIn(t, rec, H::TUR, velor::ReminderCollections))
                    return true; // its currency shows, it adds nothing
                // A DURUM other than 0 or 1 counts only in the total of its side.
                const bool passive = t.integer(rec, H::DURUM) == 0;
                const bool completed = t.integer(rec, H::TODID) > 0;
                s[block] = amount;
                if (passive)
                    s[block + 1] = amount;
                if (completed)
                    s[block + 2] = amount;
                // For example, a payment of 50 with DURUM 1 and TODID 0 sets s[4] and s[7] to 50.
                if (t.integer(rec, H::DURUM) == 1 && !completed)
                    s[block + 3] = amount;
                return true;
            },
            {436, 535, 535}};
}

GroupedKind reportRows() {
    namespace R = fld::RaporCari;
    return {{{"   Toplam Borç", false},
             {"   Toplam Tahsilat", false},
             {"   Toplam Alacak", false},
             {"   Toplam Ödeme", false}},
            R::PBIRIM,
            [](const RecordTable& t, RecordId rec, Sums& s) {
                // Only the first matching branch adds. A type in none of the four lists still
                // returns true, so its currency block appears with nothing added.
                if (typeIn(t, rec, R::TUR, u"BX"))
                    s[0] = t.amount(rec, R::BORC);
                else if (typeIn(t, rec, R::TUR, velor::Collections))
                    s[1] = t.amount(rec, R::ALACAK);
                else if (typeIn(t, rec, R::TUR, u"AY"))
                    s[2] = t.amount(rec, R::ALACAK);
                else if (typeIn(t, rec, R::TUR, velor::Payments))
                    s[3] = t.amount(rec, R::BORC);
                return true;
            },
            {430, 470, 535}};
}

// A movement list of one card: a row per movement type group, then the separator and the
// card's totals by the sides every ledger counts its types on.
struct TypeRow {
    const char* label;
    std::u16string_view types;
    // The flag selects between the kind's plusField and minusField.
    bool plus; // summed from the debit/income field, else from the credit/expense field
};

struct MovementKind {
    std::vector<TypeRow> rows;
    velor::Ledger ledger;
    // These are the field indexes of the row's type, its plus-side amount and its minus-side
    // amount.
    int typeField, plusField, minusField;
    const char* plusTotal;
    const char* minusTotal;
    // This is the window height for the sheet; it does not depend on the number of rows.
    int height;
};

TotalsSheet movementTotals(const MovementKind& kind, const RecordTable& t,
                           const QString& currency) {
    const velor::LedgerSides sides = velor::SidesOf(kind.ledger);
    Sums sums(kind.rows.size());
    Amount plus, minus;
    for (const RecordId rec : t.rows()) {
        const char16_t type = velor::lists::TypeOf(t, rec, kind.typeField);
        // A row adds to every type group whose codes contain its type.
        for (std::size_t i = 0; i < kind.rows.size(); ++i)
            if (velor::IsOneOf(type, kind.rows[i].types))
                sums[i] += t.amount(rec, kind.rows[i].plus ? kind.plusField : kind.minusField);
        // The plus side reads plusField and the minus side reads minusField. A type on neither
        // side adds to neither total.
        if (velor::IsOneOf(type, sides.plus))
            plus += t.amount(rec, kind.plusField);
        else if (velor::IsOneOf(type, sides.minus))
            minus += t.amount(rec, kind.minusField);
    }
    TotalsSheet sheet;
    for (std::size_t i = 0; i < kind.rows.size(); ++i)
        sheet.lines.append({QString::fromUtf8(kind.rows[i].label), sums[i], currency, false});
    // The empty TotalLine is the separator, with no label and no currency.
    sheet.lines.append(TotalLine{});
    sheet.lines.append({QString::fromUtf8(kind.plusTotal), plus, currency, true});
    sheet.lines.append({QString::fromUtf8(kind.minusTotal), minus, currency, true});
    // For example, plus 1000 and minus 300 give a balance of 700.
    sheet.lines.append({QStringLiteral(" Toplam Bakiye"), plus - minus, currency, true});
    // With the eight cari type rows there are 12 lines, so currentLine is 8.
    sheet.currentLine = int(sheet.lines.size()) - 4; // the separator: no amount highlighted
    sheet.height = kind.height;
    return sheet;
}

MovementKind cariMovements() {
    namespace C = fld::Cari;
    // A true flag reads BORC and a false one reads ALACAK.
    return {{{" Borç", u"BX", true},
             {" Nakit Tahsilat", u"T", false},
             {" K.Kartı ile Tahsilat", u"U", false},
             {" Gelen Hvl / Eft", u"V", false},
             {" Alacak", u"AY", false},
             {" Nakit Ödeme", u"O", true},
             {" K.Kartı ile Ödeme", u"P", true},
             {" Gönderilen Hvl / Eft", u"R", true}},
            velor::Ledger::Cari,
            C::TUR,
            C::BORC,
            C::ALACAK,
            " Toplam Borç",
            " Toplam Alacak",
            536};
}

MovementKind cashMovements() {
    namespace M = fld::KasaBanka;
    // Here a true flag reads GELIR and a false one reads GIDER.
    return {{{" Genel Gelir", u"C", true},
             {" Nakit Tahsilat", u"T", true},
             {" Genel Gider", u"D", false},
             {" Nakit Ödeme", u"O", false}},
            velor::Ledger::Kasa,
            M::TUR,
            M::GELIR,
            M::GIDER,
            " Toplam Gelir",
            " Toplam Gider",
            430};
}

MovementKind bankMovements() {
    namespace M = fld::KasaBanka;
    return {{{" Genel Gelir", u"C", true},
             {" K.Kartı ile Tahsilat", u"U", true},
             {" Gelen Hvl / Eft", u"V", true},
             {" Genel Gider", u"D", false},
             {" K.Kartı ile Ödeme", u"P", false},
             {" Gönderilen Hvl / Eft", u"R", false}},
            velor::Ledger::Banka,
            M::TUR,
            M::GELIR,
            M::GIDER,
            " Toplam Gelir",
            " Toplam Gider",
            470};
}

} // namespace

// The grouped kinds ignore cardCurrency and take each row's own currency; the movement kinds label
// every line with cardCurrency.
TotalsSheet ComputeTotals(TotalKind kind, const RecordTable& table, const QString& cardCurrency) {
    switch (kind) {
    case TotalKind::CariKart:
        return groupedTotals(cariCards(), table);
    case TotalKind::KasaKart:
        return groupedTotals(
            incomeCards(fld::KasaKart::PBIRIM, fld::KasaKart::GELIR, fld::KasaKart::GIDER), table);
    case TotalKind::BankaKart:
        return groupedTotals(
            incomeCards(fld::BankaKart::PBIRIM, fld::BankaKart::GELIR, fld::BankaKart::GIDER),
            table);
    case TotalKind::Hatirlatma:
        return groupedTotals(reminders(), table);
    case TotalKind::Rapor:
        return groupedTotals(reportRows(), table);
    case TotalKind::CariHesap:
        return movementTotals(cariMovements(), table, cardCurrency);
    case TotalKind::KasaHesap:
        return movementTotals(cashMovements(), table, cardCurrency);
    case TotalKind::BankaHesap:
        return movementTotals(bankMovements(), table, cardCurrency);
    }
    // An enum value not handled above gives an empty sheet.
    return {};
}

} // namespace velor::reports
