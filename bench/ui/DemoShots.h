#pragma once

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "service/Server.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// The screenshots of the docs: the demo company on a service of its own, signed in with every
// list a page needs loaded; `shoot(dm)` then takes the pictures. 1 when any of it fails.
template <class Shoot> int WithDemoCompany(Shoot shoot) {
    QTemporaryDir temp;
    velor::service::ServerOptions options;
    options.dbPath = temp.filePath(QStringLiteral("service.db"));
    options.seedDemo = true;
    velor::service::Server server(options);
    if (!server.start())
        return 1;
    qputenv("VELOR_SERVICE_URL", server.baseUrl().toUtf8());
    TDM dm;
    if (dm.SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")) !=
            velor::core::SignInResult::SignedIn ||
        !dm.LoadCompanies() || !dm.LoadNotes() || !dm.LoadReminders() || !dm.LoadCategories() ||
        !dm.LoadCariCards(QStringLiteral("ID DESC")) || !dm.LoadKasaCards() || !dm.LoadBankaCards())
        return 1;
    return shoot(dm);
}

// The main of a window benchmark: offscreen; "--shots DIR" writes the screenshots with
// `shots(DIR)` instead of measuring. `beforeExit` frees what must go before the application.
inline int RunWindowBench(int argc, char** argv, const std::function<int(const QString&)>& shots,
                          const std::function<void()>& beforeExit = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--shots")
            return shots(QString::fromLocal8Bit(argv[i + 1]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
