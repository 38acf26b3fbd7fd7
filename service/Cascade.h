#pragma once

#include <cstdint>
#include <vector>

namespace velor::service {

class Database;
struct MovementRecord;

// The cash boxes and bank accounts whose totals a deletion changed, each number once.
struct TouchedCards {
    std::vector<std::int64_t> kasa;
    std::vector<std::int64_t> banka;
};

// Deletions with everything that hangs on the record, inside the caller's transaction. Card
// totals follow through the ledger, so they still equal the sums over what is left.

// A movement, its note and the reminders entered with it; a reminder it settled is open again.
void DeleteMovementWithLinks(Database& db, const MovementRecord& m);
// An account with its movements (cash and bank ones included), reminders and notes.
TouchedCards DeleteCariCardWithLinks(Database& db, std::int64_t companyId, std::int64_t cid);
// A cash box or bank account with its movements and notes; the accounts those movements
// named get their totals corrected.
void DeleteKasaCardWithLinks(Database& db, std::int64_t companyId, std::int64_t kid);
void DeleteBankaCardWithLinks(Database& db, std::int64_t companyId, std::int64_t bid);

} // namespace velor::service
