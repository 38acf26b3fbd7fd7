#include "core/Session.h"

#include "core/CommonUtils.h"
#include "core/ServiceEndpoint.h"
#include "core/VLRHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace velor::core {

namespace {

// Blanks and control characters, as the wire format trims them.
QString trimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

bool isOkReply(const QString& reply) {
    return trimControl(reply) == u"OK";
}

// A strict decimal conversion: optional sign, digits only, within int.
std::optional<int> strictInt(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool sign = i == 0 && (c == u'-' || c == u'+') && text.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The idle timers of the waits in progress, innermost last. Only the innermost one counts: an
// outer call is not waiting while a nested call runs inside its event processing, and it
// starts a fresh period when the nested one returns.
std::vector<QTimer*>& waitStack() {
    static std::vector<QTimer*> stack;
    return stack;
}

// Restarts the idle period of its wait whenever the user types, clicks or moves the mouse.
class InputWatch final : public QObject {
public:
    explicit InputWatch(QTimer& idle)
        : m_idle(idle) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (isUserInput(event->type()) && waitStack().back() == &m_idle)
            m_idle.start();
        return false;
    }

private:
    QTimer& m_idle;
};

enum class WaitEnd { Pending, Finished, TimedOut };

// Runs the worker and waits for it in a local event loop.
WaitEnd runAndWait(TVLRHttp& worker, std::chrono::milliseconds limit) {
    if (!QCoreApplication::instance()) {
        worker.Execute();
        return WaitEnd::Finished;
    }
    QEventLoop loop;
    WaitEnd end = WaitEnd::Pending;
    const auto finishWith = [&loop, &end](WaitEnd how) {
        if (end != WaitEnd::Pending)
            return;
        end = how;
        loop.quit();
    };

    QTimer idle;
    idle.setSingleShot(true);
    idle.setTimerType(Qt::PreciseTimer);
    idle.setInterval(limit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { finishWith(WaitEnd::TimedOut); });

    std::vector<QTimer*>& stack = waitStack();
    if (!stack.empty())
        stack.back()->stop();
    stack.push_back(&idle);
    {
        const InputWatch watch(idle);
        // Called on the worker thread, and never after Release(): the posted call dies with
        // the loop if the loop has gone by the time it would run.
        worker.Start([&loop, finishWith] {
            QMetaObject::invokeMethod(
                &loop, [finishWith] { finishWith(WaitEnd::Finished); }, Qt::QueuedConnection);
        });
        idle.start();
        loop.exec();
        worker.Release();
    }
    stack.pop_back();
    if (!stack.empty())
        stack.back()->start();
    return end;
}

// Wakes the wait in progress from the worker thread. Wake-ups are coalesced: one queued call at
// a time, whatever the number of blocks received meanwhile.
class WakeUp final : public QObject {
public:
    void post() {
        if (m_posted.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_posted = false;
                if (m_loop)
                    m_loop->quit();
            },
            Qt::QueuedConnection);
    }
    void setLoop(QEventLoop* loop) { m_loop = loop; }

private:
    std::atomic<bool> m_posted = false;
    QEventLoop* m_loop = nullptr;
};

} // namespace

struct StreamedReply::Impl {
    TVLRHttp worker;
    WakeUp wake; // on the user-interface thread
    std::chrono::milliseconds limit{30000};
    QByteArray first; // bytes taken while waiting for the answer
    QElapsedTimer sincePump;
    bool ended = false;
    bool ok = false;
    QString failure;

