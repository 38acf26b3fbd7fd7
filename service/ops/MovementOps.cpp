// Movements: the next code, the write of a new or changed movement with the new totals of
// every card it touched, the movement lists of one card, and colour marks.

#include "service/Context.h"
#include "service/Ledger.h"
#include "service/Reply.h"

namespace velor::service {

namespace {

[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

// Which cards a movement of each type may name: the account kinds name an account only, cash
// collections and payments an account and/or a cash box, the bank ones an account and/or a
// bank account, general income and expense one cash box or one bank account.
void checkShape(const MovementRecord& m) {
    if (IsTypeOneOf(m.tur, u"BAXY")) {
        if (m.cid == 0 || m.kid != 0 || m.bid != 0)
            badInput("an account movement names one account only");
    } else if (IsTypeOneOf(m.tur, u"TO")) {
        if (m.bid != 0 || (m.cid == 0 && m.kid == 0))
            badInput("a cash collection or payment names an account or a cash box");
    } else if (IsTypeOneOf(m.tur, u"UVPR")) {
        if (m.kid != 0 || (m.cid == 0 && m.bid == 0))
            badInput("a bank collection or payment names an account or a bank account");
    } else if (IsTypeOneOf(m.tur, u"CD")) {
        if (m.cid != 0 || (m.kid == 0) == (m.bid == 0))
            badInput("general income or expense names one cash box or bank account");
    } else {
        // "Z" rows are written by the year-end carry-over only.
        badInput("unknown movement type");
    }
}

MovementRecord readMovement(CallContext& ctx, const Fields& data) {
    MovementRecord m;
    m.companyId = ctx.companyId;
    m.id = data.reference("did");
    m.cid = data.reference("cid");
    m.kid = data.reference("kid", 0);
    m.bid = data.reference("bid", 0);
    m.tarih = data.date("tarih");
    m.kod = data.text("kod", TextLimit::Code).trimmed();
    m.okod = data.text("okod", TextLimit::Code).trimmed();
    m.tur = data.text("tur", TextLimit::Code).trimmed();
    m.aciklama = data.text("aciklama", TextLimit::Long).trimmed();
    // Each side is an amount booked on it, never a negative one: the client's lists show a
    // movement by the side it is on, and a negative one would lower a total unseen.
    m.miktar = data.positiveAmount("miktar").units();
    m.bfiyat = data.positiveAmount("bfiyat").units();
    m.borc = data.positiveAmount("borc").units();
    m.alacak = data.positiveAmount("alacak").units();
    checkShape(m);
    if (m.cid > 0)
        RequireOwned(ctx, Owned::CariCard, m.cid);
    if (m.kid > 0)
        RequireOwned(ctx, Owned::KasaCard, m.kid);
    if (m.bid > 0)
        RequireOwned(ctx, Owned::BankaCard, m.bid);
    return m;
}

// A collection or payment made from a reminder settles it; the reminder must be the
// account's own and not settled by another movement. The guard sits in the update itself,
// inside the movement's write transaction, so of two clients settling the same reminder at
// once only the first keeps its movement.
void settleReminder(CallContext& ctx, std::int64_t hid, const MovementRecord& m) {
    if (hid == 0)
        return;
    ctx.db
        .prepare("UPDATE reminder SET todid = ? WHERE id = ? AND company_id = ? AND cid = ? "
                 "AND (todid IS NULL OR todid = ?)")
        .bind(1, m.id)
        .bind(2, hid)
        .bind(3, ctx.companyId)
        .bind(4, m.cid)
        .bind(5, m.id)
        .run();
    if (ctx.db.changes() == 1)
        return;
    Statement own =
        ctx.db.prepare("SELECT 1 FROM reminder WHERE id = ? AND company_id = ? AND cid = ?");
    own.bind(1, hid).bind(2, ctx.companyId).bind(3, m.cid);
    if (own.next())
        badInput("a settled reminder cannot be settled again");
    throw Refusal(Refusal::Forbidden, "the reminder is not this account's");
}

QByteArray saveMovement(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    MovementRecord m = readMovement(ctx, data);
    const std::int64_t hid = data.reference("hid", 0);
    if (isNew != (m.id == 0))
        badInput("movement number and mode disagree");

    Transaction tx(ctx.db);
    MovementRecord before;
    if (isNew) {
        InsertMovement(ctx.db, m);
    } else {
        const auto stored = LoadMovement(ctx.db, ctx.companyId, m.id);
        if (!stored)
            throw Refusal(Refusal::Forbidden, "movement outside the company");
        if (stored->tur == u"Z")
            badInput("a carried-over balance row is not changed");
        before = *stored;
        m.renk = before.renk;
        UpdateMovement(ctx.db, before, m);
    }
    settleReminder(ctx, hid, m);

    ScalarReply reply;
    reply.add("did", m.id);
    AddMovementTotals(reply, ctx.db, m, &before);
    tx.commit();
    return reply.take();
}

QByteArray lastMovementCode(CallContext& ctx) {
    return ScalarReply().add("kod", LastMovementCode(ctx.db, ctx.companyId)).take();
}

// Appends the column's text as stored, without a round trip through QString: movement lists
// run to tens of thousands of rows.
void rawField(ListReply& reply, const Statement& st, int column) {
    int length = 0;
    const char* text = st.rawText(column, &length);
    reply.field(QByteArrayView(text, length));
}

constexpr int CommonColumns = 9; // id, cid, kid, bid, tarih, kod, okod, tur, aciklama

void commonFields(ListReply& reply, const Statement& st) {
    for (int column = 0; column < CommonColumns; ++column)
        rawField(reply, st, column);
}

// Rows of one account: … 9 MIKTAR, 10 BFIYAT, 11 RENK, 12 unused, 13 BORC, 14 ALACAK.
void cariRow(ListReply& reply, const Statement& st) {
    commonFields(reply, st);
    reply.amount(st.integer(9));
    reply.amount(st.integer(10));
    rawField(reply, st, 11);
    reply.empty();
    reply.amount(st.integer(12));
    reply.amount(st.integer(13));
}

// Rows of a cash box or bank account: … 9 RENK, 10 unused, 11 GIDER, 12 GELIR.
void cashRow(ListReply& reply, const Statement& st) {
    commonFields(reply, st);
    rawField(reply, st, 11);
    reply.empty();
    reply.amount(st.integer(12));
    reply.amount(st.integer(13));
}

#define VELOR_MOVEMENT_COLUMNS                                                                     \
    "SELECT id, IFNULL(cid, 0), IFNULL(kid, 0), IFNULL(bid, 0), tarih, kod, okod, tur, "           \
    "aciklama, miktar, bfiyat, renk, borc, alacak FROM movement "

std::unique_ptr<RowStream> listCariMovements(CallContext& ctx) {
    const std::int64_t cid = ctx.params.id("cid");
    RequireOwned(ctx, Owned::CariCard, cid);
    Statement st = ctx.db.prepare(VELOR_MOVEMENT_COLUMNS "WHERE cid = ? ORDER BY tarih, id");
    st.bind(1, cid);
    return std::make_unique<RowStream>(std::move(st), cariRow);
}

// The cash box and bank account lists differ in the card's parameter, kind and column.
struct CashCard {
    const char* key;
    Owned owned;
    const char* allSql;
    const char* betweenSql;
};

// Without a period the list holds the most recent hundred movements (the program shows them as
// "Son 100 Kayıt" and brings the older ones forward as one carry-over row), in date order.
#define VELOR_RECENT_MOVEMENTS(key)                                                                \
    "SELECT * FROM (" VELOR_MOVEMENT_COLUMNS "WHERE " key " = ? ORDER BY tarih DESC, id DESC "     \
    "LIMIT 100) ORDER BY tarih, id"

constexpr CashCard KasaCard{"kid", Owned::KasaCard, VELOR_RECENT_MOVEMENTS("kid"),
                            VELOR_MOVEMENT_COLUMNS
                            "WHERE kid = ? AND tarih BETWEEN ? AND ? ORDER BY tarih, id"};
constexpr CashCard BankaCard{"bid", Owned::BankaCard, VELOR_RECENT_MOVEMENTS("bid"),
                             VELOR_MOVEMENT_COLUMNS
                             "WHERE bid = ? AND tarih BETWEEN ? AND ? ORDER BY tarih, id"};

#undef VELOR_RECENT_MOVEMENTS

template <const CashCard& card> std::unique_ptr<RowStream> listCashMovements(CallContext& ctx) {
    const std::int64_t id = ctx.params.id(card.key);
    RequireOwned(ctx, card.owned, id);
    Statement st = ctx.db.prepare(card.allSql);
    st.bind(1, id);
    return std::make_unique<RowStream>(std::move(st), cashRow);
}

template <const CashCard& card>
std::unique_ptr<RowStream> listCashMovementsBetween(CallContext& ctx) {
    const std::int64_t first = ctx.params.integer("ilktarih");
    const std::int64_t last = ctx.params.integer("sontarih");
    const std::int64_t id = ctx.params.id(card.key);
    RequireOwned(ctx, card.owned, id);
    Statement st = ctx.db.prepare(card.betweenSql);
    st.bind(1, id).bind(2, first).bind(3, last);
    return std::make_unique<RowStream>(std::move(st), cashRow);
}

#undef VELOR_MOVEMENT_COLUMNS

QByteArray setMovementColour(CallContext& ctx) {
    const std::int64_t colour = ctx.params.integer("renk");
    const std::int64_t did = ctx.params.id("did");
    Transaction tx(ctx.db);
    ctx.db.prepare("UPDATE movement SET renk = ? WHERE id = ? AND company_id = ? AND tur <> 'Z'")
        .bind(1, colour)
        .bind(2, did)
        .bind(3, ctx.companyId)
        .run();
    if (ctx.db.changes() != 1)
        throw Refusal(Refusal::Forbidden, "movement outside the company");
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddMovementOperations(OperationTable& table) {
    table.push_back({"velor.get_data_kod", Access::Company, lastMovementCode});
    table.push_back({"velor.add_set_data", Access::CompanyWrite, saveMovement});
    table.push_back({"velor.set_data_renk", Access::CompanyWrite, setMovementColour});
    table.push_back({"velor.get_cari_data", Access::Company, nullptr, listCariMovements});
    table.push_back({"velor.get_kasa_data", Access::Company, nullptr, listCashMovements<KasaCard>});
    table.push_back(
        {"velor.get_kasa_data_ara", Access::Company, nullptr, listCashMovementsBetween<KasaCard>});
    table.push_back(
        {"velor.get_banka_data", Access::Company, nullptr, listCashMovements<BankaCard>});
    table.push_back({"velor.get_banka_data_ara", Access::Company, nullptr,
                     listCashMovementsBetween<BankaCard>});
}

} // namespace velor::service
