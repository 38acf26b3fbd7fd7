/*
 * Creates accounts and companies, and fills an empty store with one demo account holding a
 * company, categories, current accounts, tills, banks, movements, reminders and quick texts.
 * CreateAccount returns 0 for an e-mail already present and otherwise stores the salted record
 * from HashPassword; CreateCompany inserts an active company. SeedDemoIfEmpty runs in one
 * transaction and does nothing once any account exists, so it can be called at every start. Dates
 * are counted back from today, so the demo always shows recent activity. Movements are written
 * through InsertMovement with codes from NextCode, so card balances follow the same rules as in
 * normal use.
 */
#include "service/Seed.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "service/Crypto.h"
#include "service/Database.h"
#include "service/Ledger.h"

#include <QDate>
#include <QDateTime>

namespace velor::service {

namespace {

std::int64_t units(double amount) {
    // Converts through Amount, so seeded sums are integer units in the same form the money columns
    // store.
    return Amount::fromDouble(amount).units();
}

std::int64_t at(const QDate& day, int hour, int minute) {
    // A local wall-clock day and time turned into Unix seconds, the form dates take in the store.
    return ToUnixSeconds(QDateTime(day, QTime(hour, minute)));
}

struct DemoAccount {
    const char* kod;
    const char* unvan;
    const char* yetkili;
    const char* gsm;
    const char* il;
    const char* ilce;
    // Index into categoryIds, the rows inserted just before the accounts.
    int category; // index into the demo categories
};

} // namespace

std::int64_t CreateAccount(Database& db, const QString& email, const QByteArray& passwordHashText,
                           bool verified, std::int64_t now) {
    {
        // The account email column is declared COLLATE NOCASE, so this test ignores ASCII case,
        // just as the UNIQUE constraint does. The block ends the statement before the insert.
        Statement st = db.prepare("SELECT 1 FROM account WHERE email = ?");
        st.bind(1, email);
        if (st.next())
            return 0;
    }
    // The incoming text is hashed again with a salt, and the salt, iteration count and hash are
    // stored together so a later sign-in can repeat the computation.
    const PasswordRecord pw = HashPassword(passwordHashText);
    db.prepare("INSERT INTO account (email, pw_salt, pw_iterations, pw_hash, verified, created) "
               "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, email)
        .bind(2, pw.salt)
        .bind(3, pw.iterations)
        .bind(4, pw.hash)
        .bind(5, verified ? 1 : 0)
        .bind(6, now)
        .run();
    return db.lastInsertId();
}

std::int64_t CreateCompany(Database& db, std::int64_t accountId, const QString& title, int period,
                           const QString& currency, std::int64_t now) {
    // durum is set to 1, the same value the schema uses as its default for this column.
    db.prepare("INSERT INTO company (account_id, durum, donem, doviz, unvan, updated) "
               "VALUES (?, 1, ?, ?, ?, ?)")
        .bind(1, accountId)
        .bind(2, period)
        .bind(3, currency)
        .bind(4, title)
        .bind(5, now)
        .run();
    return db.lastInsertId();
}

void SeedDemoIfEmpty(Database& db) {
    // An early return below leaves without commit, so nothing is written.
    Transaction tx(db);
    {
        Statement st = db.prepare("SELECT COUNT(*) FROM account");
        // Any account at all, demo or not, stops seeding.
        if (st.next() && st.integer(0) > 0)
            return;
    }
    const QDate today = velor::core::Today();
    const std::int64_t now = ToUnixSeconds(velor::core::Now());
    const std::int64_t account =
        CreateAccount(db, QString::fromLatin1(DemoEmail),
                      PasswordHash(QString::fromLatin1(DemoPassword)).toLatin1(), true, now);
    const std::int64_t company =
        CreateCompany(db, account, QStringLiteral("DEMO TİCARET LTD. ŞTİ."), today.year(),
                      QStringLiteral("TL"), now);
    db.prepare("UPDATE company SET yetkili = ?, tel = ?, adres = ?, il = ?, ilce = ?, "
               "vdaire = ?, vno = ?, eposta = ? WHERE id = ?")
        .bind(1, QStringLiteral("Ayşe Yılmaz"))
        .bind(2, QStringLiteral("0212 555 10 20"))
        .bind(3, QStringLiteral("Bağdat Caddesi No: 12"))
        .bind(4, QStringLiteral("İstanbul"))
        .bind(5, QStringLiteral("Kadıköy"))
        .bind(6, QStringLiteral("Kadıköy"))
        .bind(7, QStringLiteral("1234567890"))
        .bind(8, QStringLiteral("info@demo.velor.test"))
        .bind(9, company)
        .run();

    const QString categories[] = {QStringLiteral("MÜŞTERİLER"), QStringLiteral("TEDARİKÇİLER"),
                                  QStringLiteral("PERSONEL")};
    // Kept in insertion order, so each DemoAccount's category index picks the matching row.
    std::int64_t categoryIds[3] = {};
    for (int i = 0; i < 3; ++i) {
        db.prepare("INSERT INTO category (company_id, kategori) VALUES (?, ?)")
            .bind(1, company)
            .bind(2, categories[i])
            .run();
        categoryIds[i] = db.lastInsertId();
    }

    const DemoAccount accounts[] = {
        {"C0001", "ÇAĞDAŞ GIDA SAN. VE TİC. A.Ş.", "Mehmet Çelik", "0532 111 22 33", "İstanbul",
         "Üsküdar", 0},
        {"C0002", "GÜNEŞ KIRTASİYE", "Şule Güneş", "0533 222 33 44", "Ankara", "Çankaya", 0},
        {"C0003", "ÖZTÜRK AMBALAJ LTD. ŞTİ.", "İbrahim Öztürk", "0535 333 44 55", "İzmir",
         "Bornova", 1},
        {"C0004", "ELİF ŞAHİN", "Elif Şahin", "0536 444 55 66", "İstanbul", "Beşiktaş", 2},
    };
    std::int64_t cari[4] = {};
    for (int i = 0; i < 4; ++i) {
        const DemoAccount& a = accounts[i];
        db.prepare("INSERT INTO cari_card (company_id, tarih, durum, kid, pbirim, kod, unvan, "
                   "yetkili, gsm, il, ilce, risk_limit) VALUES (?, ?, 1, ?, 'TL', ?, ?, ?, ?, ?, "
                   "?, ?)")
            .bind(1, company)
            .bind(2, at(today.addDays(-60), 9, 0))
            .bind(3, categoryIds[a.category])
            .bind(4, QString::fromUtf8(a.kod))
            .bind(5, QString::fromUtf8(a.unvan))
            .bind(6, QString::fromUtf8(a.yetkili))
            .bind(7, QString::fromUtf8(a.gsm))
            .bind(8, QString::fromUtf8(a.il))
            .bind(9, QString::fromUtf8(a.ilce))
            .bind(10, i == 0 ? units(50000) : 0)
            .run();
        cari[i] = db.lastInsertId();
    }

    // The branch till and the second bank come first, so that the main ones stay at the top of
    // their lists (newest first) and keep the last codes.
    db.prepare("INSERT INTO kasa_card (company_id, durum, pbirim, kod, kasaadi) "
               "VALUES (?, 1, 'TL', 'K0001', 'ŞUBE KASASI')")
        .bind(1, company)
        .run();
    // Kept for the bulk bookings below, which fill this till.
    const std::int64_t branchTill = db.lastInsertId();
    db.prepare("INSERT INTO banka_card (company_id, durum, pbirim, kod, bankaadi, hesapadi, iban) "
               "VALUES (?, 1, 'TL', 'B0001', 'VAKIFBANK', 'Şube Hesabı', "
               "'TR33 0006 1005 1978 6457 8413 26')")
        .bind(1, company)
        .run();
    const std::int64_t secondBank = db.lastInsertId();
    db.prepare("INSERT INTO kasa_card (company_id, durum, pbirim, kod, kasaadi) "
               "VALUES (?, 1, 'TL', 'K0002', 'MERKEZ KASA')")
        .bind(1, company)
        .run();
    const std::int64_t kasa = db.lastInsertId();
    db.prepare("INSERT INTO banka_card (company_id, durum, pbirim, kod, bankaadi, hesapadi, iban) "
               "VALUES (?, 1, 'TL', 'B0002', 'ZİRAAT BANKASI', 'Ticari Hesap', "
               "'TR62 0001 0012 3456 7890 1234 56')")
        .bind(1, company)
        .run();
    const std::int64_t banka = db.lastInsertId();

    struct Demo {
        int daysAgo;
        int account; // index into cari, -1 none
        bool cash, bank;
        char tur;
        double amount;
        const char* aciklama;
    };
    const Demo movements[] = {
        {45, 0, false, false, 'X', 12500, "Açılış bakiyesi"},
        {40, 0, false, false, 'B', 8400, "Mart ayı mal satışı"},
        {35, 0, true, false, 'T', 5000, "Nakit tahsilat"},
        {30, 1, false, false, 'B', 1750.5, "Kırtasiye malzemesi satışı"},
        {25, 1, false, true, 'V', 1750.5, "Havale ile ödeme alındı"},
        {20, 2, false, false, 'A', 6200, "Ambalaj malzemesi alımı"},
        {15, 2, false, true, 'R', 3000, "Gönderilen havale"},
        {12, -1, true, false, 'D', 850, "Kırtasiye gideri"},
        {10, 3, true, false, 'O', 2500, "Maaş avansı"},
        {5, -1, false, true, 'C', 400.25, "Faiz geliri"},
        {2, 0, false, true, 'U', 2400, "Kredi kartı ile tahsilat"},
    };
    // Starts empty; each movement takes the next code from NextCode, so codes follow insertion
    // order across both loops.
    QString code;
    for (const Demo& d : movements) {
        code = NextCode(code);
        MovementRecord m;
        m.companyId = company;
        // An index of -1 or a false flag becomes 0, which the insert treats as no link.
        m.cid = d.account >= 0 ? cari[d.account] : 0;
        m.kid = d.cash ? kasa : 0;
        m.bid = d.bank ? banka : 0;
        m.tarih = at(today.addDays(-d.daysAgo), 10, 30);
        m.kod = code;
        m.tur = QString(QChar(d.tur));
        m.aciklama = QString::fromUtf8(d.aciklama);
        const std::int64_t amount = units(d.amount);
        // The debit and expense types put the positive amount into borc; every other type puts it
        // into alacak.
        const bool expense =
            IsCariDebitType(m.tur) || IsKasaExpenseType(m.tur) || IsBankaExpenseType(m.tur);
        (expense ? m.borc : m.alacak) = amount;
        InsertMovement(db, m);
    }

    // A year of the branch till, more than its list's most recent hundred, and the second bank
    // with every kind. What they book against an account evens out, so the accounts' balances
    // stay those above.
    auto book = [&](std::int64_t kid, std::int64_t bid, std::int64_t cid, int daysAgo, char tur,
                    std::int64_t amount, const char* aciklama) {
        code = NextCode(code);
        MovementRecord m;
        m.companyId = company;
        m.cid = cid;
        m.kid = kid;
        m.bid = bid;
        // The hour runs from 9 to 16 and the minute varies with the day: for 20 days ago, 9 + 4 =
        // 13 and 140 % 60 = 20 gives 13:20.
        m.tarih = at(today.addDays(-daysAgo), 9 + daysAgo % 8, (daysAgo * 7) % 60);
        m.kod = code;
        m.tur = QString(QChar(tur));
        m.aciklama = QString::fromUtf8(aciklama);
        const QString t = m.tur;
        (IsCariDebitType(t) || IsKasaExpenseType(t) || IsBankaExpenseType(t) ? m.borc : m.alacak) =
            amount;
        InsertMovement(db, m);
    };
    const char* incomes[] = {"Peşin satış", "Perakende satış", "Hafta sonu satışları"};
    const char* expenses[] = {"Kira ödemesi", "Elektrik faturası", "Yakıt gideri", "Yemek gideri",
                              "Kırtasiye gideri"};
    for (int i = 0; i < 150; ++i) {
        // Runs from 364 days ago (i = 0) down to 6 (i = 149: 53789 / 150 = 358). Each step is two
        // or three days, so no day repeats.
        const int daysAgo = 364 - i * 361 / 150;
        // Every third entry is an expense: 50 expenses between 120 and 719 and 100 incomes between
        // 300 and 1199.
        if (i % 3 == 2)
            book(branchTill, 0, 0, daysAgo, 'D', units(120 + (i * 53) % 600), expenses[i % 5]);
        else
            book(branchTill, 0, 0, daysAgo, 'C', units(300 + (i * 37) % 900), incomes[i % 3]);
    }
    book(branchTill, 0, cari[3], 20, 'T', units(200), "Avans iadesi");
    book(branchTill, 0, cari[3], 8, 'O', units(200), "Yol avansı");
    book(0, secondBank, 0, 30, 'C', units(1200), "Faiz geliri");
    book(0, secondBank, cari[3], 26, 'U', units(300), "Kredi kartı ile tahsilat");
    book(0, secondBank, cari[3], 22, 'V', units(450), "Gelen havale");
    book(0, secondBank, 0, 18, 'D', units(75), "Hesap işletim ücreti");
    book(0, secondBank, cari[3], 14, 'P', units(300), "Kredi kartı ile ödeme");
    book(0, secondBank, cari[3], 6, 'R', units(450), "Gönderilen havale");

    struct Reminder {
        int account;
        int dueInDays;
        const char* tur;
        double amount;
        const char* aciklama;
    };
    const Reminder reminders[] = {
        {0, 3, "A", 7900, "Kalan bakiye tahsilatı"},
        {2, 10, "D", 3200, "Çek ödemesi"},
        {1, -2, "A", 500, "Gecikmiş tahsilat"},
    };
    for (const Reminder& r : reminders) {
        db.prepare("INSERT INTO reminder (company_id, cid, durum, tarih, vade, tur, aciklama, "
                   "tutar) VALUES (?, ?, 1, ?, ?, ?, ?, ?)")
            .bind(1, company)
            .bind(2, cari[r.account])
            .bind(3, now)
            .bind(4, at(today.addDays(r.dueInDays), 0, 0))
            .bind(5, QString::fromLatin1(r.tur))
            .bind(6, QString::fromUtf8(r.aciklama))
            .bind(7, units(r.amount))
            .run();
    }

    // Each pair is a dep code and the text stored for it, one row per pair.
    const char* quickTexts[][2] = {{"DA", "Mal satışı"},
                                   {"KTA", "Nakit tahsilat"},
                                   {"KDA", "Kira ödemesi"},
                                   {"HA", "Tahsilat hatırlatması"}};
    for (const auto& q : quickTexts)
        db.prepare("INSERT INTO form_data (company_id, dep, data) VALUES (?, ?, ?)")
            .bind(1, company)
            .bind(2, QString::fromLatin1(q[0]))
            .bind(3, QString::fromUtf8(q[1]))
            .run();
    // Committing only here writes the whole demo at once or nothing.
    tx.commit();
}

} // namespace velor::service
