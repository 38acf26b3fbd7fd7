// The year-end carry-over: a new company record for the next period, with every card of the
// old one carrying its last balance, and the old record frozen.

#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "service/Context.h"
#include "service/Ledger.h"

#include <QDateTime>

#include <unordered_map>

namespace velor::service {

namespace {

using IdMap = std::unordered_map<std::int64_t, std::int64_t>;

std::int64_t flag(const Fields& params, const char* name) {
    const std::int64_t value = params.integer(name);
    if (value != 0 && value != 1)
        throw Refusal(Refusal::BadInput, "flag must be 0 or 1");
    return value;
}

std::vector<std::int64_t> ids(Database& db, const char* sql, std::int64_t companyId) {
    std::vector<std::int64_t> out;
    Statement st = db.prepare(sql);
    st.bind(1, companyId);
    while (st.next())
        out.push_back(st.integer(0));
    return out;
}

// What every card kind needs to be carried: its tables, note kind and balance rules.
struct CardKind {
    const char* idsSql;
    // ?1 new company, ?2 new category or NULL (accounts only; the others leave it unused),
    // ?3 old card.
    const char* copySql;
    const char* balanceSql;
    const char* noteKind;
    // Movement shape of the two rows: which card the row names, and the opening types for a
    // positive and a negative balance.
    velor::Ledger target;
};

constexpr CardKind CariKind{
    "SELECT id FROM cari_card WHERE company_id = ? ORDER BY id",
    "INSERT INTO cari_card (company_id, kid, tarih, durum, pbirim, kod, okod, unvan, yetkili, "
    "gsm, tel, faks, adres, il, ilce, vdaire, vno, eposta, web, risk_limit, renk) "
    "SELECT ?1, ?2, tarih, durum, pbirim, kod, okod, unvan, yetkili, gsm, tel, faks, adres, il, "
    "ilce, vdaire, vno, eposta, web, risk_limit, renk FROM cari_card WHERE id = ?3",
    "SELECT borc - alacak, IFNULL(kid, 0) FROM cari_card WHERE id = ?",
    "CK",
    velor::Ledger::Cari,
};

constexpr CardKind KasaKind{
    "SELECT id FROM kasa_card WHERE company_id = ? ORDER BY id",
    "INSERT INTO kasa_card (company_id, durum, pbirim, kod, okod, kasaadi, renk) "
    "SELECT ?1, durum, pbirim, kod, okod, kasaadi, renk FROM kasa_card WHERE id = ?3",
    "SELECT gelir - gider, 0 FROM kasa_card WHERE id = ?",
    "KK",
    velor::Ledger::Kasa,
};

constexpr CardKind BankaKind{
    "SELECT id FROM banka_card WHERE company_id = ? ORDER BY id",
    "INSERT INTO banka_card (company_id, durum, pbirim, kod, okod, bankaadi, hesapadi, iban, "
    "renk) SELECT ?1, durum, pbirim, kod, okod, bankaadi, hesapadi, iban, renk "
    "FROM banka_card WHERE id = ?3",
    "SELECT gelir - gider, 0 FROM banka_card WHERE id = ?",
    "BK",
    velor::Ledger::Banka,
};

struct Carry {
    explicit Carry(Database& database)
        : db(database) {}

