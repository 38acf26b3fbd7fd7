// The data-transfer upload: a gzip-compressed database of an older program whose accounts are
// added to a company of the account.

#include "core/CommonUtils.h"
#include "service/Cascade.h"
#include "service/Context.h"
#include "service/Ledger.h"
#include "service/Upload.h"

#include <QDir>
#include <QTemporaryFile>

namespace velor::service {

namespace {

// The compressed file as it arrives, and the database it may inflate to.
constexpr qsizetype MaxUploadBytes = 32 * 1024 * 1024;
constexpr qint64 MaxDatabaseBytes = 256 * 1024 * 1024;

// Every input refusal in this file goes through here, so the caller always gets a BadInput refusal
// carrying the given reason.
[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

// Accepts one to three ASCII capital letters only: "TL" and "EUR" pass, while "", "tl" and "EURO"
// fail. The caller trims the text first.
bool isCurrencyCode(const QString& code) {
    if (code.isEmpty() || code.size() > 3)
        return false;
    for (const QChar c : code)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

// Clearing first offers the three fixed groups 1 "Müşteri", 2 "Tedarikçi", 3 "Personel"; the
// company's category of that name is used, or made when it has none.
std::int64_t fixedCategory(Database& db, std::int64_t companyId, std::int64_t number) {
    static const QString names[] = {QStringLiteral("Müşteri"), QStringLiteral("Tedarikçi"),
                                    QStringLiteral("Personel")};
    // The caller passes only 1 to 3: truncate mode refuses a kid above 3, and this runs only when
    // kid is above 0.
    const QString& name = names[number - 1];
    {
        // If several categories share the name, the lowest id wins, so repeated imports keep
        // landing on the same one.
        Statement st = db.prepare("SELECT id FROM category WHERE company_id = ? AND kategori = ? "
                                  "ORDER BY id LIMIT 1");
        st.bind(1, companyId).bind(2, name);
        if (st.next())
            return st.integer(0);
    }
    // The new category belongs to the caller's transaction, so a failed import removes it again.
    db.prepare("INSERT INTO category (company_id, kategori) VALUES (?, ?)")
        .bind(1, companyId)
        .bind(2, name)
        .run();
    // Inside the transaction, this is the id of the category row just inserted.
    return db.lastInsertId();
}

// Every card of the company is removed through DeleteCariCardWithLinks.
void clearAccounts(Database& db, std::int64_t companyId) {
    // The ids are collected and the statement is closed before the first delete, so the table is
    // not changed while it is still being read.
    std::vector<std::int64_t> ids;
    {
        Statement st = db.prepare("SELECT id FROM cari_card WHERE company_id = ? ORDER BY id");
        st.bind(1, companyId);
        while (st.next())
            ids.push_back(st.integer(0));
    }
    for (const std::int64_t id : ids)
        DeleteCariCardWithLinks(db, companyId, id);
}

// State shared by every addAccount call of one import. The two codes move forward as each
// generated code is handed out, so successive accounts and movements get successive codes.
struct Target {
    std::int64_t companyId = 0;
    std::int64_t category = 0;
    QString currency;
    std::int64_t now = 0;
    QString cardCode;     // last account code, for accounts that bring none
    QString movementCode; // last movement code, for the opening balances
};

// As the account editor saves a new card: codes and title in Turkish upper case, the opening
// balance as the card's first movement ("X" debit, "Y" credit).
void addAccount(Database& db, Target& t, const ImportedAccount& a) {
    // When the upper-cased code is empty, the card gets the code after the last one, and
    // t.cardCode remembers it for the next account that brings none.
    QString kod = TurkishCase(a.kod, 1);
    if (kod.isEmpty())
        kod = t.cardCode = NextCode(t.cardCode);
    // The 14 texts are in the order of the insert's columns 6 to 19 (kod through web), which the
    // binding loop relies on.
    const QString texts[] = {kod,
                             TurkishCase(a.okod, 1),
                             TurkishCase(a.unvan, 1),
                             a.yetkili,
                             a.gsm,
                             a.tel,
                             a.faks,
                             a.adres,
                             a.il,
                             a.ilce,
                             a.vdaire,
                             a.vno,
                             a.eposta,
                             a.web};
    Statement st = db.prepare(
        "INSERT INTO cari_card (company_id, tarih, durum, kid, pbirim, kod, okod, unvan, yetkili, "
        "gsm, tel, faks, adres, il, ilce, vdaire, vno, eposta, web) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, t.companyId).bind(2, t.now).bind(3, a.active ? 1 : 0);
    st.bindRef(4, t.category).bind(5, t.currency);
    for (int i = 0; i < 14; ++i)
        st.bind(6 + i, texts[i]);
    st.run();
    const std::int64_t cid = db.lastInsertId();
    // A zero balance makes no movement and leaves the movement code where it was.
    if (a.bakiye.isZero())
        return;
    MovementRecord m;
    m.companyId = t.companyId;
    m.cid = cid;
    m.tarih = t.now;
    m.kod = t.movementCode = NextCode(t.movementCode);
    // The sign picks the side, and both sides are stored positive. For example, 1500 units becomes
    // an "X" with borc 1500, while -1500 becomes a "Y" with alacak 1500.
    if (a.bakiye.units() > 0) {
        m.tur = QStringLiteral("X");
        m.borc = a.bakiye.units();
    } else {
        m.tur = QStringLiteral("Y");
        m.alacak = -a.bakiye.units();
    }
    InsertMovement(db, m);
}

// Succeeds with "OK" only when every account was added; otherwise nothing changes. The last
// upload of each company is kept with it.
QByteArray importUpload(CallContext& ctx) {
    const std::int64_t fid = ctx.params.id("fid");
    const std::int64_t kid = ctx.params.reference("kid");
    const QString currency = ctx.params.text("pbirim", TextLimit::Currency).trimmed();
    const std::int64_t truncate = ctx.params.integer("truncate");
    const QByteArray* file = ctx.params.find("firma");
    if (!file || file->isEmpty())
        badInput("no file");
    if (file->size() > MaxUploadBytes)
        badInput("file too large");
    // With truncate 1, kid is a fixed group number from 0 to 3, where 0 means no category. With
    // truncate 0, kid is a category id, checked below.
    if ((truncate != 0 && truncate != 1) || !isCurrencyCode(currency) || (truncate == 1 && kid > 3))
        badInput("transfer options malformed");
    {
        // The company must be the account's own. A non-null devir marks a carried-over period, and
        // such a company is refused as read-only.
        Statement st =
            ctx.db.prepare("SELECT devir IS NOT NULL FROM company WHERE id = ? AND account_id = ?");
        st.bind(1, fid).bind(2, ctx.accountId);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "company outside the account");
        if (st.integer(0) != 0)
            throw Refusal(Refusal::ReadOnly, "the company's period is carried over");
    }
    if (truncate == 0 && kid > 0) {
        Statement st = ctx.db.prepare("SELECT 1 FROM category WHERE id = ? AND company_id = ?");
        st.bind(1, kid).bind(2, fid);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "category outside the company");
    }

    // The temporary file is removed when this object goes out of scope, including when a refusal
    // is thrown.
    QTemporaryFile database(QDir::tempPath() + QStringLiteral("/velor-import-XXXXXX.db"));
    if (!database.open())
        throw std::runtime_error("cannot make a temporary file for the upload");
    // Inflation stops at MaxDatabaseBytes. The flush puts the whole database on disk before it is
    // opened again by name.
    if (!Gunzip(*file, database, MaxDatabaseBytes) || !database.flush())
        badInput("the file is not gzip or inflates too far");
    // The file stays on disk after close, so the reader can open it by its name.
    database.close();
    QString why;
    const auto accounts = ReadImportedAccounts(database.fileName(), &why);
    if (!accounts) {
        // The reader's detailed reason is logged only; the caller gets the general message.
        qWarning("velor-service: upload refused: %s", qUtf8Printable(why));
        badInput("the file is not a database of accounts");
    }

    // Clearing, every added account and the upload record all commit together at the end.
    Transaction tx(ctx.db);
    Target t;
    t.companyId = fid;
    t.currency = currency;
    t.now = ctx.now;
    if (truncate == 1) {
        clearAccounts(ctx.db, fid);
        t.category = kid > 0 ? fixedCategory(ctx.db, fid, kid) : 0;
    } else {
        t.category = kid;
    }
    {
        // These are read after the clearing, so a cleared company starts from the codes that are
        // left, if any.
        Statement st = ctx.db.prepare(
            "SELECT kod FROM cari_card WHERE company_id = ? ORDER BY id DESC LIMIT 1");
        st.bind(1, fid);
        t.cardCode = st.next() ? st.text(0) : QString();
    }
    t.movementCode = LastMovementCode(ctx.db, fid);
    for (const ImportedAccount& a : *accounts)
        addAccount(ctx.db, t, a);

    // Deleting before inserting keeps one upload row per company: the compressed bytes as
    // received, with their size.
    ctx.db.prepare("DELETE FROM upload WHERE company_id = ?").bind(1, fid).run();
    ctx.db
        .prepare("INSERT INTO upload (company_id, account_id, created, size, gz) "
                 "VALUES (?, ?, ?, ?, ?)")
        .bind(1, fid)
        .bind(2, ctx.accountId)
        .bind(3, ctx.now)
        .bind(4, std::int64_t(file->size()))
        .bind(5, *file)
        .run();
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddImportOperations(OperationTable& table) {
    table.push_back({"firma.aktar", Access::Account, importUpload});
}

} // namespace velor::service
