#pragma once

#include <QByteArray>

#include <string_view>

// Which movement types count on which side of a card's totals. An account adds debits ("borç")
// and subtracts credits ("alacak"); a cash box or bank account adds income and subtracts
// expenses. The client's running balances and the service's stored totals read this one
// table, so a type can never count on one side in the program and on the other in the books.

namespace velor {

enum class Ledger { Cari, Kasa, Banka };

struct LedgerSides {
    std::u16string_view plus;  // debit (account) or income (cash box, bank account)
    std::u16string_view minus; // credit or expense
    // The opening movement booked for a positive and for a negative carried balance.
    std::u16string_view openingPlus;
    std::u16string_view openingMinus;
};

constexpr LedgerSides SidesOf(Ledger ledger) {
    switch (ledger) {
    case Ledger::Cari:
        return {u"BXOPR", u"AYTUV", u"X", u"Y"};
    case Ledger::Kasa:
        return {u"CT", u"DO", u"C", u"D"};
    case Ledger::Banka:
        return {u"UVC", u"PRD", u"C", u"D"};
    }
    return {};
}

// The account collections (cash, card, transfer) and payments, as the "Tüm Tahsilatlar" and
// "Tüm Ödemeler" choices group them.
inline constexpr std::u16string_view Collections = u"TUV";
inline constexpr std::u16string_view Payments = u"OPR";

// Reminder types by direction: collections expected and payments due.
inline constexpr std::u16string_view ReminderCollections = u"ACEGI";
inline constexpr std::u16string_view ReminderPayments = u"BDFH";

constexpr bool IsOneOf(char16_t code, std::u16string_view codes) {
    return code != 0 && codes.find(code) != std::u16string_view::npos;
}

// "('B', 'X', …)": an SQL list of fixed type codes (never of outside input).
QByteArray SqlCodeList(std::u16string_view codes);

} // namespace velor
