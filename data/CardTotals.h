#pragma once

#include "core/Amount.h"

#include <QString>

#include <optional>
#include <utility>

class TDM;

// The totals of cash boxes and bank accounts that a movement's reply names, written into the
// loaded cards: one writer for every entry window and deletion.

namespace velor::data {

// An amount as a reply writes it; nothing when the text is empty or not an amount.
std::optional<Amount> AmountOf(const QString& text);

// Two amounts of a reply (income and expense); nothing when either is missing or not an
// amount, so a short reply leaves a card's totals as they are rather than writing zeros.
std::optional<std::pair<Amount, Amount>> ReplyAmounts(const QString& reply, const QString& first,
                                                      const QString& second);

// A cash box's (bank false) or bank account's income, expense and the balance they make,
// whatever the table's filter and cursor (both kept); false when the card is not loaded.
bool SetCashCardTotals(TDM& dm, bool bank, int cardId, Amount income, Amount expense);

struct CashCardsChanged {
    bool cash = false; // a card of T_KasaKart took new totals
    bool bank = false; // a card of T_BankaKart took new totals
};

// What "velor.add_set_data" answers for the cash box (`kid`) and bank account (`bid`) the
// movement names ("kasa_gelir", "banka_gider"…) and, after a change, for those it left
// ("old_kid" with "old_kasa_gelir"…, "old_bid" with "old_banka_gelir"…).
CashCardsChanged ApplyCashCardTotals(TDM& dm, const QString& reply, int kid, int bid);

} // namespace velor::data