    // Waits for the worker's next bytes or its end; false when the wait gave up.
    bool waitForNews() {
        QEventLoop loop;
        bool gaveUp = false;
        QTimer idle;
        idle.setSingleShot(true);
        idle.setTimerType(Qt::PreciseTimer);
        idle.setInterval(limit);
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
            gaveUp = true;
            loop.quit();
        });
        std::vector<QTimer*>& stack = waitStack();
        if (!stack.empty())
            stack.back()->stop();
        stack.push_back(&idle);
        {
            const InputWatch watch(idle);
            wake.setLoop(&loop);
            idle.start();
            // News that came between the caller's look and now must not be slept through.
            if (!hasNews())
                loop.exec();
            wake.setLoop(nullptr);
        }
        stack.pop_back();
        if (!stack.empty())
            stack.back()->start();
        return !gaveUp;
    }

    // Bytes waiting, or the end of the transfer. The end is read before the bytes: the worker
    // hands over its last bytes before it says it has finished.
    bool hasNews() { return hasNews(nullptr); }
    bool hasNews(bool* finished) {
        const bool done = worker.Finished();
        if (first.isEmpty())
            worker.TakeReceived(first);
        if (finished)
            *finished = done;
        return !first.isEmpty() || done;
    }

    // The next bytes, or false at the end of the body (ended, ok and failure then tell how).
    // The buffers change hands rather than being copied: `bytes` comes back holding the new
    // bytes, and its old room goes back to the worker.
    bool next(QByteArray& bytes, bool wait) {
        while (!ended) {
            bool finished = false;
            if (hasNews(&finished)) {
                if (!first.isEmpty()) {
                    bytes.resize(0);
                    std::swap(bytes, first);
                    return true;
                }
                ended = true;
                ok = worker.Success();
                failure = ok ? QString() : worker.Reply();
                return false;
            }
            if (!wait || !waitForNews()) {
                ended = true;
                worker.Release();
                return false;
            }
        }
        return false;
    }
};

StreamedReply::StreamedReply()
    : d(std::make_unique<Impl>()) {}

StreamedReply::~StreamedReply() {
    d->worker.Release();
}

bool StreamedReply::read(QByteArray& bytes) {
    if (d->ended)
        return false;
    // The window stays alive even while bytes keep coming faster than they are read.
    constexpr qint64 PumpEveryMs = 50;
    if (QCoreApplication::instance() && d->sincePump.elapsed() >= PumpEveryMs) {
        QCoreApplication::processEvents();
        d->sincePump.start();
    }
    return d->next(bytes, true);
}

bool StreamedReply::complete() const {
    return d->ended && d->ok;
}

QString StreamedReply::failure() const {
    return d->failure;
}

Session::Session() {
    refreshIdentity();
}

Session::~Session() = default;

void Session::prepare(TVLRHttp& worker, const QString& body) {
    LastRequestTime = QDateTime::currentDateTime();
    worker.AppVersion = AppVersion;
    worker.MacID = MacID;
    worker.PostData = body;
    worker.SessionID = SessionID;
    worker.Url = ServiceEndpoint::baseUrl();
    worker.CaFile = ServiceEndpoint::caFile();
}

std::unique_ptr<StreamedReply> Session::OpenRequest(const QString& body, QString& failure) {
    failure.clear();
    std::unique_ptr<StreamedReply> reply(new StreamedReply);
    StreamedReply::Impl& d = *reply->d;
    prepare(d.worker, body);
    d.limit = m_idleLimit;
    d.sincePump.start();
    WakeUp* wake = &d.wake;
    if (QCoreApplication::instance()) {
        d.worker.StreamBody([wake] { wake->post(); });
        d.worker.Start([wake] { wake->post(); });
    } else {
        d.worker.StreamBody({});
        d.worker.Execute();
    }
    // Until the first bytes of the body or the end of the transfer.
    QByteArray first;
    if (d.next(first, true)) {
        std::swap(d.first, first);
        return reply;
    }
    if (d.ok) // status 200 with an empty body: a list of no rows
        return reply;
    failure = d.failure;
    return nullptr;
}

bool Session::PostRequest(const QString& body, QString& reply) {
    reply.clear();
    TVLRHttp worker;
    prepare(worker, body);
    // A wait that gave up (or was ended by the program quitting) leaves the reply empty; the
    // worker is cancelled and keeps only its own copies.
    if (runAndWait(worker, m_idleLimit) != WaitEnd::Finished)
        return false;
    reply = worker.Reply();
    return worker.Success();
}

void Session::refreshIdentity() {
    AppVersion = ProgramVersion();
    MacID = AdapterAddress();
}

