/*
 * Turns one form-encoded request into a reply: it finds the operation named in the "islem" field,
 * leases a pooled connection, checks the session against the operation's access level, then runs
 * its handler or opens its row stream. Any failure becomes a reply whose body is "0" and whose
 * status follows from the exception caught. IsOwned and RequireOwned let operations confirm that a
 * record id belongs to the session's company.
 */
#include "service/Dispatcher.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "service/Schema.h"
#include "service/Sessions.h"

#include <QDateTime>
#include <QDebug>

namespace velor::service {

namespace {

Response failure(int status) {
    return Response{status, QByteArrayLiteral("0"), nullptr};
}

// A company row that is missing, or whose devir is NULL, counts as not carried over.
bool isCarriedOver(Database& db, std::int64_t companyId) {
    Statement st = db.prepare("SELECT devir IS NOT NULL FROM company WHERE id = ?");
    st.bind(1, companyId);
    return st.next() && st.integer(0) != 0;
}

} // namespace

Dispatcher::Dispatcher(const QString& dbPath, SecretBox secrets, int maxConnections)
    : m_pool(dbPath, maxConnections, PrepareConnection)
    , m_secrets(std::move(secrets)) {
    // The first connection brings the schema up to date before any request can run.
    {
        // This connection is separate from the pool's and closes at the end of the block, once the
        // schema is current.
        Database db(dbPath);
        OpenSchema(db);
    }
    OperationTable table;
    AddSistemOperations(table);
    AddFirmaOperations(table);
    AddCardOperations(table);
    AddMovementOperations(table);
    AddReminderOperations(table);
    AddCompanyDataOperations(table);
    AddDeleteOperations(table);
    AddCarryOverOperations(table);
    AddReportOperations(table);
    AddLogoOperations(table);
    AddImportOperations(table);
    // emplace keeps the first operation registered under a name; a later one with the same name is
    // dropped.
    for (const Operation& op : table)
        m_operations.emplace(op.name, op);
}

Dispatcher::~Dispatcher() = default;

Response Dispatcher::handle(const QByteArray& body, const std::string& peer) {
    try {
        return run(body, peer);
    } catch (const Refusal& refusal) {
        // The refusal's kind is used directly as the reply's status.
        return failure(refusal.kind());
    } catch (const HashQueueFull&) {
        return failure(503);
    } catch (const DatabaseError& error) {
        // DatabaseError descends from std::exception, so it must be caught first to get its own
        // log line; both answer 500.
        qWarning("velor-service: store error: %s", error.what());
        return failure(500);
    } catch (const std::exception& error) {
        qWarning("velor-service: request failed: %s", error.what());
        return failure(500);
    }
}

// Nothing slow happens before the session is known: the form is read in one pass and bounded,
// and payloads are decoded by the operation itself.
Response Dispatcher::run(const QByteArray& body, const std::string& peer) {
    const Fields params = ParseForm(body);
    const QByteArray* name = params.find("islem");
    if (!name)
        throw Refusal(Refusal::BadInput, "no operation");
    const auto it = m_operations.find(name->toStdString());
    if (it == m_operations.end())
        throw Refusal(Refusal::NotFound, "unknown operation");
    const Operation& op = it->second;

    // The connection is leased only after the operation name is known, so malformed or unknown
    // requests never hold one.
    ConnectionPool::Lease db = m_pool.acquire();
    CallContext ctx(*db, params, m_secrets);
    ctx.now = ToUnixSeconds(velor::core::Now());
    ctx.peer = peer;
    ctx.signIns = &m_signIns;
    // Anyone-level operations skip the session; every other level needs a live session, and
    // Company and CompanyWrite also need a chosen company. Example: a CompanyWrite call on a
    // company whose devir is set is refused as ReadOnly.
    if (op.access != Access::Anyone) {
        const QByteArray* token = params.find("sess_id");
        const auto session =
            token ? FindSession(*db, *token, QDateTime::currentSecsSinceEpoch()) : std::nullopt;
        if (!session)
            throw Refusal(Refusal::Forbidden, "no live session");
        ctx.sessionKey = session->key;
        ctx.accountId = session->accountId;
        ctx.companyId = session->companyId;
        if (op.access == Access::Company || op.access == Access::CompanyWrite) {
            if (ctx.companyId == 0)
                throw Refusal(Refusal::Forbidden, "no company chosen");
            if (op.access == Access::CompanyWrite && isCarriedOver(*db, ctx.companyId))
                throw Refusal(Refusal::ReadOnly, "the company's period is carried over");
        }
    }
    // A plain handler's lease goes back to the pool when run returns, after the body is built.
    if (!op.stream)
        return Response{200, op.handler(ctx), nullptr};
    std::shared_ptr<RowStream> rows = op.stream(ctx);
    // The lease moves into the stream, so the connection stays out of the pool until the last
    // holder of the RowStream lets go.
    rows->keepAlive(std::make_shared<ConnectionPool::Lease>(std::move(db)));
    return Response{200, QByteArray(), std::move(rows)};
}

bool IsOwned(CallContext& ctx, Owned kind, std::int64_t id) {
    // Ids below 1 are never looked up: 0 and negatives count as not owned without a query.
    if (id < 1)
        return false;
    const char* sql = nullptr;
    switch (kind) {
    case Owned::CariCard:
        sql = "SELECT 1 FROM cari_card WHERE id = ? AND company_id = ?";
        break;
    case Owned::KasaCard:
        sql = "SELECT 1 FROM kasa_card WHERE id = ? AND company_id = ?";
        break;
    case Owned::BankaCard:
        sql = "SELECT 1 FROM banka_card WHERE id = ? AND company_id = ?";
        break;
    case Owned::Movement:
        sql = "SELECT 1 FROM movement WHERE id = ? AND company_id = ?";
        break;
    case Owned::Reminder:
        sql = "SELECT 1 FROM reminder WHERE id = ? AND company_id = ?";
        break;
    case Owned::Note:
        sql = "SELECT 1 FROM note WHERE id = ? AND company_id = ?";
        break;
    case Owned::QuickText:
        sql = "SELECT 1 FROM form_data WHERE id = ? AND company_id = ?";
        break;
    case Owned::Category:
        sql = "SELECT 1 FROM category WHERE id = ? AND company_id = ?";
        break;
    case Owned::Layout:
        sql = "SELECT 1 FROM report_layout WHERE id = ? AND company_id = ?";
        break;
    }
    Statement st = ctx.db.prepare(sql);
    st.bind(1, id).bind(2, ctx.companyId);
    // Any row means the id exists within the session's company; a record of another company reads
    // as not owned.
    return st.next();
}

void RequireOwned(CallContext& ctx, Owned kind, std::int64_t id) {
    if (!IsOwned(ctx, kind, id))
        throw Refusal(Refusal::Forbidden, "record outside the session's company");
}

} // namespace velor::service
