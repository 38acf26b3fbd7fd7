#include "service/Schema.h"

#include "service/Database.h"

#include <QRegularExpression>

#include <string>

namespace velor::service {

namespace {

// Version 1. Money columns are integers in 1/10000 units; dates are Unix seconds counted on
// the local wall clock, as on the wire. A reference of 0 on the wire is NULL here, so foreign
// keys hold. See service/README.md for what each table serves.
constexpr const char* SchemaV1 = R"sql(
CREATE TABLE setting (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE account (
    id               INTEGER PRIMARY KEY,
    email            TEXT NOT NULL UNIQUE COLLATE NOCASE,
    pw_salt          BLOB NOT NULL,
    pw_iterations    INTEGER NOT NULL,
    pw_hash          BLOB NOT NULL,
    verified         INTEGER NOT NULL DEFAULT 0,
    verify_requested INTEGER NOT NULL DEFAULT 0,
    e_servis         INTEGER NOT NULL DEFAULT 0,
    e_smtp           TEXT NOT NULL DEFAULT '',
    e_port           INTEGER NOT NULL DEFAULT 587,
    e_ssl            INTEGER NOT NULL DEFAULT 1,
    e_user           TEXT NOT NULL DEFAULT '',
    e_pass           BLOB,
    u_rate_id        INTEGER,
    created          INTEGER NOT NULL
);

CREATE TABLE company (
    id         INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    durum      INTEGER NOT NULL DEFAULT 1,
    donem      INTEGER NOT NULL,
    doviz      TEXT NOT NULL DEFAULT 'TL',
    unvan      TEXT NOT NULL DEFAULT '',
    yetkili    TEXT NOT NULL DEFAULT '',
    gsm        TEXT NOT NULL DEFAULT '',
    tel        TEXT NOT NULL DEFAULT '',
    faks       TEXT NOT NULL DEFAULT '',
    adres      TEXT NOT NULL DEFAULT '',
    il         TEXT NOT NULL DEFAULT '',
    ilce       TEXT NOT NULL DEFAULT '',
    vdaire     TEXT NOT NULL DEFAULT '',
    vno        TEXT NOT NULL DEFAULT '',
    eposta     TEXT NOT NULL DEFAULT '',
    web        TEXT NOT NULL DEFAULT '',
    updated    INTEGER NOT NULL DEFAULT 0,
    devir      INTEGER REFERENCES company(id) ON DELETE SET NULL
);
CREATE INDEX company_account ON company(account_id);
CREATE INDEX company_devir ON company(devir) WHERE devir IS NOT NULL;

CREATE TABLE company_logo (
    company_id INTEGER PRIMARY KEY REFERENCES company(id) ON DELETE CASCADE,
    jpeg       BLOB NOT NULL
);

CREATE TABLE session (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    company_id INTEGER REFERENCES company(id) ON DELETE SET NULL,
    created    INTEGER NOT NULL,
    last_seen  INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX session_account ON session(account_id);

CREATE TABLE category (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    kategori   TEXT NOT NULL
);
CREATE INDEX category_company ON category(company_id);

CREATE TABLE cari_card (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    tarih      INTEGER NOT NULL DEFAULT 0,
    durum      INTEGER NOT NULL DEFAULT 1,
    kid        INTEGER REFERENCES category(id),
    pbirim     TEXT NOT NULL DEFAULT '',
    kod        TEXT NOT NULL DEFAULT '',
    okod       TEXT NOT NULL DEFAULT '',
    unvan      TEXT NOT NULL DEFAULT '',
    yetkili    TEXT NOT NULL DEFAULT '',
    gsm        TEXT NOT NULL DEFAULT '',
    tel        TEXT NOT NULL DEFAULT '',
    faks       TEXT NOT NULL DEFAULT '',
    adres      TEXT NOT NULL DEFAULT '',
    il         TEXT NOT NULL DEFAULT '',
    ilce       TEXT NOT NULL DEFAULT '',
    vdaire     TEXT NOT NULL DEFAULT '',
    vno        TEXT NOT NULL DEFAULT '',
    eposta     TEXT NOT NULL DEFAULT '',
    web        TEXT NOT NULL DEFAULT '',
    risk_limit INTEGER NOT NULL DEFAULT 0,
    renk       INTEGER NOT NULL DEFAULT 0,
    borc       INTEGER NOT NULL DEFAULT 0,
    alacak     INTEGER NOT NULL DEFAULT 0,
    starih     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX cari_card_company ON cari_card(company_id);
CREATE INDEX cari_card_category ON cari_card(kid) WHERE kid IS NOT NULL;

CREATE TABLE kasa_card (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    durum      INTEGER NOT NULL DEFAULT 1,
    pbirim     TEXT NOT NULL DEFAULT '',
    kod        TEXT NOT NULL DEFAULT '',
    okod       TEXT NOT NULL DEFAULT '',
    kasaadi    TEXT NOT NULL DEFAULT '',
    renk       INTEGER NOT NULL DEFAULT 0,
    gelir      INTEGER NOT NULL DEFAULT 0,
    gider      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX kasa_card_company ON kasa_card(company_id);

CREATE TABLE banka_card (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    durum      INTEGER NOT NULL DEFAULT 1,
    pbirim     TEXT NOT NULL DEFAULT '',
    kod        TEXT NOT NULL DEFAULT '',
    okod       TEXT NOT NULL DEFAULT '',
    bankaadi   TEXT NOT NULL DEFAULT '',
    hesapadi   TEXT NOT NULL DEFAULT '',
    iban       TEXT NOT NULL DEFAULT '',
    renk       INTEGER NOT NULL DEFAULT 0,
    gelir      INTEGER NOT NULL DEFAULT 0,
    gider      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX banka_card_company ON banka_card(company_id);

CREATE TABLE movement (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    cid        INTEGER REFERENCES cari_card(id),
    kid        INTEGER REFERENCES kasa_card(id),
    bid        INTEGER REFERENCES banka_card(id),
    tarih      INTEGER NOT NULL,
    kod        TEXT NOT NULL DEFAULT '',
    okod       TEXT NOT NULL DEFAULT '',
    tur        TEXT NOT NULL,
    aciklama   TEXT NOT NULL DEFAULT '',
    miktar     INTEGER NOT NULL DEFAULT 0,
    bfiyat     INTEGER NOT NULL DEFAULT 0,
    borc       INTEGER NOT NULL DEFAULT 0,
    alacak     INTEGER NOT NULL DEFAULT 0,
    renk       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX movement_company ON movement(company_id);
CREATE INDEX movement_cari ON movement(cid, tarih) WHERE cid IS NOT NULL;
CREATE INDEX movement_kasa ON movement(kid, tarih) WHERE kid IS NOT NULL;
CREATE INDEX movement_banka ON movement(bid, tarih) WHERE bid IS NOT NULL;

CREATE TABLE reminder (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    cid        INTEGER NOT NULL REFERENCES cari_card(id),
    durum      INTEGER NOT NULL DEFAULT 1,
    tarih      INTEGER NOT NULL DEFAULT 0,
    vade       INTEGER NOT NULL DEFAULT 0,
    tur        TEXT NOT NULL DEFAULT '',
    aciklama   TEXT NOT NULL DEFAULT '',
    tutar      INTEGER NOT NULL DEFAULT 0,
    renk       INTEGER NOT NULL DEFAULT 0,
    taksit     INTEGER,
    taksittop  INTEGER,
    taksitid   INTEGER NOT NULL DEFAULT 0,
    caridid    INTEGER REFERENCES movement(id) ON DELETE CASCADE,
    todid      INTEGER REFERENCES movement(id) ON DELETE SET NULL
);
CREATE INDEX reminder_company ON reminder(company_id, vade);
CREATE INDEX reminder_cari ON reminder(cid);
CREATE INDEX reminder_series ON reminder(taksitid) WHERE taksitid <> 0;
CREATE INDEX reminder_caridid ON reminder(caridid) WHERE caridid IS NOT NULL;
CREATE INDEX reminder_todid ON reminder(todid) WHERE todid IS NOT NULL;

CREATE TABLE note (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    dep        TEXT NOT NULL CHECK (dep IN ('CK', 'KK', 'BK', 'DH')),
    depid      INTEGER NOT NULL,
    text       TEXT NOT NULL,
    UNIQUE (company_id, dep, depid)
);

CREATE TABLE form_data (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    dep        TEXT NOT NULL,
    data       TEXT NOT NULL
);
CREATE INDEX form_data_company ON form_data(company_id, dep);

CREATE TABLE report_layout (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    rapor      TEXT NOT NULL,
    size       TEXT NOT NULL,
    xml        TEXT NOT NULL DEFAULT '',
    data       TEXT NOT NULL DEFAULT '',
    UNIQUE (company_id, rapor, size)
);
)sql";

// Version 2. The report query reads a company's movements by date; that index also serves
// every look-up by company alone, so it replaces the narrower one. Uploads of the data transfer
// are kept, the last one per company.
constexpr const char* SchemaV2 = R"sql(
CREATE INDEX movement_company_date ON movement(company_id, tarih);
DROP INDEX movement_company;

CREATE TABLE upload (
    id         INTEGER PRIMARY KEY,
    company_id INTEGER NOT NULL REFERENCES company(id) ON DELETE CASCADE,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created    INTEGER NOT NULL,
    size       INTEGER NOT NULL,
    gz         BLOB NOT NULL
);
CREATE INDEX upload_company ON upload(company_id);
)sql";

// Version 3. Record numbers are never given twice: without AUTOINCREMENT, SQLite gives the
// number of a deleted newest row to the next one, and a team member whose list is out of date
// would then change or delete the wrong record. Each numbered table is rebuilt with
// AUTOINCREMENT, rows and numbers as they were (the sequence starts after the largest).
// The links of verification mails: only a hash of each token is kept, so a copy of the store
// verifies nobody.
constexpr const char* SchemaV4 = R"sql(
CREATE TABLE verify_token (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    expires    INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX verify_token_account ON verify_token(account_id);
)sql";

// Sessions get an order of creation, so the oldest can be dropped.
constexpr const char* NumberedTables[] = {
    "account",  "company",  "category", "cari_card", "kasa_card",     "banka_card",
    "movement", "reminder", "note",     "form_data", "report_layout", "upload",
};

// Binds the table name to the query's only parameter and collects column 0 of every row; used to
// read definitions out of sqlite_master.
QStringList columnTexts(Database& db, const char* sql, const char* table) {
    Statement st = db.prepare(sql);
    st.bind(1, QString::fromLatin1(table));
    QStringList out;
    while (st.next())
        out << st.text(0);
    return out;
}

void renumberWithAutoincrement(Database& db) {
    // \b on both sides stops a match inside longer words, and \s+ accepts any spacing, so a
    // definition spread over lines still matches.
    static const QRegularExpression key(QStringLiteral(R"(\bid\s+INTEGER\s+PRIMARY\s+KEY\b)"));
    for (const char* table : NumberedTables) {
        const QString name = QString::fromLatin1(table);
        const QStringList create = columnTexts(
            db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", table);
        // Index definitions are read before the table is dropped, because dropping it drops its
        // indexes too. Automatic indexes for UNIQUE or PRIMARY KEY have no sql and are skipped
        // here; the copied definition recreates them.
        const QStringList indexes = columnTexts(
            db,
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql "
            "IS NOT NULL",
            table);
        // Exactly one definition is expected; none means the table is absent.
        if (create.size() != 1)
            throw DatabaseError("table " + name.toStdString() + " is missing");
        QString sql = create.first();
        const QString head = QStringLiteral("CREATE TABLE ") + name;
        // The stored text must begin exactly with "CREATE TABLE name" and hold the id key, or the
        // textual rewrite below would produce something other than a copy.
        if (!sql.startsWith(head) || !key.match(sql).hasMatch())
            throw DatabaseError("table " + name.toStdString() + " has an unexpected shape");
        // For example, "CREATE TABLE account (" becomes "CREATE TABLE account_v3 (", a new table
        // with the same columns in the same order.
        sql.replace(0, head.size(), head + QStringLiteral("_v3"));
        // The match is run again on the renamed text: the prefix grew by three characters, so
        // positions from the earlier match would be off by three.
        sql.replace(key.match(sql).capturedStart(), key.match(sql).capturedLength(),
                    QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"));
        db.exec(sql.toUtf8().constData());
        // SELECT * relies on the copy having the same column order, which holds because it comes
        // from the same CREATE text. The rename gives the table its old name back, so references
        // to it by name resolve again.
        db.exec(QStringLiteral("INSERT INTO %1_v3 SELECT * FROM %1; DROP TABLE %1; "
                               "ALTER TABLE %1_v3 RENAME TO %1;")
                    .arg(name)
                    .toUtf8()
                    .constData());
        // The original index names are free again because DROP TABLE removed them, so each CREATE
        // INDEX runs unchanged against the renamed table.
        for (const QString& index : indexes)
            db.exec(index.toUtf8().constData());
    }
    // The session table is not rebuilt; existing rows all get seq 0.
    db.exec("ALTER TABLE session ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;"
            "CREATE INDEX session_account_seq ON session(account_id, seq);");
}

// Either member may be null. When both are set, OpenSchema runs sql before run.
struct Step {
    const char* sql;
    void (*run)(Database&);
};

// Each entry brings the store from version (index) to version (index + 1).
constexpr Step Steps[] = {{SchemaV1, nullptr},
                          {SchemaV2, nullptr},
                          {nullptr, renumberWithAutoincrement},
                          {SchemaV4, nullptr}};
// Ties the step count to SchemaVersion, so a new version without its step fails to compile.
static_assert(sizeof(Steps) / sizeof(Steps[0]) == SchemaVersion);

int userVersion(Database& db) {
    Statement st = db.prepare("PRAGMA user_version");
    // A new, empty store reports 0, so every step runs on it.
    return st.next() ? int(st.integer(0)) : 0;
}

} // namespace

void PrepareConnection(Database& db) {
    // WAL with synchronous=FULL: a write the client saw acknowledged survives a killed
    // process and a power cut alike; the price is one sync of the log per transaction.
    db.exec("PRAGMA synchronous=FULL");
    db.exec("PRAGMA foreign_keys=ON");
}

void OpenSchema(Database& db, int target) {
    db.exec("PRAGMA journal_mode=WAL");
    PrepareConnection(db);
    const int version = userVersion(db);
    if (version > SchemaVersion)
        throw DatabaseError("the store was written by a newer velor-service (schema " +
                            std::to_string(version) + ")");
    // Only upward migration exists; a store at or beyond the target is left as it is.
    if (version >= target)
        return;
    // A table rebuild drops tables others refer to; with the checks on, the drop would
    // cascade. They are checked once at the end of each step instead.
    db.exec("PRAGMA foreign_keys=OFF");
    for (int v = version; v < target; ++v) {
        // The step's changes and its new user_version are committed in the same transaction, so
        // the recorded version matches the schema.
        Transaction tx(db);
        if (Steps[v].sql)
            db.exec(Steps[v].sql);
        if (Steps[v].run)
            Steps[v].run(db);
        // foreign_key_check returns one row per broken reference; any row aborts the step before
        // the version is raised and committed.
        if (Statement check = db.prepare("PRAGMA foreign_key_check"); check.next())
            throw DatabaseError("a migration step broke a reference");
        db.exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
        tx.commit();
    }
    // Enforcement is turned back on only after the last step has committed.
    db.exec("PRAGMA foreign_keys=ON");
}

} // namespace velor::service
