// Account, cash-box and bank-account cards: lists, last codes, saves, colours and totals.

#include "service/Context.h"
#include "service/Ledger.h"
#include "service/Reply.h"

#include "core/CommonUtils.h"
#include "core/MovementSides.h"

namespace velor::service {

namespace {

// It never returns: it throws a BadInput Refusal, so callers can use it in place of a return.
[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

std::int64_t flag(const Fields& data, const char* name) {
    const std::int64_t value = data.integer(name);
    // Any other value, 2 for example, refuses the whole request.
    if (value != 0 && value != 1)
        badInput("flag must be 0 or 1");
    return value;
}

// Save operations reply with the card's id as decimal text.
QByteArray numberReply(std::int64_t id) {
    return QByteArray::number(static_cast<qlonglong>(id));
}

// The SQL must have exactly one placeholder, for the company. The reply is the first row's column
// 0, or an empty "kod" when the company has no card. With ORDER BY id DESC it is the newest card's
// code, not the highest code.
QByteArray lastCode(CallContext& ctx, const char* sql) {
    Statement st = ctx.db.prepare(sql);
    st.bind(1, ctx.companyId);
    return ScalarReply().add("kod", st.next() ? st.text(0) : QString()).take();
}

// ---- current-account cards ----------------------------------------------------------------

void cariCardRow(ListReply& reply, const Statement& st) {
    // The column layout must match listCariCards' SELECT: 0 to 3 are id, tarih, durum and kid
    // (with NULL read as 0); 4 to 18 are the texts from pbirim to web; 19 is risk_limit; 20 and 21
    // are renk and starih; 22 and 23 are the borc and alacak amounts.
    for (int column = 0; column <= 3; ++column)
        reply.field(st.integer(column));
    for (int column = 4; column <= 18; ++column) {
        int length = 0;
        const char* text = st.rawText(column, &length);
        reply.field(QByteArrayView(text, length));
    }
    reply.amount(st.integer(19));
    reply.field(st.integer(20));
    reply.field(st.integer(21));
    reply.amount(st.integer(22));
    reply.amount(st.integer(23));
}

std::unique_ptr<RowStream> listCariCards(CallContext& ctx) {
    Statement st = ctx.db.prepare(
        "SELECT id, tarih, durum, IFNULL(kid, 0), pbirim, kod, okod, unvan, yetkili, gsm, tel, "
        "faks, adres, il, ilce, vdaire, vno, eposta, web, risk_limit, renk, starih, borc, alacak "
        "FROM cari_card WHERE company_id = ? ORDER BY id");
    st.bind(1, ctx.companyId);
    // The bound statement and cariCardRow go to a RowStream, and this is why the operation is
    // registered in the stream slot below.
    return std::make_unique<RowStream>(std::move(st), cariCardRow);
}

QByteArray lastCariCode(CallContext& ctx) {
    return lastCode(ctx, "SELECT kod FROM cari_card WHERE company_id = ? ORDER BY id DESC LIMIT 1");
}

// A new card's opening balance is booked as its first movement: an opening debit ("X") when
// positive, an opening credit ("Y") when negative, numbered like any other movement.
void bookOpeningBalance(CallContext& ctx, std::int64_t cid, std::int64_t tarih, Amount balance) {
    // A zero balance books no movement.
    if (balance.isZero())
        return;
    MovementRecord m;
    m.companyId = ctx.companyId;
    m.cid = cid;
    m.tarih = tarih;
    // The code continues the company's movement numbering from its last movement code.
    m.kod = NextCode(LastMovementCode(ctx.db, ctx.companyId));
    // Example: a balance of 150.00 becomes an "X" movement with borc equal to its units, and
    // -150.00 becomes a "Y" with alacak equal to the same positive units.
    if (balance.units() > 0) {
        m.tur = QStringLiteral("X");
        m.borc = balance.units();
    } else {
        m.tur = QStringLiteral("Y");
        m.alacak = -balance.units();
    }
    InsertMovement(ctx.db, m);
}

QByteArray saveCariCard(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    const std::int64_t id = data.reference("id");
    std::int64_t tarih = data.date("tarih");
    const std::int64_t durum = flag(data, "durum");
    const std::int64_t kid = data.reference("kid");
    const QString pbirim = data.text("pbirim", TextLimit::Currency).trimmed();
    // unvan is read on its own for the completeness check, and it is read again inside `values`.
    const QString unvan = data.text("unvan", TextLimit::Long).trimmed();
    using namespace TextLimit;
    static constexpr struct {
        const char* name;
        int limit;
    } texts[] = {{"kod", Code},     {"okod", Code},  {"unvan", Long}, {"yetkili", Short},
                 {"gsm", Short},    {"tel", Short},  {"faks", Short}, {"adres", Long},
                 {"il", Short},     {"ilce", Short}, {"vd", Short},   {"vn", Short},
                 {"eposta", Short}, {"web", Short}};
    // The order of `values` follows `texts` and the placeholders 4 to 17. The payload names "vd"
    // and "vn" fill the columns vdaire and vno.
    QString values[14];
    for (int i = 0; i < 14; ++i)
        values[i] = data.text(texts[i].name, texts[i].limit).trimmed();
    const Amount limit = data.amount("limit");
    const Amount balance = data.amount("bakiye");
    if (pbirim.isEmpty() || unvan.isEmpty() || isNew != (id == 0))
        badInput("card incomplete");
    // The category is checked only when one is given. Ownership is checked before the transaction,
    // so a refusal writes nothing.
    if (kid > 0)
        RequireOwned(ctx, Owned::Category, kid);
    if (!isNew)
        RequireOwned(ctx, Owned::CariCard, id);
    // A missing date falls back to the request's time. It is bound only for new cards, because the
    // update leaves tarih as it is.
    if (tarih <= 0)
        tarih = ctx.now;

    Transaction tx(ctx.db);
    std::int64_t cardId = id;
    {
        Statement st = ctx.db.prepare(
            isNew ? "INSERT INTO cari_card (durum, kid, pbirim, kod, okod, unvan, yetkili, gsm, "
                    "tel, faks, adres, il, ilce, vdaire, vno, eposta, web, risk_limit, tarih, "
                    "company_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?)"
                  : "UPDATE cari_card SET durum = ?, kid = ?, pbirim = ?, kod = ?, okod = ?, "
                    "unvan = ?, yetkili = ?, gsm = ?, tel = ?, faks = ?, adres = ?, il = ?, "
                    "ilce = ?, vdaire = ?, vno = ?, eposta = ?, web = ?, risk_limit = ? "
                    "WHERE id = ?");
        st.bind(1, durum).bindRef(2, kid).bind(3, pbirim);
        for (int i = 0; i < 14; ++i)
            st.bind(4 + i, values[i]);
        st.bind(18, limit.units());
        // A new card binds its date and company at 19 and 20. An update binds the card id at 19 as
        // its WHERE value.
        if (isNew)
            st.bind(19, tarih).bind(20, ctx.companyId);
        else
            st.bind(19, id);
        st.run();
    }
    if (isNew) {
        // The id is read right after the insert, because bookOpeningBalance inserts a movement
        // that would change lastInsertId. Editing a card never books bakiye.
        cardId = ctx.db.lastInsertId();
        bookOpeningBalance(ctx, cardId, tarih, balance);
    }
    tx.commit();
    return numberReply(cardId);
}

// ---- cash boxes and bank accounts: twins that differ in table and name fields -------------

struct CashKind {
    // Each entry describes one card table. Its SQL strings must list columns in the order that
    // listCashCards and saveCashCard bind and read them.
    Owned owned;
    const char* listSql;
    const char* lastCodeSql;
    const char* insertSql;
    const char* updateSql;
    const char* colourSql;
    const char* totalsSql;
    velor::Ledger ledger;
    const char* cardColumn; // the movement's column naming the card
    // At most 3, because nameFields, nameLimits and the saves' names array are all sized 3.
    int nameFieldCount;     // fields after "okod" in payload and list
    const char* nameFields[3];
    int nameLimits[3];
};

constexpr CashKind Kasa{
    Owned::KasaCard,
    "SELECT id, durum, pbirim, kod, okod, kasaadi, renk, gelir, gider FROM kasa_card "
    "WHERE company_id = ? ORDER BY id",
    "SELECT kod FROM kasa_card WHERE company_id = ? ORDER BY id DESC LIMIT 1",
    "INSERT INTO kasa_card (durum, pbirim, kod, okod, kasaadi, company_id) "
    "VALUES (?, ?, ?, ?, ?, ?)",
    "UPDATE kasa_card SET durum = ?, pbirim = ?, kod = ?, okod = ?, kasaadi = ? WHERE id = ?",
    "UPDATE kasa_card SET renk = ? WHERE id = ?",
    "SELECT gelir, gider FROM kasa_card WHERE id = ?",
    velor::Ledger::Kasa,
    "kid",
    1,
    {"kasaadi"},
    {TextLimit::Name},
};

constexpr CashKind Banka{
    Owned::BankaCard,
    "SELECT id, durum, pbirim, kod, okod, bankaadi, hesapadi, iban, renk, gelir, gider "
    "FROM banka_card WHERE company_id = ? ORDER BY id",
    "SELECT kod FROM banka_card WHERE company_id = ? ORDER BY id DESC LIMIT 1",
    "INSERT INTO banka_card (durum, pbirim, kod, okod, bankaadi, hesapadi, iban, company_id) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
    "UPDATE banka_card SET durum = ?, pbirim = ?, kod = ?, okod = ?, bankaadi = ?, "
    "hesapadi = ?, iban = ? WHERE id = ?",
    "UPDATE banka_card SET renk = ? WHERE id = ?",
    "SELECT gelir, gider FROM banka_card WHERE id = ?",
    velor::Ledger::Banka,
    "bid",
    3,
    {"bankaadi", "hesapadi", "iban"},
    {TextLimit::Name, TextLimit::Name, TextLimit::Short},
};

template <const CashKind& K> QByteArray listCashCards(CallContext& ctx) {
    Statement st = ctx.db.prepare(K.listSql);
    st.bind(1, ctx.companyId);
    // Kasa gives 5: columns 2 to 5 are text, 6 is renk, and 7 and 8 are gelir and gider. Banka
    // gives 7: columns 2 to 7 are text, 8 is renk, and 9 and 10 are the amounts.
    const int nameEnd = 4 + K.nameFieldCount; // id, durum, pbirim, kod, okod, names…
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        reply.field(st.integer(0));
        reply.field(st.integer(1));
        for (int column = 2; column <= nameEnd; ++column)
            reply.field(st.text(column));
        reply.field(st.integer(nameEnd + 1));
        reply.amount(st.integer(nameEnd + 2));
        reply.amount(st.integer(nameEnd + 3));
    }
    return reply.take();
}

template <const CashKind& K> QByteArray lastCashCode(CallContext& ctx) {
    return lastCode(ctx, K.lastCodeSql);
}

template <const CashKind& K> QByteArray saveCashCard(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    const std::int64_t id = data.reference("id");
    const std::int64_t durum = flag(data, "durum");
    const QString pbirim = data.text("pbirim", TextLimit::Currency).trimmed();
    const QString kod = data.text("kod", TextLimit::Code).trimmed();
    const QString okod = data.text("okod", TextLimit::Code).trimmed();
    QString names[3];
    for (int i = 0; i < K.nameFieldCount; ++i)
        names[i] = data.text(K.nameFields[i], K.nameLimits[i]).trimmed();
    // names[0] is kasaadi or bankaadi, and the card needs it. The other bank name fields may stay
    // empty.
    if (pbirim.isEmpty() || names[0].isEmpty() || isNew != (id == 0))
        badInput("card incomplete");
    if (!isNew)
        RequireOwned(ctx, K.owned, id);

    Transaction tx(ctx.db);
    {
        Statement st = ctx.db.prepare(isNew ? K.insertSql : K.updateSql);
        st.bind(1, durum).bind(2, pbirim).bind(3, kod).bind(4, okod);
        for (int i = 0; i < K.nameFieldCount; ++i)
            st.bind(5 + i, names[i]);
        // The last placeholder is the company for an insert and the id for an update: 6 for Kasa
        // and 8 for Banka.
        st.bind(5 + K.nameFieldCount, isNew ? ctx.companyId : id);
        st.run();
    }
    // The id is read before commit, while the insert is still the last one made on this
    // connection.
    const std::int64_t cardId = isNew ? ctx.db.lastInsertId() : id;
    tx.commit();
    return numberReply(cardId);
}

template <const CashKind& K> QByteArray cashTotals(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    // Ownership is checked first, so the row read next belongs to the caller's company.
    RequireOwned(ctx, K.owned, id);
    Statement st = ctx.db.prepare(K.totalsSql);
    st.bind(1, id);
    st.next();
    return ScalarReply().amount("gelir", st.integer(0)).amount("gider", st.integer(1)).take();
}

// Income (booked as `alacak`) and expense (`borc`) before a day, by the shared side table.
QByteArray totalsBeforeSql(const CashKind& kind) {
    // Example output: SUM of alacak for the plus codes and of borc for the minus codes, over
    // movements whose kid or bid is the card and whose tarih is before the given day.
    const velor::LedgerSides sides = velor::SidesOf(kind.ledger);
    QByteArray sql = "SELECT IFNULL(SUM(CASE WHEN tur IN ";
    sql += velor::SqlCodeList(sides.plus);
    sql += " THEN alacak END), 0), IFNULL(SUM(CASE WHEN tur IN ";
    sql += velor::SqlCodeList(sides.minus);
    sql += " THEN borc END), 0) FROM movement WHERE ";
    sql += kind.cardColumn;
    sql += " = ? AND tarih < ?";
    return sql;
}

// Income and expense of the movements strictly before the first day of a period.
template <const CashKind& K> QByteArray cashTotalsBefore(CallContext& ctx) {
    // The SQL is built once for each kind, on that kind's first call, and then reused.
    static const QByteArray sql = totalsBeforeSql(K);
    const std::int64_t before = ctx.params.integer("ilktarih");
    const std::int64_t id = ctx.params.id("id");
    RequireOwned(ctx, K.owned, id);
    Statement st = ctx.db.prepare(sql.constData());
    // tarih < ilktarih leaves out the period's first day itself.
    st.bind(1, id).bind(2, before);
    st.next();
    return ScalarReply().amount("gelir", st.integer(0)).amount("gider", st.integer(1)).take();
}

// ---- colour marks ------------------------------------------------------------------------

QByteArray setColour(CallContext& ctx, Owned owned, const char* idName, const char* sql) {
    // The colour is stored as given, with no range check.
    const std::int64_t colour = ctx.params.integer("renk");
    const std::int64_t id = ctx.params.id(idName);
    RequireOwned(ctx, owned, id);
    Transaction tx(ctx.db);
    // The statement must take the colour at 1 and the id at 2, which holds for every SQL passed
    // here.
    ctx.db.prepare(sql).bind(1, colour).bind(2, id).run();
    tx.commit();
    return QByteArrayLiteral("OK");
}

QByteArray setCariColour(CallContext& ctx) {
    return setColour(ctx, Owned::CariCard, "id", "UPDATE cari_card SET renk = ? WHERE id = ?");
}

template <const CashKind& K> QByteArray setCashColour(CallContext& ctx) {
    return setColour(ctx, K.owned, "id", K.colourSql);
}

} // namespace

void AddCardOperations(OperationTable& table) {
    // Reads need Access::Company and changes need CompanyWrite. The card list takes the fourth
    // slot with nullptr in the third, the only stream operation here.
    table.push_back({"velor.get_carikart", Access::Company, nullptr, listCariCards});
    table.push_back({"velor.get_carikart_kod", Access::Company, lastCariCode});
    table.push_back({"velor.add_set_carikart", Access::CompanyWrite, saveCariCard});
    table.push_back({"velor.set_carikart_renk", Access::CompanyWrite, setCariColour});

    table.push_back({"velor.get_kasakart", Access::Company, listCashCards<Kasa>});
    table.push_back({"velor.get_kasakart_kod", Access::Company, lastCashCode<Kasa>});
    table.push_back({"velor.add_set_kasakart", Access::CompanyWrite, saveCashCard<Kasa>});
    table.push_back({"velor.set_kasakart_renk", Access::CompanyWrite, setCashColour<Kasa>});
    table.push_back({"velor.get_kasakart_toplam", Access::Company, cashTotals<Kasa>});
    table.push_back({"velor.get_kasakart_devir_toplam", Access::Company, cashTotalsBefore<Kasa>});

    table.push_back({"velor.get_bankakart", Access::Company, listCashCards<Banka>});
    table.push_back({"velor.get_bankakart_kod", Access::Company, lastCashCode<Banka>});
    table.push_back({"velor.add_set_bankakart", Access::CompanyWrite, saveCashCard<Banka>});
    table.push_back({"velor.set_bankakart_renk", Access::CompanyWrite, setCashColour<Banka>});
    table.push_back({"velor.get_bankakart_toplam", Access::Company, cashTotals<Banka>});
    table.push_back({"velor.get_bankakart_devir_toplam", Access::Company, cashTotalsBefore<Banka>});
}

} // namespace velor::service
