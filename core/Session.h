#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>

class TVLRHttp;

namespace velor::core {

// The result of SignIn.
enum class SignInResult {
    NoAnswer = 0,         // the request failed, the reply was empty or unreadable
    SignedIn = 1,         //
    WrongCredentials = 2, // "hesap" was not "1"
    Unverified = 3,       // signed in, but the account's e-mail address is not verified
};

// The account record that "sistem.set_userdata" always sends whole.
struct UserData {
    int MailService = 0;
    QString SmtpHost;
    int SmtpPort = 0;
    int SmtpSsl = 0;
    QString SmtpUser;
    QString SmtpPassword; // base64, as the service holds it
    int UserRateId = 0;
};

// A reply read while it arrives, so that a list of any length is filled into its table as its
// rows come and is never held whole. Made by Session::OpenRequest; used on the user-interface
// thread only.
class StreamedReply final {
public:
    ~StreamedReply();
    StreamedReply(const StreamedReply&) = delete;
    StreamedReply& operator=(const StreamedReply&) = delete;

    // The next bytes of the body (cut anywhere, even inside a character), waiting for them
    // while windows paint and timers run; the wait gives up after the session's idle limit
    // without bytes and without user input. False once the body has ended.
    bool read(QByteArray& bytes);
    // After read() returned false: whether the whole reply arrived; if not, the failure text
    // (empty when the wait gave up).
    bool complete() const;
    QString failure() const;

private:
    friend class Session;
    StreamedReply();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The session with the service and the one blocking request call every window uses. The data
// module inherits it, so windows reach these fields and calls on DM by their usual names.
// Used on the user-interface thread only.
class Session {
public:
    Session();
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- session state: overwritten by each sign-in ----
    QString SessionID;
    QString AppVersion;
    QString MacID;
    QString UserEmail;
    QString PasswordHashOnFile;
    int MailService = 0;
    QString SmtpHost;
    int SmtpPort = 0;
    int SmtpSsl = 0;
    QString SmtpUser;
    QString SmtpPassword;
    int UserRateId = 0;
    QString UpdateUrl;
    QString StoreUpdateUrl;
    int RateId = 0;
    QString RateUrl;
    int NewsId = 0;
    QString NewsUrl;
    int NewsWidth = 0;
    int NewsHeight = 0;
    QDateTime LastRequestTime;

    // ---- requests ----

    // Posts body to the service and waits, keeping windows painting and timers running. True
    // when the service answered with status 200 (reply = body); false otherwise, with the
    // worker's failure text in reply, or an empty reply when the wait gave up.
    bool PostRequest(const QString& body, QString& reply);
    // Posts body and waits until the service answers; the body is then read as it arrives.
    // Null, with the failure text as PostRequest gives it, unless the answer is status 200.
    std::unique_ptr<StreamedReply> OpenRequest(const QString& body, QString& failure);

    // The wait gives up after this long without completion and without user input.
    void setRequestIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }
    std::chrono::milliseconds requestIdleLimit() const { return m_idleLimit; }

    // ---- account operations ----

    // Re-reads AppVersion and MacID from the program and the machine.
    void refreshIdentity();
    SignInResult SignIn(const QString& email, const QString& password);
    // Tells the service the session ends; the reply does not matter.
    void sendSignOutNotice();
    // True on "OK"; PasswordHashOnFile then follows the new password.
    bool changePassword(const QString& newPassword);
    // Asks the service to send the verification e-mail to UserEmail again; true on "OK".
    bool resendVerification();
    // Sends the whole record; true on "OK". The callers copy the values they changed.
    bool saveUserData(const UserData& data);
    UserData currentUserData() const;

private:
    void prepare(TVLRHttp& worker, const QString& body);

    std::chrono::milliseconds m_idleLimit{30000};
};

} // namespace velor::core
