/*
 * Keeps each card's running totals in step with the movements posted to it. Insert, update and
 * delete write the movement row and call applyEffect, which adds or subtracts the movement's
 * amounts on its account, cash box and bank card according to its one-letter type; when there is
 * an account, they then refresh its last movement date from the table. RecomputeTotals instead
 * rebuilds every card of a company from its movements in SQL. The readers and AddMovementTotals
 * return the resulting totals in a reply.
 */
#include "service/Ledger.h"

#include "service/Database.h"
#include "service/Reply.h"
#include "service/Request.h"

#include "core/MovementSides.h"

namespace velor::service {

// Only a one-character type can match; letters is a zero-terminated list. Example: "P" against
// "BOPRX" is true, while "" or "PB" is false whatever the list.
bool IsTypeOneOf(const QString& tur, const char16_t* letters) {
    if (tur.size() != 1)
        return false;
    for (const char16_t* p = letters; *p; ++p)
        if (tur[0] == QChar(*p))
            return true;
    return false;
}

namespace {

std::int64_t cariDebit(const MovementRecord& m) {
    return IsCariDebitType(m.tur) ? m.borc : 0;
}
std::int64_t cariCredit(const MovementRecord& m) {
    return IsCariCreditType(m.tur) ? m.alacak : 0;
}

// The account's last movement date follows from its movements; one index probe.
void refreshCariDate(Database& db, std::int64_t cid) {
    // ?1 appears twice but is bound once; an account with no movements gets 0.
    db.prepare("UPDATE cari_card SET starih = "
               "IFNULL((SELECT MAX(tarih) FROM movement WHERE cid = ?1), 0) WHERE id = ?1")
        .bind(1, cid)
        .run();
}

std::int64_t checkedAdd(std::int64_t total, std::int64_t change) {
    std::int64_t out = 0;
    // The builtin reports a sum past the 64-bit range instead of wrapping it, and the request is
    // refused.
    if (__builtin_add_overflow(total, change, &out))
        throw Refusal(Refusal::BadInput, "a card total would leave the ledger's range");
    return out;
}

// Adds `sign` times the two amounts to a card's two totals in checked 64-bit arithmetic:
// "total + ?" in SQL would silently turn an overflowing total into a rounded float.
void addToTotals(Database& db, const char* readSql, const char* writeSql, std::int64_t id,
                 std::int64_t first, std::int64_t second, int sign) {
    // A zero change would leave both totals as they are, so the read and the write are skipped.
    if (first == 0 && second == 0)
        return;
    std::int64_t a = 0, b = 0;
    {
        Statement st = db.prepare(readSql);
        st.bind(1, id);
        if (!st.next())
            return;
        a = checkedAdd(st.integer(0), sign * first);
        b = checkedAdd(st.integer(1), sign * second);
    }
    db.prepare(writeSql).bind(1, a).bind(2, b).bind(3, id).run();
}

// Adds `sign` times the movement's share to the totals of its cards.
void applyEffect(Database& db, const MovementRecord& m, int sign) {
    // A card id of 0 means the movement has no such card. Each card gets only the share its type
    // letters select. Example: type "U" with an account and a bank card adds alacak to the
    // account's alacak and to the bank's gelir.
    if (m.cid > 0)
        addToTotals(db, "SELECT borc, alacak FROM cari_card WHERE id = ?",
                    "UPDATE cari_card SET borc = ?, alacak = ? WHERE id = ?", m.cid, cariDebit(m),
                    cariCredit(m), sign);
    if (m.kid > 0)
        addToTotals(db, "SELECT gelir, gider FROM kasa_card WHERE id = ?",
                    "UPDATE kasa_card SET gelir = ?, gider = ? WHERE id = ?", m.kid,
                    IsKasaIncomeType(m.tur) ? m.alacak : 0, IsKasaExpenseType(m.tur) ? m.borc : 0,
                    sign);
    if (m.bid > 0)
        addToTotals(db, "SELECT gelir, gider FROM banka_card WHERE id = ?",
                    "UPDATE banka_card SET gelir = ?, gider = ? WHERE id = ?", m.bid,
                    IsBankaIncomeType(m.tur) ? m.alacak : 0, IsBankaExpenseType(m.tur) ? m.borc : 0,
                    sign);
}

// Positions 1 to 12 are shared by the insert and the update, which bind their own columns after
// them; card references go through bindRef, so 0 is stored as NULL.
void bindMovement(Statement& st, const MovementRecord& m) {
    st.bindRef(1, m.cid)
        .bindRef(2, m.kid)
        .bindRef(3, m.bid)
        .bind(4, m.tarih)
        .bind(5, m.kod)
        .bind(6, m.okod)
        .bind(7, m.tur)
        .bind(8, m.aciklama)
        .bind(9, m.miktar)
        .bind(10, m.bfiyat)
        .bind(11, m.borc)
        .bind(12, m.alacak);
}

} // namespace

bool IsCariDebitType(const QString& tur) {
    return IsTypeOneOf(tur, u"BOPRX");
}
bool IsCariCreditType(const QString& tur) {
    return IsTypeOneOf(tur, u"ATUVY");
}
bool IsKasaIncomeType(const QString& tur) {
    return IsTypeOneOf(tur, u"TC");
}
bool IsKasaExpenseType(const QString& tur) {
    return IsTypeOneOf(tur, u"OD");
}
bool IsBankaIncomeType(const QString& tur) {
    return IsTypeOneOf(tur, u"UVC");
}
bool IsBankaExpenseType(const QString& tur) {
    return IsTypeOneOf(tur, u"PRD");
}

std::int64_t InsertMovement(Database& db, MovementRecord& m) {
    Statement st = db.prepare(
        "INSERT INTO movement (cid, kid, bid, tarih, kod, okod, tur, aciklama, miktar, bfiyat, "
        "borc, alacak, renk, company_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindMovement(st, m);
    st.bind(13, m.renk).bind(14, m.companyId);
    st.run();
    // The new id is read right after the insert, before any card updates run.
    m.id = db.lastInsertId();
    applyEffect(db, m, +1);
    // The date refresh reads the movement table, so it must follow the insert to see the new row.
    if (m.cid > 0)
        refreshCariDate(db, m.cid);
    return m.id;
}

void UpdateMovement(Database& db, const MovementRecord& before, const MovementRecord& after) {
    // The old effect comes off before the row changes and the new one goes on after, so a movement
    // that changes card or type leaves every card right. renk and company_id are not rewritten.
    applyEffect(db, before, -1);
    {
        Statement st = db.prepare(
            "UPDATE movement SET cid = ?, kid = ?, bid = ?, tarih = ?, kod = ?, okod = ?, "
            "tur = ?, aciklama = ?, miktar = ?, bfiyat = ?, borc = ?, alacak = ? WHERE id = ?");
        bindMovement(st, after);
        st.bind(13, before.id);
        st.run();
    }
    applyEffect(db, after, +1);
    // Both accounts are refreshed after the row update, so the old account no longer sees the
    // moved movement; an unchanged account is refreshed once.
    if (before.cid > 0)
        refreshCariDate(db, before.cid);
    if (after.cid > 0 && after.cid != before.cid)
        refreshCariDate(db, after.cid);
}

void DeleteMovement(Database& db, const MovementRecord& m) {
    // The effect is reversed before the delete, and the date is refreshed after it, so the date
    // ignores the removed row.
    applyEffect(db, m, -1);
    db.prepare("DELETE FROM movement WHERE id = ?").bind(1, m.id).run();
    if (m.cid > 0)
        refreshCariDate(db, m.cid);
}

std::optional<MovementRecord> LoadMovement(Database& db, std::int64_t companyId, std::int64_t id) {
    // IFNULL turns stored NULL references back into 0, the reverse of bindRef; the company filter
    // makes another company's id read as absent.
    Statement st =
        db.prepare("SELECT IFNULL(cid, 0), IFNULL(kid, 0), IFNULL(bid, 0), tarih, kod, okod, tur, "
                   "aciklama, miktar, bfiyat, borc, alacak, renk FROM movement "
                   "WHERE id = ? AND company_id = ?");
    st.bind(1, id).bind(2, companyId);
    if (!st.next())
        return std::nullopt;
    MovementRecord m;
    m.id = id;
    m.companyId = companyId;
    m.cid = st.integer(0);
    m.kid = st.integer(1);
    m.bid = st.integer(2);
    m.tarih = st.integer(3);
    m.kod = st.text(4);
    m.okod = st.text(5);
    m.tur = st.text(6);
    m.aciklama = st.text(7);
    m.miktar = st.integer(8);
    m.bfiyat = st.integer(9);
    m.borc = st.integer(10);
    m.alacak = st.integer(11);
    m.renk = st.integer(12);
    return m;
}

namespace {

// A card's two totals from its movements: an account's debits and credits, a cash box's or
// bank account's income (booked as `alacak`) and expense (booked as `borc`).
QByteArray totalsUpdate(velor::Ledger ledger) {
    // The type lists come from SidesOf, not from a request, and are spliced into the SQL text
    // after IN. Accounts sum borc over plus types and alacak over minus types; cash boxes and
    // banks sum alacak as gelir and borc as gider.
    const velor::LedgerSides sides = velor::SidesOf(ledger);
    const QByteArray plus = velor::SqlCodeList(sides.plus);
    const QByteArray minus = velor::SqlCodeList(sides.minus);
    QByteArray sql;
    switch (ledger) {
    case velor::Ledger::Cari:
        sql = "UPDATE cari_card SET "
              "borc = IFNULL((SELECT SUM(borc) FROM movement m WHERE m.cid = cari_card.id "
              "AND m.tur IN " +
              plus +
              "), 0), "
              "alacak = IFNULL((SELECT SUM(alacak) FROM movement m WHERE m.cid = cari_card.id "
              "AND m.tur IN " +
              minus +
              "), 0), "
              "starih = IFNULL((SELECT MAX(tarih) FROM movement m WHERE m.cid = cari_card.id), 0) "
              "WHERE company_id = ?";
        break;
    case velor::Ledger::Kasa:
        sql = "UPDATE kasa_card SET "
              "gelir = IFNULL((SELECT SUM(alacak) FROM movement m WHERE m.kid = kasa_card.id "
              "AND m.tur IN " +
              plus +
              "), 0), "
              "gider = IFNULL((SELECT SUM(borc) FROM movement m WHERE m.kid = kasa_card.id "
              "AND m.tur IN " +
              minus + "), 0) WHERE company_id = ?";
        break;
    case velor::Ledger::Banka:
        sql = "UPDATE banka_card SET "
              "gelir = IFNULL((SELECT SUM(alacak) FROM movement m WHERE m.bid = banka_card.id "
              "AND m.tur IN " +
              plus +
              "), 0), "
              "gider = IFNULL((SELECT SUM(borc) FROM movement m WHERE m.bid = banka_card.id "
              "AND m.tur IN " +
              minus + "), 0) WHERE company_id = ?";
        break;
    }
    return sql;
}

} // namespace

void RecomputeTotals(Database& db, std::int64_t companyId) {
    // The texts are built once, on the first call, and kept for the process, so each call gives
    // prepare the same text and reuses its cached statement.
    static const QByteArray statements[] = {totalsUpdate(velor::Ledger::Cari),
                                            totalsUpdate(velor::Ledger::Kasa),
                                            totalsUpdate(velor::Ledger::Banka)};
    // Every card of the company is recomputed from scratch, the account's starih included,
    // replacing whatever applyEffect had accumulated.
    for (const QByteArray& sql : statements)
        db.prepare(sql.constData()).bind(1, companyId).run();
}

QString LastMovementCode(Database& db, std::int64_t companyId) {
    // Movements of type Z are passed over; the newest other one by id wins, and a company with
    // none gives an empty string.
    Statement st = db.prepare("SELECT kod FROM movement WHERE company_id = ? AND tur <> 'Z' "
                              "ORDER BY id DESC LIMIT 1");
    st.bind(1, companyId);
    return st.next() ? st.text(0) : QString();
}

CariTotals ReadCariTotals(Database& db, std::int64_t cid) {
    Statement st = db.prepare("SELECT borc, alacak, starih FROM cari_card WHERE id = ?");
    st.bind(1, cid);
    // A missing card reads as all zeros.
    if (!st.next())
        return {};
    return {st.integer(0), st.integer(1), st.integer(2)};
}

CashTotals ReadKasaTotals(Database& db, std::int64_t kid) {
    Statement st = db.prepare("SELECT gelir, gider FROM kasa_card WHERE id = ?");
    st.bind(1, kid);
    if (!st.next())
        return {};
    return {st.integer(0), st.integer(1)};
}

CashTotals ReadBankaTotals(Database& db, std::int64_t bid) {
    Statement st = db.prepare("SELECT gelir, gider FROM banka_card WHERE id = ?");
    st.bind(1, bid);
    if (!st.next())
        return {};
    return {st.integer(0), st.integer(1)};
}

void AddMovementTotals(ScalarReply& reply, Database& db, const MovementRecord& m,
                       const MovementRecord* before) {
    // The account fields are always sent, as zeros when there is no account; cash and bank fields
    // are sent only when that card is set.
    const CariTotals cari = m.cid > 0 ? ReadCariTotals(db, m.cid) : CariTotals{};
    reply.amount("cari_borc", cari.borc)
        .amount("cari_alacak", cari.alacak)
        .add("cari_starih", cari.starih);
    if (m.kid > 0) {
        const CashTotals t = ReadKasaTotals(db, m.kid);
        reply.amount("kasa_gelir", t.gelir).amount("kasa_gider", t.gider);
    }
    // When an update moved the movement off a cash box or bank card, that old card's id and totals
    // are sent too, so both cards can be shown afresh.
    if (before && before->kid > 0 && before->kid != m.kid) {
        const CashTotals t = ReadKasaTotals(db, before->kid);
        reply.add("old_kid", before->kid)
            .amount("old_kasa_gelir", t.gelir)
            .amount("old_kasa_gider", t.gider);
    }
    if (m.bid > 0) {
        const CashTotals t = ReadBankaTotals(db, m.bid);
        reply.amount("banka_gelir", t.gelir).amount("banka_gider", t.gider);
    }
    if (before && before->bid > 0 && before->bid != m.bid) {
        const CashTotals t = ReadBankaTotals(db, before->bid);
        reply.add("old_bid", before->bid)
            .amount("old_banka_gelir", t.gelir)
            .amount("old_banka_gider", t.gider);
    }
}

} // namespace velor::service