SignInResult Session::SignIn(const QString& email, const QString& password) {
    const QString address = trimControl(email);
    // The address is percent-encoded: typed by the user, it may hold "&", "+" or "%", which the
    // form body would otherwise read as separators or escapes.
    const QString body = QStringLiteral("islem=sistem.giris&eposta=") + UrlEncode(address) +
                         QStringLiteral("&sifre=") + PasswordHash(password) +
                         QStringLiteral("&ver=") + AppVersion + QStringLiteral("&mac=") +
                         QString::fromLatin1(Base64Encode(MacID.toUtf8()));
    QString reply;
    if (!PostRequest(body, reply) || trimControl(reply).isEmpty())
        return SignInResult::NoAnswer;

    // Stored before any check: even a refused sign-in replaces the identifier.
    SessionID = ReplyValue(reply, QStringLiteral("SID"));
    if (ReplyValue(reply, QStringLiteral("hesap")) != u"1")
        return SignInResult::WrongCredentials;
    const QString state = ReplyValue(reply, QStringLiteral("durum"));
    const auto value = [&reply](const char* key) {
        return ReplyValue(reply, QString::fromLatin1(key));
    };

    // Every number is converted before any field changes, so a malformed reply leaves the
    // session as it was instead of half filled.
    const std::optional<int> mailService = strictInt(value("e_servis"));
    const std::optional<int> smtpPort = strictInt(value("e_port"));
    const std::optional<int> smtpSsl = strictInt(value("e_ssl"));
    const bool hasUserRate = !value("u_rate_id").isEmpty();
    const std::optional<int> userRate = hasUserRate ? strictInt(value("u_rate_id")) : 0;
    const bool hasRate = !value("rate_id").isEmpty();
    const std::optional<int> rateId = hasRate ? strictInt(value("rate_id")) : 0;
    const bool hasNews = !value("haber_id").isEmpty();
    const std::optional<int> newsId = hasNews ? strictInt(value("haber_id")) : 0;
    const std::optional<int> newsWidth = hasNews ? strictInt(value("haber_en")) : 0;
    const std::optional<int> newsHeight = hasNews ? strictInt(value("haber_boy")) : 0;
    if (!mailService || !smtpPort || !smtpSsl || !userRate || !rateId || !newsId || !newsWidth ||
        !newsHeight)
        return SignInResult::NoAnswer;

    UserEmail = address;
    PasswordHashOnFile = value("sifre");
    MailService = *mailService;
    SmtpHost = value("e_smtp");
    SmtpPort = *smtpPort;
    SmtpSsl = *smtpSsl;
    SmtpUser = value("e_user");
    SmtpPassword = value("e_pass");
    if (hasUserRate)
        UserRateId = *userRate;
    UpdateUrl = value("update_url");
    StoreUpdateUrl = value("msix_update_url");
    if (hasRate) {
        RateId = *rateId;
        RateUrl = value("rate_url");
    }
    if (hasNews) {
        NewsId = *newsId;
        NewsUrl = value("haber_url");
        NewsWidth = *newsWidth;
        NewsHeight = *newsHeight;
    }
    return state == u"A" ? SignInResult::SignedIn : SignInResult::Unverified;
}

void Session::sendSignOutNotice() {
    QString ignored;
    PostRequest(QStringLiteral("islem=sistem.cikis"), ignored);
}

bool Session::changePassword(const QString& newPassword) {
    const QString hash = PasswordHash(newPassword);
    QString reply;
    if (!PostRequest(QStringLiteral("islem=sistem.set_sifre&sifre=") + hash, reply) ||
        !isOkReply(reply))
        return false;
    PasswordHashOnFile = hash;
    return true;
}

bool Session::resendVerification() {
    QString reply;
    return PostRequest(QStringLiteral("islem=sistem.eposta_dogrula&eposta=") + UrlEncode(UserEmail),
                       reply) &&
           isOkReply(reply);
}

bool Session::saveUserData(const UserData& data) {
    const QStringList items = {
        QStringLiteral("e_servis=") + QString::number(data.MailService),
        QStringLiteral("e_smtp=") + data.SmtpHost,
        QStringLiteral("e_port=") + QString::number(data.SmtpPort),
        QStringLiteral("e_ssl=") + QString::number(data.SmtpSsl),
        QStringLiteral("e_user=") + data.SmtpUser,
        QStringLiteral("e_pass=") + data.SmtpPassword,
        QStringLiteral("u_rate_id=") + QString::number(data.UserRateId),
    };
    QString reply;
    return PostRequest(QStringLiteral("islem=sistem.set_userdata&data=") + EncodeDataParam(items),
                       reply) &&
           isOkReply(reply);
}

UserData Session::currentUserData() const {
    return UserData{MailService, SmtpHost, SmtpPort, SmtpSsl, SmtpUser, SmtpPassword, UserRateId};
}

} // namespace velor::core
