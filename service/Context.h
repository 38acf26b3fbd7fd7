#pragma once

#include "service/Database.h"
#include "service/Request.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velor::service {

class RowStream;
class SecretBox;
class SignInGuard;

// Everything one operation sees: its parameters, the store, and who is asking.
struct CallContext {
    CallContext(Database& database, const Fields& fields, const SecretBox& box)
        : db(database)
        , params(fields)
        , secrets(box) {}

    Database& db;
    const Fields& params;
    const SecretBox& secrets;
    QByteArray sessionKey;      // hash of the session token; empty before sign-in
    std::int64_t accountId = 0; // the session's account
    std::int64_t companyId = 0; // the company chosen in this session, 0 before one is
    std::int64_t now = 0;       // the local wall clock as Unix seconds (the wire's form)
    std::string peer;           // the caller's network address
    SignInGuard* signIns = nullptr;

    // The payload under `name` ("data" or "sorgu"), decoded and parsed strictly.
    Fields payload(const char* name = "data") const { return DecodePayload(params.bytes(name)); }
};

// Who may call an operation.
enum class Access {
    Anyone,       // sign-in
    Account,      // a live session
    Company,      // a live session with a chosen company
    CompanyWrite, // as Company, and the company's period is still open
};

using Handler = QByteArray (*)(CallContext&);
// A list operation whose rows are sent while they are read (see RowStream).
using StreamHandler = std::unique_ptr<RowStream> (*)(CallContext&);

struct Operation {
    const char* name;
    Access access;
    Handler handler;
    StreamHandler stream = nullptr; // instead of handler
};

using OperationTable = std::vector<Operation>;

// Each group of operations adds itself to the table (service/ops/*.cpp).
void AddSistemOperations(OperationTable& table);
void AddFirmaOperations(OperationTable& table);
void AddCardOperations(OperationTable& table);
void AddMovementOperations(OperationTable& table);
void AddReminderOperations(OperationTable& table);
void AddCompanyDataOperations(OperationTable& table);
void AddDeleteOperations(OperationTable& table);
void AddCarryOverOperations(OperationTable& table);
void AddReportOperations(OperationTable& table);
void AddLogoOperations(OperationTable& table);
void AddImportOperations(OperationTable& table);

// Record kinds that belong to a company.
enum class Owned {
    CariCard,
    KasaCard,
    BankaCard,
    Movement,
    Reminder,
    Note,
    QuickText,
    Category,
    Layout
};

// Refuses (Forbidden) unless the record exists and belongs to the context's company.
void RequireOwned(CallContext& ctx, Owned kind, std::int64_t id);
bool IsOwned(CallContext& ctx, Owned kind, std::int64_t id);

} // namespace velor::service
