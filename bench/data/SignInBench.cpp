// One sign-in round trip on loopback through TDM (worker thread, local event loop, reply
// parsing) against a bare libcurl POST of the same body on the calling thread; and the same pair
// for a cheap request, where the service's password hashing does not hide the transport's cost.

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "service/Server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The sign-in benchmarks and signInBody both use this pair against a store made with seedDemo.
const QString Email = QStringLiteral("demo@velor.test");
const QString Password = QStringLiteral("demo1234");

// Holds the temporary folder with the database, the server and the module. main fills it and
// points world at it, because benchmark functions receive only their state.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<velor::service::Server> server;
    std::unique_ptr<TDM> dm;
    std::string url;
};

World* world = nullptr;

// libcurl's write callback appends every chunk. Returning the full size * count tells curl the
// data was taken.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The baseline: one easy handle, one POST, nothing else.
std::string rawPost(const std::string& body) {
    // A new easy handle per call, so every POST opens its own connection and reuses nothing from
    // earlier calls.
    CURL* h = curl_easy_init();
    std::string reply;
    curl_easy_setopt(h, CURLOPT_URL, world->url.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    // COPYPOSTFIELDS makes curl keep its own copy of the body.
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(h);
    curl_easy_cleanup(h);
    if (code != CURLE_OK)
        throw std::runtime_error("raw POST failed");
    return reply;
}

std::string signInBody() {
    // The form carries the URL-encoded email, PasswordHash of the password, the module's
    // AppVersion and its MacID in Base64.
    return QString("islem=sistem.giris&eposta=" + UrlEncode(Email) +
                   "&sifre=" + PasswordHash(Password) + "&ver=" + world->dm->AppVersion +
                   "&mac=" + QString::fromLatin1(Base64Encode(world->dm->MacID.toUtf8())))
        .toStdString();
}

void BM_SignIn_TDM(benchmark::State& state) {
    for (auto _ : state) {
        // Every iteration is a full sign-in, and any result other than SignedIn marks the run as
        // failed.
        if (world->dm->SignIn(Email, Password) != velor::core::SignInResult::SignedIn)
            state.SkipWithError("sign-in failed");
    }
}

void BM_SignIn_RawCurl(benchmark::State& state) {
    const std::string body = signInBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawPost(body));
}

void BM_CompanyList_TDM(benchmark::State& state) {
    // One sign-in before the loop gives the module a session for the cheap request.
    world->dm->SignIn(Email, Password);
    QString reply;
    for (auto _ : state) {
        if (!world->dm->PostRequest(QStringLiteral("islem=firma.get_firma"), reply))
            state.SkipWithError("request failed");
    }
}

void BM_CompanyList_RawCurl(benchmark::State& state) {
    world->dm->SignIn(Email, Password);
    // The raw body carries the session id of the module's sign-in above.
    const std::string body = "islem=firma.get_firma&sess_id=" + world->dm->SessionID.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawPost(body));
}

constexpr int Repetitions = 5;

BENCHMARK(BM_SignIn_TDM)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);
BENCHMARK(BM_SignIn_RawCurl)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);
BENCHMARK(BM_CompanyList_TDM)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);
BENCHMARK(BM_CompanyList_RawCurl)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    World w;
    world = &w;
    velor::service::ServerOptions options;
    options.dbPath = w.dir.filePath(QStringLiteral("bench.db"));
    options.seedDemo = true;
    w.server = std::make_unique<velor::service::Server>(options);
    if (!w.server->start())
        return 1;
    w.url = w.server->baseUrl().toStdString();
    // The address is put in the environment before the TDM is made.
    qputenv("VELOR_SERVICE_URL", w.server->baseUrl().toUtf8());
    w.dm = std::make_unique<TDM>();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The module goes before the server it talks to.
    w.dm.reset();
    w.server.reset();
    return 0;
}
