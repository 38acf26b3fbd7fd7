// Deletions: cards with everything on them, single movements with the new totals of the cards
// they touched, reminders and instalment series, categories, and company periods. Each runs in
// one transaction: a failure half-way leaves the store as it was.

#include "service/Cascade.h"
#include "service/Context.h"
#include "service/Ledger.h"
#include "service/Reply.h"

#include <algorithm>

namespace velor::service {

namespace {

QByteArray ok() {
    return QByteArrayLiteral("OK");
}

// "id,income,expense" entries joined by ";", with the totals as they stand after the deletion.
QByteArray totalsList(Database& db, const std::vector<std::int64_t>& ids,
                      CashTotals (*read)(Database&, std::int64_t)) {
    QByteArray out;
    for (const std::int64_t id : ids) {
        const CashTotals t = read(db, id);
        if (!out.isEmpty())
            out += ';';
        out += QByteArray::number(static_cast<qlonglong>(id)) + ',' + AmountText(t.gelir) + ',' +
               AmountText(t.gider);
    }
    return out;
}

// Answers "OK#" + cash totals + "#" + bank totals: the cash and bank movements of the account
// went with it, and the client corrects those cards from this list.
QByteArray deleteCariCard(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    RequireOwned(ctx, Owned::CariCard, id);
    Transaction tx(ctx.db);
    const TouchedCards touched = DeleteCariCardWithLinks(ctx.db, ctx.companyId, id);
    const QByteArray reply = "OK#" + totalsList(ctx.db, touched.kasa, ReadKasaTotals) + '#' +
                             totalsList(ctx.db, touched.banka, ReadBankaTotals);
    tx.commit();
    return reply;
}

// Answers "OK#" + the accounts the card's movements named, "id,debit,credit,last date" after
// the deletion, + "#" + those movements' ids: the client corrects the accounts and the
// reminders those movements settled or brought.
template <Owned kind, void (*remove)(Database&, std::int64_t, std::int64_t)>
QByteArray deleteCashCard(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    RequireOwned(ctx, kind, id);
    Transaction tx(ctx.db);
    std::vector<std::int64_t> accounts;
    QByteArray movements;
    {
        Statement st = ctx.db.prepare(
            kind == Owned::KasaCard ? "SELECT id, cid FROM movement WHERE kid = ? AND cid > 0"
                                    : "SELECT id, cid FROM movement WHERE bid = ? AND cid > 0");
        st.bind(1, id);
        while (st.next()) {
            if (!movements.isEmpty())
                movements += ';';
            movements += QByteArray::number(static_cast<qlonglong>(st.integer(0)));
            if (std::find(accounts.begin(), accounts.end(), st.integer(1)) == accounts.end())
                accounts.push_back(st.integer(1));
        }
    }
    remove(ctx.db, ctx.companyId, id);
    std::sort(accounts.begin(), accounts.end());
    QByteArray reply = "OK#";
    for (const std::int64_t cid : accounts) {
        const CariTotals t = ReadCariTotals(ctx.db, cid);
        if (reply.size() > 3)
            reply += ';';
        reply += QByteArray::number(static_cast<qlonglong>(cid)) + ',' + AmountText(t.borc) + ',' +
                 AmountText(t.alacak) + ',' + QByteArray::number(static_cast<qlonglong>(t.starih));
    }
    reply += '#' + movements;
    tx.commit();
    return reply;
}

// The same totals a movement write answers with, for every card the movement named.
QByteArray deleteMovement(CallContext& ctx) {
    const std::int64_t did = ctx.params.id("did");
    Transaction tx(ctx.db);
    const auto m = LoadMovement(ctx.db, ctx.companyId, did);
    if (!m)
        throw Refusal(Refusal::Forbidden, "movement outside the company");
    if (m->tur == u"Z")
        throw Refusal(Refusal::BadInput, "a carried-over balance row is not deleted");
    DeleteMovementWithLinks(ctx.db, *m);

    ScalarReply reply;
    reply.add("res", QByteArrayLiteral("OK"));
    AddMovementTotals(reply, ctx.db, *m);
    tx.commit();
    return reply.take();
}

// With "taksit=1" the whole instalment series goes: the number may be the series head or any
// of its members, and a series whose head was deleted alone is still found by its members.
QByteArray deleteReminder(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    const std::int64_t series = ctx.params.integer("taksit", 0);
    if (series != 0 && series != 1)
        throw Refusal(Refusal::BadInput, "taksit must be 0 or 1");
    Transaction tx(ctx.db);
    if (series == 1) {
        ctx.db
            .prepare("DELETE FROM reminder WHERE company_id = ?1 AND (id = ?2 OR taksitid = ?2 "
                     "OR taksitid = (SELECT taksitid FROM reminder WHERE id = ?2 "
                     "AND company_id = ?1 AND taksitid <> 0))")
            .bind(1, ctx.companyId)
            .bind(2, id)
            .run();
    } else {
        ctx.db.prepare("DELETE FROM reminder WHERE id = ? AND company_id = ?")
            .bind(1, id)
            .bind(2, ctx.companyId)
            .run();
    }
    if (ctx.db.changes() < 1)
        throw Refusal(Refusal::Forbidden, "no such reminder in the company");
    tx.commit();
    return ok();
}

// A category still named by a card, passive ones included, stays.
QByteArray deleteCategory(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    RequireOwned(ctx, Owned::Category, id);
    Transaction tx(ctx.db);
    {
        Statement st = ctx.db.prepare("SELECT 1 FROM cari_card WHERE kid = ? LIMIT 1");
        st.bind(1, id);
        if (st.next())
            throw Refusal(Refusal::BadInput, "the category is still in use");
    }
    ctx.db.prepare("DELETE FROM category WHERE id = ?").bind(1, id).run();
    tx.commit();
    return ok();
}

// Only the newest period of a carry-over chain can go: a carried-over period is history, and
// the first period of a chain is the account's main company. The predecessor's link is
// cleared by the store (ON DELETE SET NULL), which makes it the open period again; every
// record of the deleted period goes with it (ON DELETE CASCADE).
QByteArray deleteCompany(CallContext& ctx) {
    const std::int64_t fid = ctx.params.id("fid");
    Transaction tx(ctx.db);
    {
        Statement st = ctx.db.prepare(
            "SELECT devir IS NOT NULL, EXISTS (SELECT 1 FROM company p WHERE p.devir = c.id) "
            "FROM company c WHERE c.id = ? AND c.account_id = ?");
        st.bind(1, fid).bind(2, ctx.accountId);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "company outside the account");
        if (st.integer(0) != 0)
            throw Refusal(Refusal::ReadOnly, "a carried-over company is not deleted");
        if (st.integer(1) == 0)
            throw Refusal(Refusal::Forbidden, "the main company of the account is not deleted");
    }
    ctx.db.prepare("DELETE FROM company WHERE id = ?").bind(1, fid).run();
    tx.commit();
    return ok();
}

} // namespace

void AddDeleteOperations(OperationTable& table) {
    table.push_back({"velor.del_carikart", Access::CompanyWrite, deleteCariCard});
    table.push_back({"velor.del_kasakart", Access::CompanyWrite,
                     deleteCashCard<Owned::KasaCard, DeleteKasaCardWithLinks>});
    table.push_back({"velor.del_bankakart", Access::CompanyWrite,
                     deleteCashCard<Owned::BankaCard, DeleteBankaCardWithLinks>});
    table.push_back({"velor.del_data", Access::CompanyWrite, deleteMovement});
    table.push_back({"velor.del_hatirlatma", Access::CompanyWrite, deleteReminder});
    table.push_back({"velor.del_kategori", Access::CompanyWrite, deleteCategory});
    table.push_back({"firma.del_firma", Access::Account, deleteCompany});
}

} // namespace velor::service
