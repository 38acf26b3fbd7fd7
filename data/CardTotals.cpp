/*
 * Reads the income and expense totals that a service reply gives for the cash box and bank account
 * a movement names, and for those it was moved away from, then writes them into the loaded cards
 * together with the balance they make. ApplyCashCardTotals picks the reply names for each card,
 * applyNamed reads the pair through ReplyAmounts and AmountOf, and SetCashCardTotals writes them.
 * SetCashCardTotals edits the card table with its state saved and its controls disabled.
 */
#include "data/CardTotals.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"

namespace velor::data {

using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;

namespace {

// The card's totals as named by the reply under `prefix` ("kasa", "old_banka"…).
bool applyNamed(TDM& dm, bool bank, int cardId, const QString& reply, const QString& prefix) {
    // An ID of 0 or below means no card, such as a movement with no cash box.
    if (cardId <= 0)
        return false;
    const auto totals =
        ReplyAmounts(reply, prefix + QStringLiteral("_gelir"), prefix + QStringLiteral("_gider"));
    // When either amount is missing or unreadable, the card is left as it is.
    return totals && SetCashCardTotals(dm, bank, cardId, totals->first, totals->second);
}

} // namespace

std::optional<Amount> AmountOf(const QString& text) {
    // Blank text is turned away before parsing, and a ConversionError from ParseAmount is treated
    // the same way.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return ParseAmount(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<std::pair<Amount, Amount>> ReplyAmounts(const QString& reply, const QString& first,
                                                      const QString& second) {
    const std::optional<Amount> a = AmountOf(ReplyValue(reply, first));
    const std::optional<Amount> b = AmountOf(ReplyValue(reply, second));
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

bool SetCashCardTotals(TDM& dm, bool bank, int cardId, Amount income, Amount expense) {
    namespace K = fld::KasaKart;
    namespace B = fld::BankaKart;
    const RecordId rec = bank ? dm.BankaCardRecord(cardId) : dm.KasaCardRecord(cardId);
    RecordTable& table = bank ? dm.T_BankaKart : dm.T_KasaKart;
    // The record must also still be in the table, not just known to the index.
    if (rec == NoRecord || !table.contains(rec))
        return false;
    // The filter and cursor are saved, and controls are disabled while the cursor moves to the
    // card's row, so that bound views neither follow it nor see the filter lifted.
    const velor::table::TableState state = table.saveState();
    table.disableControls();
    table.setFiltered(false);
    // setRecNo counts from 1, one more than rowOf's position.
    table.setRecNo(table.rowOf(rec) + 1);
    table.edit();
    table.field(bank ? int(B::GELIR) : int(K::GELIR)).setAmount(income);
    table.field(bank ? int(B::GIDER) : int(K::GIDER)).setAmount(expense);
    // The balance is income − expense: 500 and 200 store 300.
    table.field(bank ? int(B::BAKIYE) : int(K::BAKIYE)).setAmount(income - expense);
    table.post();
    table.restoreState(state);
    table.enableControls();
    return true;
}

CashCardsChanged ApplyCashCardTotals(TDM& dm, const QString& reply, int kid, int bid) {
    CashCardsChanged changed;
    changed.cash = applyNamed(dm, false, kid, reply, QStringLiteral("kasa"));
    // A missing "old_kid" reads as 0, so applyNamed returns false for it. Moving a movement from
    // box 3 to box 5 updates both cards.
    const int oldKid = ReplyValue(reply, QStringLiteral("old_kid")).trimmed().toInt();
    if (oldKid != kid)
        changed.cash =
            applyNamed(dm, false, oldKid, reply, QStringLiteral("old_kasa")) || changed.cash;
    changed.bank = applyNamed(dm, true, bid, reply, QStringLiteral("banka"));
    const int oldBid = ReplyValue(reply, QStringLiteral("old_bid")).trimmed().toInt();
    if (oldBid != bid)
        changed.bank =
            applyNamed(dm, true, oldBid, reply, QStringLiteral("old_banka")) || changed.bank;
    return changed;
}

} // namespace velor::data
