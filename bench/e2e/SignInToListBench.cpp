// From "Onayla" to the painted account list, in the real main window against a standalone
// service holding many cards, with the program's peak memory; and the same cards read by bare
// SQLite from the service's store, as the baseline. Each measurement runs in a process of its
// own (run.sh), so the peak memory is that of the work alone.
//
//   bench_e2e_signin seed DB CARDS          a demo store with CARDS more account cards
//   bench_e2e_signin program URL [PNG]      sign in, open the company, paint the list (and
//                                           save a picture of the window)
//   bench_e2e_signin sqlite DB              every card read as text, then into ":memory:"
//
// Each measuring mode prints one line: "<mode> cards=N ms=T peak_mib=M".

#include "bench/DemoStore.h"
#include "data/DataModule.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "service/Database.h"
#include "service/Seed.h"
#include "service/Server.h"
#include "ui/accounts/Cari.h"
#include "ui/shell/Main.h"
#include "ui/shell/SignInPanel.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The processor time of the whole process (start-up included) beside the measured wall time.
void report(const char* mode, qint64 cards, double ms) {
    std::printf("%s cards=%lld ms=%.1f process_cpu_ms=%.0f peak_mib=%.1f\n", mode,
                static_cast<long long>(cards), ms, cpuMs(), peakMiB());
}

// Cards of a long-standing business: titles of three words and a number, codes, contact data,
// an address, balances; about 240 bytes of reply a card.
int seed(const QString& db, int cards) {
    std::int64_t company = 0;
    try {
        company = SeedDemoStore(db);
    } catch (const std::exception&) {
        return 1;
    }
    velor::service::Database store(db);
    velor::service::Transaction tx(store);
    store
        .prepare(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1), "
            "w(k, word) AS (VALUES (0, 'GIDA'), (1, 'KURU'), (2, 'TİCARET'), (3, 'İNŞAAT'), "
            "(4, 'ÇELİK'), (5, 'ŞAHİN'), (6, 'ÖZTÜRK'), (7, 'GÜNEŞ'), (8, 'KIRTASİYE'), "
            "(9, 'AMBALAJ'), (10, 'TEKSTİL'), (11, 'OTOMOTİV'), (12, 'ELEKTRİK'), (13, 'YAPI'), "
            "(14, 'LTD.'), (15, 'A.Ş.'), (16, 'SAN.'), (17, 'ŞTİ.')) "
            "INSERT INTO cari_card (company_id, tarih, durum, pbirim, kod, unvan, yetkili, gsm, "
            "tel, adres, il, ilce, vdaire, vno, eposta, risk_limit, renk, starih, borc, alacak) "
            "SELECT ?2, 1700000000 + i, 1, 'TL', printf('C%07d', i), "
            "(SELECT word FROM w WHERE k = i % 18) || ' ' || (SELECT word FROM w WHERE k = "
            "(i / 18) % 18) || ' ' || (SELECT word FROM w WHERE k = (i / 324) % 18) || ' ' || i, "
            "'Yetkili Kişi ' || i, printf('0532 %07d', i), printf('0216 %07d', i), "
            "'Bağdat Caddesi No: ' || (i % 400) || ' Daire ' || (i % 20), 'İstanbul', 'Kadıköy', "
            "'Kadıköy V.D.', printf('%010d', i), 'cari' || i || '@ornek.com.tr', 0, i % 5, "
            "1700000000 + i, (i * 7919) % 1000000 * 100, (i * 104729) % 1000000 * 100 FROM n")
        .bind(1, cards)
        .bind(2, company)
        .run();
    tx.commit();
    return 0;
}

int program(int argc, char** argv, const QString& url, const QString& shot) {
    QTemporaryDir home; // a private Setting.ini
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("VELOR_SERVICE_URL", url.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterCariScreen();
    std::unique_ptr<TDM> dataModule;
    qint64 cards = 0;
    double ms = 0;
    {
        Tfrm_Main main;
        main.setTerminate([](int code) { std::fprintf(stderr, "terminated %d\n", code); });
        dataModule = std::make_unique<TDM>();
        main.resize(1280, 800);
        main.show();
        QApplication::processEvents();
        main.SignInPanel->EmailCombo->setEditText(QString::fromLatin1(velor::service::DemoEmail));
        main.SignInPanel->PasswordEdit->setText(QString::fromLatin1(velor::service::DemoPassword));
        QElapsedTimer clock;
        clock.start();
        main.SignInPanel->OnaylaButton->click();
        auto* page = qobject_cast<Tfrm_Cari*>(main.Screen(1));
        if (!page || !page->isVisible()) {
            std::fprintf(stderr, "the account list did not open\n");
            return 1;
        }
        page->CK_DBGrid->viewport()->repaint();
        ms = double(clock.nsecsElapsed()) / 1e6;
        cards = dataModule->T_CariKart.totalCount();
        if (!shot.isEmpty())
            main.grab().save(shot);
    }
    report("program", cards, ms);
    dataModule.reset();
    return 0;
}

// The baseline: what SQLite itself takes to give the same cards (every column of every card as
// text, as its command-line shell prints them) and to hold them (copied into ":memory:").
int sqliteBaseline(const QString& db) {
    sqlite3* store = nullptr;
    if (sqlite3_open_v2(db.toUtf8().constData(), &store, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return 1;
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(store,
                       "SELECT * FROM cari_card WHERE company_id = (SELECT MIN(id) FROM "
                       "company) ORDER BY id",
                       -1, &st, nullptr);
    qint64 cards = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            sqlite3_column_text(st, c);
            bytes += std::size_t(sqlite3_column_bytes(st, c));
        }
        ++cards;
    }
    sqlite3_finalize(st);
    report("sqlite_select", cards, double(clock.nsecsElapsed()) / 1e6);
    sqlite3_close(store);

    sqlite3* memory = nullptr;
    sqlite3_open(":memory:", &memory);
    clock.restart();
    const QByteArray attach = "ATTACH DATABASE 'file:" + db.toUtf8() + "?mode=ro' AS store";
    sqlite3_exec(memory, "PRAGMA cache_size = -1000000", nullptr, nullptr, nullptr);
    sqlite3_db_config(memory, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    if (sqlite3_exec(memory, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(memory,
                     "CREATE TABLE cards AS SELECT * FROM store.cari_card WHERE company_id = "
                     "(SELECT MIN(id) FROM store.company)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(memory));
        return 1;
    }
    report("sqlite_memory", cards, double(clock.nsecsElapsed()) / 1e6);
    sqlite3_close(memory);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"seed" && argc > 3)
        return seed(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (mode == u"program")
        return program(argc, argv, QString::fromLocal8Bit(argv[2]),
                       argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (mode == u"sqlite")
        return sqliteBaseline(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: bench_e2e_signin seed DB CARDS | program URL | sqlite DB\n");
    return 2;
}
