// A period reload of the cash page over a cash box with 100,000 movements in the last year:
// request, load, running balances and the grid repainted; beside the account page's reload of
// an account with 100,000 movements, in the same run on the same service.
//
// bench_ui_kasa [--shots DIR] [benchmark flags]: with --shots, writes the screenshots of the
// cash and bank pages (both views, both looks) on the demo company into DIR and exits.

#include "ui/accounts/Cari.h"
#include "ui/cashbank/Banka.h"
#include "ui/cashbank/Kasa.h"
#include "ui/lists/ListPanel.h"

#include "DemoShots.h"
#include "bench/DemoStore.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "service/Database.h"
#include "service/Ledger.h"
#include "service/Server.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int MovementCount = 100000;

using velor::service::Database;

// The demo store with one busy cash box and one busy account, written straight to the store.
void seedBusyBooks(const QString& path, std::int64_t& kasa, std::int64_t& cari) {
    const std::int64_t company = SeedDemoStore(path);
    Database db(path);
    velor::service::Transaction tx(db);
    db.prepare("INSERT INTO kasa_card (company_id, durum, pbirim, kod, kasaadi) VALUES (?, 1, "
               "'TL', 'YK1', 'YOĞUN KASA')")
        .bind(1, company)
        .run();
    kasa = db.lastInsertId();
    db.prepare("INSERT INTO cari_card (company_id, tarih, durum, kid, pbirim, kod, unvan) VALUES "
               "(?, 0, 1, 0, 'TL', 'YC1', 'YOĞUN CARİ')")
        .bind(1, company)
        .run();
    cari = db.lastInsertId();
    const qint64 today = ToUnixSeconds(QDateTime(velor::core::Today(), QTime(12, 0)));
    for (int i = 0; i < MovementCount; ++i) {
        for (const bool cash : {true, false}) {
            velor::service::MovementRecord m;
            m.companyId = company;
            (cash ? m.kid : m.cid) = cash ? kasa : cari;
            // Spread over the last 360 days, oldest first.
            m.tarih = today - qint64(MovementCount - i) * 311;
            m.kod = QString::number(i);
            m.tur = cash ? (i % 3 ? QStringLiteral("C") : QStringLiteral("D"))
                         : (i % 3 ? QStringLiteral("B") : QStringLiteral("A"));
            m.aciklama = QStringLiteral("Hareket %1").arg(i);
            const std::int64_t amount = (1 + i % 997) * 10000;
            const bool borc = m.tur == u"D" || m.tur == u"B";
            (borc ? m.borc : m.alacak) = amount;
            velor::service::InsertMovement(db, m);
        }
    }
    tx.commit();
}

struct World {
    World() {
        std::int64_t kasa = 0, cari = 0;
        seedBusyBooks(dir.filePath(QStringLiteral("bench.db")), kasa, cari);
        velor::service::ServerOptions options;
        options.dbPath = dir.filePath(QStringLiteral("bench.db"));
        server = std::make_unique<velor::service::Server>(options);
        if (!server->start())
            throw std::runtime_error("service did not start");
        qputenv("VELOR_SERVICE_URL", server->baseUrl().toUtf8());
        dm = std::make_unique<TDM>();
        if (dm->SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")) !=
                velor::core::SignInResult::SignedIn ||
            !dm->LoadCompanies() || !dm->LoadNotes() || !dm->LoadCategories() ||
            !dm->LoadCariCards(QStringLiteral("ID DESC")) || !dm->LoadKasaCards())
            throw std::runtime_error("the demo company did not load");
        kasaId = int(kasa);
        cariId = int(cari);
    }
    QTemporaryDir dir;
    std::unique_ptr<velor::service::Server> server;
    std::unique_ptr<TDM> dm;
    int kasaId = 0;
    int cariId = 0;
};

World& world() {
    static World w;
    return w;
}

void BM_KasaPeriodReload(benchmark::State& state) {
    World& w = world();
    Tfrm_Kasa page(nullptr, velor::shell::GeneralSettings{}, QString());
    page.resize(1200, 800);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    w.dm->T_KasaKart.locate(QStringLiteral("ID"), w.kasaId);
    page.OpenCurrentMovements();
    page.movementPanel()->Filters[1]->setCurrentIndex(14); // "Son 12 Ay": the first load
    QWidget* viewport = page.movementPanel()->Grid->viewport();
    for (auto _ : state) {
        page.LoadMovements(true, false);
        viewport->repaint();
    }
    state.counters["rows"] = w.dm->T_Kasa.rowCount();
}
BENCHMARK(BM_KasaPeriodReload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Alongside: the account page's reload of the movements of an account with as many.
void BM_CariMovementReload(benchmark::State& state) {
    World& w = world();
    Tfrm_Cari page(nullptr, velor::shell::GeneralSettings{}, QString());
    page.resize(1200, 800);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    page.OpenAccountMovements(w.cariId);
    QWidget* viewport = page.CH_DBGrid->viewport();
    for (auto _ : state) {
        page.ReloadMovements();
        viewport->repaint();
    }
    state.counters["rows"] = w.dm->T_Cari.rowCount();
}
BENCHMARK(BM_CariMovementReload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The screenshots of the docs: the demo company, both pages, both views, both looks.
template <class Page> void shoot(const QString& dir, const QString& name, const QString& card) {
    Page page(nullptr, velor::shell::GeneralSettings{}, QString());
    page.resize(1100, 640);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    for (const bool dark : {false, true}) {
        velor::widgets::ApplyLook(dark, 0);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        page.LeaveMovements();
        page.side().cardTable().locate(page.side().nameField, card);
        QApplication::processEvents();
        page.grab().save(dir + u'/' + name + QStringLiteral("-list-") + look +
                         QStringLiteral(".png"));
        page.OpenCurrentMovements();
        QApplication::processEvents();
        page.grab().save(dir + u'/' + name + QStringLiteral("-movements-") + look +
                         QStringLiteral(".png"));
    }
}

int writeShots(const QString& dir) {
    return WithDemoCompany([&dir](TDM&) {
        shoot<Tfrm_Kasa>(dir, QStringLiteral("kasa"), QStringLiteral("ŞUBE KASASI"));
        shoot<Tfrm_Banka>(dir, QStringLiteral("banka"), QStringLiteral("VAKIFBANK"));
        return 0;
    });
}

} // namespace

int main(int argc, char** argv) {
    return RunWindowBench(argc, argv, writeShots);
}
