// The service under concurrent load on loopback: 1, 8 and 32 clients, each opening a new
// connection per request as the program does, reading the card list, writing movements or
// signing in. Every run is bounded in time and in requests; the figures are throughput and
// the 50th/99th percentile latency of the requests the run made.

#include "BenchService.h"

#include "core/CommonUtils.h"
#include "service/Database.h"
#include "service/Seed.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RunTime = std::chrono::seconds(3);
constexpr int MaxRequestsPerClient = 20000;

velor::bench::BenchService* world = nullptr;
std::string cardId;

enum Kind { Reads, Writes, SignIns };

std::string bodyFor(Kind kind, int client, int i) {
    switch (kind) {
    case Reads:
        return "islem=velor.get_carikart&sess_id=" + world->sid;
    case Writes:
        return "islem=velor.add_set_data&data=" +
               EncodeDataParam({"did=0", "cid=" + QString::fromStdString(cardId), "kid=0", "bid=0",
                                "tarih=" + QString::number(1700000000 + client * 100000 + i),
                                "kod=Y", "okod=", "tur=B", "aciklama=Yük", "miktar=0", "bfiyat=0",
                                "borc=10", "alacak=0"})
                   .toStdString() +
               "&status=E&sess_id=" + world->sid;
    case SignIns:
        return "islem=sistem.giris&eposta=yuk@velor.test&sifre=" +
               PasswordHash("yuk12345").toStdString();
    }
    return {};
}

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const auto index = std::size_t(p * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Signs in over and over until `stop`: the background of the mixed run.
void signInUntil(Clock::time_point stop) {
    for (int i = 0; i < MaxRequestsPerClient && Clock::now() < stop; ++i) {
        httplib::Client client("127.0.0.1", world->server->port());
        client.set_read_timeout(std::chrono::seconds(30));
        client.Post("/api", bodyFor(SignIns, 0, i), "application/x-www-form-urlencoded");
    }
}

// `signInLoops` threads sign in meanwhile; their requests are not counted.
void runLoad(benchmark::State& state, Kind kind, int signInLoops = 0) {
    const int clients = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies;
        latencies.resize(std::size_t(clients));
        std::atomic<int> failures{0};
        std::atomic<int> unanswered{0};
        std::vector<std::thread> threads;
        const Clock::time_point start = Clock::now();
        const Clock::time_point stop = start + RunTime;
        std::vector<std::thread> background;
        for (int i = 0; i < signInLoops; ++i)
            background.emplace_back(signInUntil, stop);
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                auto& mine = latencies[std::size_t(c)];
                for (int i = 0; i < MaxRequestsPerClient && Clock::now() < stop; ++i) {
                    httplib::Client client("127.0.0.1", world->server->port());
                    client.set_tcp_nodelay(true);
                    client.set_read_timeout(std::chrono::seconds(30));
                    const std::string body = bodyFor(kind, c, i);
                    const Clock::time_point sent = Clock::now();
                    auto res = client.Post("/api", body, "application/x-www-form-urlencoded");
                    const std::chrono::duration<double, std::milli> took = Clock::now() - sent;
                    if (!res)
                        ++unanswered;
                    else if (res->status != 200)
                        ++failures;
                    mine.push_back(took.count());
                }
            });
        for (std::thread& t : threads)
            t.join();
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        for (std::thread& t : background)
            t.join();
        std::vector<double> all;
        for (const auto& v : latencies)
            all.insert(all.end(), v.begin(), v.end());
        std::sort(all.begin(), all.end());
        state.SetIterationTime(elapsed.count());
        state.counters["requests"] = double(all.size());
        state.counters["per_s"] = double(all.size()) / elapsed.count();
        state.counters["p50_ms"] = percentile(all, 0.50);
        state.counters["p99_ms"] = percentile(all, 0.99);
        state.counters["failed"] = failures.load();
        state.counters["unanswered"] = unanswered.load();
    }
}

void BM_Load_CardList(benchmark::State& state) {
    runLoad(state, Reads);
}
void BM_Load_MovementWrite(benchmark::State& state) {
    runLoad(state, Writes);
}
void BM_Load_SignIn(benchmark::State& state) {
    runLoad(state, SignIns);
}
// Card list reads while four other clients keep signing in.
void BM_Load_CardListDuringSignIns(benchmark::State& state) {
    runLoad(state, Reads, 4);
}

#define VELOR_LOAD(name)                                                                           \
    BENCHMARK(name)->Arg(1)->Arg(8)->Arg(32)->ArgName("clients")->Iterations(1)->UseManualTime()

VELOR_LOAD(BM_Load_CardList);
VELOR_LOAD(BM_Load_MovementWrite);
VELOR_LOAD(BM_Load_SignIn);
VELOR_LOAD(BM_Load_CardListDuringSignIns);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    world = new velor::bench::BenchService;
    world->start();
    world->openDemoCompany();
    // Sign-ins go to an account of their own: an account keeps a bounded number of sessions,
    // and a sign-in load on the demo account would end the readers' session.
    {
        velor::service::Database db(world->dbPath());
        velor::service::CreateAccount(db, "yuk@velor.test", PasswordHash("yuk12345").toLatin1(),
                                      true, 1700000000);
    }
    const std::string cards = world->post("islem=velor.get_carikart&sess_id=" + world->sid);
    cardId = cards.substr(0, cards.find('\x03'));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world->server->stop();
    delete world;
    return 0;
}