    Database& db;
    std::int64_t oldCompany = 0;
    std::int64_t newCompany = 0;
    std::int64_t firstDay = 0; // the new period's first moment, where the balances stand
    QString text;              // description of the carried rows
    QString code;              // last movement code used, continued from the old period
    IdMap categories;
};

// Two rows carry a non-zero balance: a "Z" row that records it (and, by its type, adds to no
// total), and an opening row that the totals and every running balance of the client count.
void carryBalance(Carry& c, const CardKind& kind, std::int64_t cardId, std::int64_t balance) {
    if (balance == 0)
        return;
    MovementRecord m;
    m.companyId = c.newCompany;
    (kind.target == velor::Ledger::Cari   ? m.cid
     : kind.target == velor::Ledger::Kasa ? m.kid
                                          : m.bid) = cardId;
    m.tarih = c.firstDay;
    m.aciklama = c.text;
    // An account's debit is its `borc`; a cash box's or bank account's income is its `alacak`.
    const bool debitSide = kind.target == velor::Ledger::Cari ? balance > 0 : balance < 0;
    const std::int64_t amount = balance > 0 ? balance : -balance;
    (debitSide ? m.borc : m.alacak) = amount;

    MovementRecord carried = m;
    carried.kod = QStringLiteral("Devir");
    carried.tur = QStringLiteral("Z");
    InsertMovement(c.db, carried);

    c.code = NextCode(c.code);
    m.kod = c.code;
    const velor::LedgerSides sides = velor::SidesOf(kind.target);
    const std::u16string_view opening = balance > 0 ? sides.openingPlus : sides.openingMinus;
    m.tur = QString::fromUtf16(opening.data(), qsizetype(opening.size()));
    InsertMovement(c.db, m);
}

IdMap carryCards(Carry& c, const CardKind& kind) {
    IdMap map;
    for (const std::int64_t oldId : ids(c.db, kind.idsSql, c.oldCompany)) {
        std::int64_t balance = 0;
        std::int64_t oldCategory = 0;
        {
            Statement st = c.db.prepare(kind.balanceSql);
            st.bind(1, oldId);
            st.next();
            balance = st.integer(0);
            oldCategory = st.integer(1);
        }
        const auto category = c.categories.find(oldCategory);
        c.db.prepare(kind.copySql)
            .bind(1, c.newCompany)
            .bindRef(2, category == c.categories.end() ? 0 : category->second)
            .bind(3, oldId)
            .run();
        const std::int64_t newId = c.db.lastInsertId();
        map.emplace(oldId, newId);
        c.db.prepare("INSERT INTO note (company_id, dep, depid, text) SELECT ?1, dep, ?2, text "
                     "FROM note WHERE company_id = ?3 AND dep = ?4 AND depid = ?5")
            .bind(1, c.newCompany)
            .bind(2, newId)
            .bind(3, c.oldCompany)
            .bind(4, QString::fromLatin1(kind.noteKind))
            .bind(5, oldId)
            .run();
        carryBalance(c, kind, newId, balance);
    }
    return map;
}

// Open reminders (active, not yet turned into a movement) follow their accounts. The link to
// the movement they were entered with stays behind with that movement; an instalment series
// keeps its members together under the first member that moves.
void carryReminders(Carry& c, const IdMap& accounts) {
    struct Row {
        std::int64_t id, cid, taksitid;
    };
    std::vector<Row> rows;
    {
        Statement st = c.db.prepare("SELECT id, cid, taksitid FROM reminder WHERE company_id = ? "
                                    "AND durum = 1 AND todid IS NULL ORDER BY id");
        st.bind(1, c.oldCompany);
        while (st.next())
            rows.push_back({st.integer(0), st.integer(1), st.integer(2)});
    }
    IdMap seriesHeads;
    for (const Row& r : rows) {
        const auto account = accounts.find(r.cid);
        if (account == accounts.end())
            continue;
        c.db.prepare("INSERT INTO reminder (company_id, cid, durum, tarih, vade, tur, aciklama, "
                     "tutar, renk, taksit, taksittop, taksitid) SELECT ?1, ?2, durum, tarih, vade, "
                     "tur, aciklama, tutar, renk, taksit, taksittop, 0 FROM reminder WHERE id = ?3")
            .bind(1, c.newCompany)
            .bind(2, account->second)
            .bind(3, r.id)
            .run();
        if (r.taksitid == 0)
            continue;
        const std::int64_t newId = c.db.lastInsertId();
        const std::int64_t head = seriesHeads.try_emplace(r.taksitid, newId).first->second;
        c.db.prepare("UPDATE reminder SET taksitid = ? WHERE id = ?")
            .bind(1, head)
            .bind(2, newId)
            .run();
    }
}

QByteArray carryOver(CallContext& ctx) {
    const std::int64_t fid = ctx.params.id("fid");
    const std::int64_t newPeriod = ctx.params.integer("ydonem");
    const bool reminders = flag(ctx.params, "hatirlatma") == 1;
    const bool quickTexts = flag(ctx.params, "formdata") == 1;

    Transaction tx(ctx.db);
    std::int64_t oldPeriod = 0;
    {
        Statement st = ctx.db.prepare(
            "SELECT donem, devir IS NOT NULL FROM company WHERE id = ? AND account_id = ?");
        st.bind(1, fid).bind(2, ctx.accountId);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "company outside the account");
        if (st.integer(1) != 0)
            throw Refusal(Refusal::ReadOnly, "the company has been carried over already");
        oldPeriod = st.integer(0);
    }
    if (newPeriod <= oldPeriod || newPeriod > 9999)
        throw Refusal(Refusal::BadInput, "the new period must follow the old one");

