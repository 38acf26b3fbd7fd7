#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velor::service {

class Database;
class ScalarReply;

// One movement as stored: tied to an account (cid), a cash box (kid) and/or a bank account
// (bid); 0 means none. Amounts in 1/10000 units.
struct MovementRecord {
    std::int64_t id = 0;
    std::int64_t companyId = 0;
    std::int64_t cid = 0;
    std::int64_t kid = 0;
    std::int64_t bid = 0;
    std::int64_t tarih = 0;
    QString kod;
    QString okod;
    QString tur;
    QString aciklama;
    std::int64_t miktar = 0;
    std::int64_t bfiyat = 0;
    std::int64_t borc = 0;
    std::int64_t alacak = 0;
    std::int64_t renk = 0;
};

// Whether the type is one letter of `letters`.
bool IsTypeOneOf(const QString& tur, const char16_t* letters);

// The side rules of the transaction types: which amount a movement adds to which total.
// Type "Z" (a carried-over balance row) adds to none.
bool IsCariDebitType(const QString& tur);    // B O P R X: account debit from `borc`
bool IsCariCreditType(const QString& tur);   // A T U V Y: account credit from `alacak`
bool IsKasaIncomeType(const QString& tur);   // T C: cash income from `alacak`
bool IsKasaExpenseType(const QString& tur);  // O D: cash expense from `borc`
bool IsBankaIncomeType(const QString& tur);  // U V C: bank income from `alacak`
bool IsBankaExpenseType(const QString& tur); // P R D: bank expense from `borc`

// Card totals are kept on the cards and changed in the same transaction as the movements:
// every write of a movement goes through these functions, so the totals always equal the sums
// over the movements (RecomputeTotals rebuilds them from scratch).
std::int64_t InsertMovement(Database& db, MovementRecord& m);
void UpdateMovement(Database& db, const MovementRecord& before, const MovementRecord& after);
void DeleteMovement(Database& db, const MovementRecord& m);
std::optional<MovementRecord> LoadMovement(Database& db, std::int64_t companyId, std::int64_t id);
void RecomputeTotals(Database& db, std::int64_t companyId);

// The last movement code of the company (its newest movement other than a carried-over row).
QString LastMovementCode(Database& db, std::int64_t companyId);

struct CariTotals {
    std::int64_t borc = 0;
    std::int64_t alacak = 0;
    std::int64_t starih = 0;
};
struct CashTotals {
    std::int64_t gelir = 0;
    std::int64_t gider = 0;
};
CariTotals ReadCariTotals(Database& db, std::int64_t cid);
CashTotals ReadKasaTotals(Database& db, std::int64_t kid);
CashTotals ReadBankaTotals(Database& db, std::int64_t bid);

// The totals a movement write or deletion answers with: the account's (zeros without one),
// then those of the cash box and bank account it names. With `before`, a changed movement
// also gives the totals of the cash box ("old_kid") and bank account ("old_bid") it left.
void AddMovementTotals(ScalarReply& reply, Database& db, const MovementRecord& m,
                       const MovementRecord* before = nullptr);

} // namespace velor::service
