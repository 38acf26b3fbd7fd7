// Typing into the account page's quick search with 100,000 cards loaded: one keystroke until
// the grid has repainted, against a standard Qt proxy-model search of the same titles.
//
// bench_ui_cari [--shots DIR] [benchmark flags]: with --shots, also writes the screenshots of
// both views in both looks into DIR and exits.

#include "ui/accounts/Cari.h"
#include "ui/lists/ListParts.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "service/Server.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fld = velor::data::fld;

namespace {

constexpr int CardCount = 100000;

const char* const Words[] = {"GIDA",   "KURU",  "TİCARET",   "İNŞAAT",   "ÇELİK",    "ŞAHİN",
                             "ÖZTÜRK", "GÜNEŞ", "KIRTASİYE", "AMBALAJ",  "LTD.",     "ŞTİ.",
                             "SAN.",   "A.Ş.",  "TEKSTİL",   "OTOMOTİV", "ELEKTRİK", "YAPI"};

QString title(int i) {
    const int n = int(std::size(Words));
    return QString::fromUtf8(Words[i % n]) + u' ' + QString::fromUtf8(Words[(i / n) % n]) + u' ' +
           QString::fromUtf8(Words[(i / (n * n)) % n]) + u' ' + QString::number(i);
}

// A card list reply as the service sends it.
QString cardReply(int count) {
    const QChar f = FieldSeparator;
    QString out;
    out.reserve(count * 120);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            out += RowSeparator;
        const double balance = ((i * 7919) % 20001 - 10000) * 1.25;
        const QString fields[] = {QString::number(i),
                                  QString::number(1700000000 + i),
                                  QString::number(i % 17 == 0 ? 0 : 1),
                                  QString::number(i % 3),
                                  QStringLiteral("TL"),
                                  QStringLiteral("C%1").arg(i, 6, 10, QChar(u'0')),
                                  QString(),
                                  title(i),
                                  QStringLiteral("Yetkili %1").arg(i),
                                  QStringLiteral("0532 %1").arg(i),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QStringLiteral("İstanbul"),
                                  QStringLiteral("Kadıköy"),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QStringLiteral("0"),
                                  QString::number(i % 5),
                                  QString::number(1700000000 + i),
                                  AmountToWire(balance > 0 ? balance : 0.0),
                                  AmountToWire(balance < 0 ? -balance : 0.0)};
        for (const QString& field : fields)
            out += field + f;
    }
    return out;
}

struct Fixture {
    Fixture() {
        dm = std::make_unique<TDM>();
        dm->FillCariCards(cardReply(CardCount), QStringLiteral("ID DESC"));
        frame = std::make_unique<Tfrm_Cari>(nullptr, velor::shell::GeneralSettings{}, QString());
        frame->resize(1200, 800);
        frame->show();
        (void)QTest::qWaitForWindowExposed(frame.get());
        frame->CK_Edit1->setFocus();
        QApplication::processEvents();
    }
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tfrm_Cari> frame;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The keystrokes of a user typing a title, then deleting it again.
const QString Typed = QStringLiteral("kuru gıda");

void keystroke(QWidget* edit, int i) {
    const int n = int(Typed.size());
    const int step = i % (2 * n);
    if (step < n)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(Typed[step]),
                            Qt::NoModifier);
    else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Backspace, QString(), Qt::NoModifier);
}

void BM_CariQuickSearch(benchmark::State& state) {
    Fixture& f = fixture();
    QWidget* viewport = f.frame->CK_DBGrid->viewport();
    int i = 0;
    for (auto _ : state) {
        keystroke(f.frame->CK_Edit1, i++);
        viewport->repaint();
    }
    state.counters["cards"] = CardCount;
    state.counters["shown"] = f.dm->T_CariKart.rowCount();
}
BENCHMARK(BM_CariQuickSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(180)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Baseline: the same titles in a QStandardItemModel, filtered by a QSortFilterProxyModel
// (case-insensitive "contains" of the typed text) into a QTableView.
void BM_ProxyModelSearch(benchmark::State& state) {
    static QStandardItemModel model(CardCount, 2);
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < CardCount; ++i) {
            model.setItem(i, 0, new QStandardItem(QStringLiteral("C%1").arg(i))); // owned by model
            model.setItem(i, 1, new QStandardItem(title(i + 1)));                 // owned by model
        }
        filled = true;
    }
    static QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    static QTableView view;
    view.setModel(&proxy);
    view.resize(1200, 800);
    view.show();
    QString text;
    int i = 0;
    for (auto _ : state) {
        const int n = int(Typed.size());
        const int step = i++ % (2 * n);
        if (step < n)
            text += Typed[step];
        else
            text.chop(1);
        proxy.setFilterFixedString(text);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_ProxyModelSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(180)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The screenshots of the docs: the demo company on its own service, both views in both looks.
int writeShots(const QString& dir) {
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
    Tfrm_Cari frame(nullptr, velor::shell::GeneralSettings{}, QString());
    frame.resize(1100, 640);
    frame.show();
    (void)QTest::qWaitForWindowExposed(&frame);
    for (const bool dark : {false, true}) {
        velor::widgets::ApplyLook(dark, 0);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        frame.LeaveMovements();
        dm.T_CariKart.last();
        QApplication::processEvents();
        frame.grab().save(dir + QStringLiteral("/cari-list-") + look + QStringLiteral(".png"));
        frame.OpenCurrentMovements();
        QApplication::processEvents();
        frame.grab().save(dir + QStringLiteral("/cari-movements-") + look + QStringLiteral(".png"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--shots")
            return writeShots(QString::fromLocal8Bit(argv[i + 1]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
