#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace velor::service {

class Database;

// Adds an account; `passwordHashText` is the client's form of the password (PasswordHash,
// 32 hex digits). Returns 0 when the address is taken. Runs inside the caller's transaction.
std::int64_t CreateAccount(Database& db, const QString& email, const QByteArray& passwordHashText,
                           bool verified, std::int64_t now);
// Adds an open company of the current year to the account.
std::int64_t CreateCompany(Database& db, std::int64_t accountId, const QString& title, int period,
                           const QString& currency, std::int64_t now);

// The demo account a new user can sign in with at once.
inline constexpr const char* DemoEmail = "demo@velor.test";
inline constexpr const char* DemoPassword = "demo1234";

// Fills a store without any account with the demo account, one company and some data.
void SeedDemoIfEmpty(Database& db);

} // namespace velor::service
