// Typing into the account page's quick search with many cards loaded (100,000 unless --cards
// says otherwise): one keystroke until the grid has repainted, against a plain Qt search of the
// same titles (a case-insensitive contains over a string list, shown by a list model in a
// QTableView); and a word typed faster than the window reads its keys, with and without
// stopping the searches the later keys make stale.
//
// bench_ui_cari [--cards N] [--shots DIR] [benchmark flags]: with --shots, writes the
// screenshots of both views in both looks into DIR and exits.

#include "ui/accounts/Cari.h"
#include "ui/lists/ListParts.h"

#include "DemoShots.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "service/Server.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace fld = velor::data::fld;

namespace {

int CardCount = 100000;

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

// Made on first use and destroyed by main() before the application object: widgets must not
// outlive it.
std::unique_ptr<Fixture> fixtureHolder;

Fixture& fixture() {
    if (!fixtureHolder)
        fixtureHolder = std::make_unique<Fixture>();
    return *fixtureHolder;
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

// A search longer than a slice goes on between events: handles them until it is shown.
void waitForSearch(Tfrm_Cari& frame) {
    while (frame.cardSearches().scanning())
        QCoreApplication::processEvents();
}

void BM_CariQuickSearch(benchmark::State& state) {
    Fixture& f = fixture();
    f.frame->cardSearches().setSliceRows(velor::accounts::CardSearchRun::DefaultSliceRows);
    QWidget* viewport = f.frame->CK_DBGrid->viewport();
    int i = 0;
    for (auto _ : state) {
        keystroke(f.frame->CK_Edit1, i++);
        waitForSearch(*f.frame);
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

// The whole word typed faster than the window reads its events (no turn of the event loop
// between keys), from the first key to the grid repainted with the last search's cards. With
// sliced:1 each key stops the search before it; sliced:0 makes every search run to its end at
// once, as the page did before, so each key waits for its own whole scan.
void BM_CariQuickSearchBurst(benchmark::State& state) {
    Fixture& f = fixture();
    Tfrm_Cari& frame = *f.frame;
    frame.cardSearches().setSliceRows(
        state.range(0) != 0 ? velor::accounts::CardSearchRun::DefaultSliceRows : ~std::size_t(0));
    QWidget* viewport = frame.CK_DBGrid->viewport();
    for (auto _ : state) {
        state.PauseTiming();
        frame.CK_Edit1->clear(); // every card again, and a new run of typing
        waitForSearch(frame);
        viewport->repaint();
        state.ResumeTiming();
        for (const QChar c : Typed)
            QTest::sendKeyEvent(QTest::Click, frame.CK_Edit1, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        waitForSearch(frame);
        viewport->repaint();
    }
    state.counters["cards"] = CardCount;
    state.counters["shown"] = f.dm->T_CariKart.rowCount();
    frame.CK_Edit1->clear();
    waitForSearch(frame);
    frame.cardSearches().setSliceRows(velor::accounts::CardSearchRun::DefaultSliceRows);
}
BENCHMARK(BM_CariQuickSearchBurst)
    ->ArgName("sliced")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Baseline: what a Qt developer would write without record tables. The titles in a string
// list; each keystroke scans them all with a case-insensitive contains into a vector of
// matching rows, which a list model hands to a QTableView (reset, then repainted). Linear in
// the rows, like the record table's filter; QSortFilterProxyModel was dropped as a baseline
// because its cost grows far faster than the row count.
class MatchModel final : public QAbstractTableModel {
public:
    explicit MatchModel(const QStringList& titles)
        : m_titles(titles) {}

    void search(const QString& text) {
        beginResetModel();
        m_rows.clear();
        for (int i = 0; i < m_titles.size(); ++i) {
            if (text.isEmpty() || m_titles[i].contains(text, Qt::CaseInsensitive))
                m_rows.push_back(i);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const int row = m_rows[std::size_t(index.row())];
        return index.column() == 0 ? QVariant(QStringLiteral("C%1").arg(row))
                                   : QVariant(m_titles[row]);
    }

private:
    const QStringList& m_titles;
    std::vector<int> m_rows;
};

struct Baseline {
    Baseline() {
        titles.reserve(CardCount);
        for (int i = 0; i < CardCount; ++i)
            titles.append(title(i + 1));
        model.search(QString());
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }
    QStringList titles;
    MatchModel model{titles};
    QTableView view;
};

std::unique_ptr<Baseline> baselineHolder;

void BM_StringListSearch(benchmark::State& state) {
    if (!baselineHolder)
        baselineHolder = std::make_unique<Baseline>();
    Baseline& b = *baselineHolder;
    QString text;
    int i = 0;
    for (auto _ : state) {
        const int n = int(Typed.size());
        const int step = i++ % (2 * n);
        if (step < n)
            text += Typed[step];
        else
            text.chop(1);
        b.model.search(text);
        b.view.viewport()->repaint();
    }
    state.counters["cards"] = CardCount;
}
BENCHMARK(BM_StringListSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(180)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The screenshots of the docs: the demo company on its own service, both views in both looks.
int writeShots(const QString& dir) {
    return WithDemoCompany([&dir](TDM& dm) {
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
            frame.grab().save(dir + QStringLiteral("/cari-movements-") + look +
                              QStringLiteral(".png"));
        }
        return 0;
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--shots")
            return writeShots(QString::fromLocal8Bit(argv[i + 1]));
        if (QByteArray(argv[i]) == "--cards") {
            CardCount = QByteArray(argv[i + 1]).toInt();
            for (int j = i + 2; j < argc; ++j)
                argv[j - 2] = argv[j];
            argc -= 2;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureHolder.reset();
    baselineHolder.reset();
    return 0;
}
