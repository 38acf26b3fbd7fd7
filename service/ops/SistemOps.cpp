// Sign-in, sign-out and the account's own settings.

#include "core/CommonUtils.h"
#include "service/Context.h"
#include "service/Crypto.h"
#include "service/Mailer.h"
#include "service/Reply.h"
#include "service/Sessions.h"
#include "service/Throttle.h"

#include <QDateTime>
#include <QVersionNumber>

#include <optional>

namespace velor::service {

namespace {

// True only for text of exactly 32 characters, each 0-9 or a-f. Upper-case hex or any other length
// fails.
bool isHashText(const QByteArray& text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Returns an empty string when no row has the key, so callers cannot tell a missing setting from
// one stored empty.
QString setting(Database& db, const char* key) {
    Statement st = db.prepare("SELECT value FROM setting WHERE key = ?");
    st.bind(1, QString::fromLatin1(key));
    return st.next() ? st.text(0) : QString();
}

// The sealed SMTP password is bound to its account: a copied blob opens nowhere else.
QByteArray secretContext(std::int64_t accountId) {
    // Account 42 gives "account-smtp:42". saveUserData seals with this text and accountSettings
    // opens with it, so both must build it the same way.
    return "account-smtp:" + QByteArray::number(static_cast<qlonglong>(accountId));
}

// A wrong password or unknown address gets this ordinary reply with an empty SID and hesap 0, not
// a Refusal. Only the throttle produces a refusal.
QByteArray refused() {
    return ScalarReply().add("SID", QByteArray()).add("hesap", std::int64_t(0)).take();
}

struct StoredAccount {
    std::int64_t id = 0;
    PasswordRecord password;
};

// Returns nullopt when no row matches the address; otherwise the first row's id and password
// record.
std::optional<StoredAccount> findAccount(Database& db, const QString& email) {
    Statement st =
        db.prepare("SELECT id, pw_salt, pw_iterations, pw_hash FROM account WHERE email = ?");
    st.bind(1, email);
    if (!st.next())
        return std::nullopt;
    return StoredAccount{st.integer(0), {st.blob(1), int(st.integer(2)), st.blob(3)}};
}

// The account's own settings, answered with a successful sign-in.
ScalarReply accountSettings(CallContext& ctx, std::int64_t accountId, bool* verified) {
    // The column order fixes the indexes 0 to 7 read below.
    Statement st = ctx.db.prepare("SELECT verified, e_servis, e_smtp, e_port, e_ssl, e_user, "
                                  "e_pass, u_rate_id FROM account WHERE id = ?");
    st.bind(1, accountId);
    ScalarReply account;
    if (!st.next())
        throw Refusal(Refusal::Forbidden, "the account is gone");
    *verified = st.integer(0) != 0;
    QByteArray smtpPassword;
    // A NULL column, or a sealed blob that will not open, leaves smtpPassword empty. The failure
    // is only logged, and the sign-in still succeeds with an empty e_pass.
    if (!st.isNull(6) && !ctx.secrets.open(st.blob(6), secretContext(accountId), &smtpPassword))
        qWarning("velor-service: the SMTP password of account %lld cannot be opened",
                 static_cast<long long>(accountId));
    account.add("e_servis", st.integer(1))
        .add("e_smtp", st.text(2))
        .add("e_port", st.integer(3))
        .add("e_ssl", st.integer(4))
        .add("e_user", st.text(5))
        .add("e_pass", smtpPassword);
    // The u_rate_id key appears in the reply only when the column is not NULL.
    if (!st.isNull(7))
        account.add("u_rate_id", st.integer(7));
    return account;
}

// The password hash runs outside any store read or lock: it is the slow part of a sign-in,
// and other requests go on meanwhile. Wrong attempts are counted per address and account.
QByteArray signIn(CallContext& ctx) {
    const QString email = ctx.params.text("eposta", TextLimit::Long).trimmed();
    const QByteArray hashText = ctx.params.bytes("sifre").trimmed();
    SignInGuard& guard = *ctx.signIns;
    const std::string accountKey = email.toLower().toStdString();
    const auto now = SignInThrottle::Clock::now();
    // Checked before any lookup or hashing. The key is the lower-cased address, so "A@x" and "a@x"
    // share one counter. Any positive wait refuses the call.
    if (guard.throttle.wait(ctx.peer, accountKey, now) > SignInThrottle::Clock::duration::zero())
        throw Refusal(Refusal::TooMany, "too many wrong sign-ins");
    const auto stored = email.isEmpty() ? std::nullopt : findAccount(ctx.db, email);
    // VerifyPassword runs first, against the dummy record when no account exists, so the hash runs
    // whether or not the address is known. The stored and shape checks come after it and cannot
    // skip it.
    const bool right = VerifyPassword(hashText, stored ? stored->password : guard.dummyRecord()) &&
                       stored && isHashText(hashText);
    if (!right) {
        // The time is read again because the hash may have taken a while since `now`.
        guard.throttle.failed(ctx.peer, accountKey, SignInThrottle::Clock::now());
        return refused();
    }
    guard.throttle.succeeded(accountKey);
    const std::int64_t accountId = stored->id;
    bool verified = false;
    // If the account row is gone, this throws before CreateSession, so no session is left behind.
    ScalarReply account = accountSettings(ctx, accountId, &verified);

    const QByteArray token = CreateSession(ctx.db, accountId, QDateTime::currentSecsSinceEpoch());
    ScalarReply reply;
    reply.add("SID", token)
        .add("hesap", std::int64_t(1))
        .add("durum", QByteArray(verified ? "A" : "B"))
        .add("sifre", hashText);
    QByteArray rest = account.take();
    // The session fields come first, then the account settings, joined with '&'.
    QByteArray out = reply.take() + '&' + rest;

    // Update hints only for a client older than the published version.
    const QVersionNumber latest = QVersionNumber::fromString(setting(ctx.db, "latest_version"));
    const QByteArray* ver = ctx.params.find("ver");
    const QVersionNumber client =
        QVersionNumber::fromString(ver ? QString::fromLatin1(ver->trimmed()) : QString());
    // An empty or unparsable version on either side gives no hint. With client "1.2" and latest
    // "1.10", the numeric segment comparison finds 2 < 10, so the client counts as outdated.
    const bool outdated = !latest.isNull() && !client.isNull() && client < latest;
    ScalarReply tail;
    // Both URL keys are always sent, empty when the client is current.
    tail.add("update_url", outdated ? setting(ctx.db, "update_url") : QString())
        .add("msix_update_url", outdated ? setting(ctx.db, "msix_update_url") : QString());
    const QString rateId = setting(ctx.db, "rate_id");
    // rate_url is sent only alongside a non-empty rate_id.
    if (!rateId.isEmpty())
        tail.add("rate_id", rateId).add("rate_url", setting(ctx.db, "rate_url"));
    const QString newsId = setting(ctx.db, "haber_id");
    if (!newsId.isEmpty())
        tail.add("haber_id", newsId)
            .add("haber_url", setting(ctx.db, "haber_url"))
            .add("haber_en", setting(ctx.db, "haber_en"))
            .add("haber_boy", setting(ctx.db, "haber_boy"));
    return out + '&' + tail.take();
}

QByteArray signOut(CallContext& ctx) {
    // Ends only the session whose key made this call.
    EndSession(ctx.db, ctx.sessionKey);
    return QByteArrayLiteral("OK");
}

// Whoever knew the old password may hold a session: every other session of the account ends.
QByteArray changePassword(CallContext& ctx) {
    const QByteArray hashText = ctx.params.bytes("sifre").trimmed();
    // The shape is checked before the slow HashPassword, so malformed input costs no hashing.
    if (!isHashText(hashText))
        throw Refusal(Refusal::BadInput, "password hash malformed");
    const PasswordRecord pw = HashPassword(hashText);
    Transaction tx(ctx.db);
    // The session ending and the password update share one transaction. The calling session's key
    // is passed here and stays signed in.
    EndOtherSessions(ctx.db, ctx.accountId, ctx.sessionKey);
    ctx.db.prepare("UPDATE account SET pw_salt = ?, pw_iterations = ?, pw_hash = ? WHERE id = ?")
        .bind(1, pw.salt)
        .bind(2, pw.iterations)
        .bind(3, pw.hash)
        .bind(4, ctx.accountId)
        .run();
    tx.commit();
    return QByteArrayLiteral("OK");
}

// Mails a fresh verification link through the operator's relay. Without a relay, or when the
// relay refuses, the answer is a failure: the program must not tell the user a mail is coming.
QByteArray requestVerification(CallContext& ctx) {
    const QString email = ctx.params.text("eposta", TextLimit::Long).trimmed();
    {
        // The address must belong to the session's own account, so a caller cannot trigger mail to
        // someone else's address.
        Statement st = ctx.db.prepare("SELECT 1 FROM account WHERE id = ? AND email = ?");
        st.bind(1, ctx.accountId).bind(2, email);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "not the session's address");
    }
    {
        Transaction tx(ctx.db);
        // The request time is committed before sending, so it stays recorded even when the mail
        // then fails.
        ctx.db.prepare("UPDATE account SET verify_requested = ? WHERE id = ?")
            .bind(1, ctx.now)
            .bind(2, ctx.accountId)
            .run();
        tx.commit();
    }
    QString why;
    if (!SendVerificationMail(ctx.db, ctx.secrets, ctx.accountId, email,
                              QDateTime::currentSecsSinceEpoch(), &why)) {
        qWarning("velor-service: verification mail for account %lld not sent: %s",
                 static_cast<long long>(ctx.accountId), qPrintable(why));
        // "0" tells the client that no mail is on its way.
        return QByteArrayLiteral("0");
    }
    return QByteArrayLiteral("OK");
}

QByteArray saveUserData(CallContext& ctx) {
    const Fields data = ctx.payload();
    const std::int64_t service = data.integer("e_servis");
    const QString host = data.text("e_smtp", TextLimit::Long).trimmed();
    const std::int64_t port = data.integer("e_port");
    const std::int64_t ssl = data.integer("e_ssl");
    const QString user = data.text("e_user", TextLimit::Long).trimmed();
    const QByteArray password = data.bytes("e_pass");
    const QByteArray rate = data.bytes("u_rate_id").trimmed();
    std::int64_t rateId = 0;
    // Port must be 0 to 65535 and ssl 0 or 1. Host and user may not contain '&' because sign-in
    // returns these fields in an '&'-joined reply. A non-empty rate must parse as an integer.
    if (port < 0 || port > 65535 || (ssl != 0 && ssl != 1) || host.contains(u'&') ||
        user.contains(u'&') || (!rate.isEmpty() && !ParseInteger(rate, &rateId)))
        throw Refusal(Refusal::BadInput, "user data malformed");
    // '&', '\x03' and '\x7f' are refused in the password because its bytes are sealed and later
    // returned in the reply.
    for (char c : password)
        if (c == '&' || c == '\x03' || c == '\x7f')
            throw Refusal(Refusal::BadInput, "SMTP password is not base64 text");

    Transaction tx(ctx.db);
    Statement st = ctx.db.prepare("UPDATE account SET e_servis = ?, e_smtp = ?, e_port = ?, "
                                  "e_ssl = ?, e_user = ?, e_pass = ?, u_rate_id = ? WHERE id = ?");
    st.bind(1, service).bind(2, host).bind(3, port).bind(4, ssl).bind(5, user);
    // An empty password stores NULL and drops any sealed one, so the next sign-in returns an empty
    // e_pass.
    if (password.isEmpty())
        st.bindNull(6);
    else
        st.bind(6, ctx.secrets.seal(password, secretContext(ctx.accountId)));
    // An empty rate stores NULL, and sign-in then leaves u_rate_id out.
    if (rate.isEmpty())
        st.bindNull(7);
    else
        st.bind(7, rateId);
    st.bind(8, ctx.accountId);
    st.run();
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddSistemOperations(OperationTable& table) {
    // Only sign-in is open to Anyone; the other four operations need an Account session.
    table.push_back({"sistem.giris", Access::Anyone, signIn});
    table.push_back({"sistem.cikis", Access::Account, signOut});
    table.push_back({"sistem.set_sifre", Access::Account, changePassword});
    table.push_back({"sistem.eposta_dogrula", Access::Account, requestVerification});
    table.push_back({"sistem.set_userdata", Access::Account, saveUserData});
}

} // namespace velor::service