    ctx.db
        .prepare("INSERT INTO company (account_id, durum, donem, doviz, unvan, yetkili, gsm, tel, "
                 "faks, adres, il, ilce, vdaire, vno, eposta, web, updated) SELECT account_id, 1, "
                 "?1, doviz, unvan, yetkili, gsm, tel, faks, adres, il, ilce, vdaire, vno, "
                 "eposta, web, ?2 FROM company WHERE id = ?3")
        .bind(1, newPeriod)
        .bind(2, ctx.now)
        .bind(3, fid)
        .run();
    Carry c(ctx.db);
    c.oldCompany = fid;
    c.newCompany = ctx.db.lastInsertId();
    c.firstDay = ToUnixSeconds(QDateTime(QDate(int(newPeriod), 1, 1), QTime(0, 0)));
    c.text = QStringLiteral("%1 döneminden devir").arg(oldPeriod);
    c.code = LastMovementCode(ctx.db, fid);

    ctx.db
        .prepare("INSERT INTO company_logo (company_id, jpeg) SELECT ?1, jpeg FROM company_logo "
                 "WHERE company_id = ?2")
        .bind(1, c.newCompany)
        .bind(2, fid)
        .run();
    for (const std::int64_t oldId :
         ids(ctx.db, "SELECT id FROM category WHERE company_id = ? ORDER BY id", fid)) {
        ctx.db
            .prepare("INSERT INTO category (company_id, kategori) SELECT ?1, kategori "
                     "FROM category WHERE id = ?2")
            .bind(1, c.newCompany)
            .bind(2, oldId)
            .run();
        c.categories.emplace(oldId, ctx.db.lastInsertId());
    }
    const IdMap accounts = carryCards(c, CariKind);
    carryCards(c, KasaKind);
    carryCards(c, BankaKind);
    if (reminders)
        carryReminders(c, accounts);
    // The program's own quick texts ("S") belong to every period; the user's follow the option.
    ctx.db
        .prepare("INSERT INTO form_data (company_id, dep, data) SELECT ?1, dep, data "
                 "FROM form_data WHERE company_id = ?2 AND (?3 OR dep = 'S') ORDER BY id")
        .bind(1, c.newCompany)
        .bind(2, fid)
        .bind(3, quickTexts ? 1 : 0)
        .run();
    // Print layouts are the user's print settings, not the period's books.
    ctx.db
        .prepare("INSERT INTO report_layout (company_id, rapor, size, xml, data) SELECT ?1, "
                 "rapor, size, xml, data FROM report_layout WHERE company_id = ?2 ORDER BY id")
        .bind(1, c.newCompany)
        .bind(2, fid)
        .run();
    ctx.db.prepare("UPDATE company SET devir = ?, updated = ? WHERE id = ?")
        .bind(1, c.newCompany)
        .bind(2, ctx.now)
        .bind(3, fid)
        .run();
    tx.commit();
    return QByteArray::number(static_cast<qlonglong>(c.newCompany));
}

} // namespace

void AddCarryOverOperations(OperationTable& table) {
    table.push_back({"firma.firma_devir", Access::Account, carryOver});
}

} // namespace velor::service
