// velor-service: the online service for a team sharing one server.
//
//   velor-service --db FILE [--listen ADDR:PORT] [--tls-cert F --tls-key F] [--key-file F]
//   velor-service add-account --db FILE --email ADDRESS --company TITLE [--period YEAR]
//                 [--currency CODE] [--unverified]      (the password is read from stdin)
//   velor-service verify-account --db FILE --email ADDRESS
//   velor-service set --db FILE KEY VALUE               (latest_version, update_url, ...)
//   velor-service set --db FILE smtp_password           (read from stdin, stored sealed)
//   velor-service backup --db FILE --to FILE|FOLDER      (safe while the service runs)

#include "core/CommonUtils.h"
#include "service/Backup.h"
#include "service/Crypto.h"
#include "service/Database.h"
#include "service/Mailer.h"
#include "service/Schema.h"
#include "service/Seed.h"
#include "service/Server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace velor::service;

namespace {

// It writes the message with the program prefix and returns exit status 1, so handlers can end
// with `return fail(...)`.
int fail(const QString& message) {
    std::fprintf(stderr, "velor-service: %s\n", qPrintable(message));
    return 1;
}

// One line from standard input, without echo when it is a terminal.
QString readPassword() {
    termios saved{};
    // Echo is switched off only when stdin is a terminal whose settings can be read. Piped input
    // is read as it is, with no prompt.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        std::fprintf(stderr, "Password: ");
        termios quiet = saved;
        // Only ECHO is cleared, so line editing and Enter still work while the password is typed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    // At end of input the line stays empty, and the length check in addAccount then refuses it.
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed, so this newline keeps the next output off the prompt's
        // line.
        std::fprintf(stderr, "\n");
    }
    return QString::fromStdString(line);
}

QString keyFile(const QCommandLineParser& args) {
    // The default sits beside the database: "--db data.db" gives "data.db.key".
    return args.isSet("key-file") ? args.value("key-file") : args.value("db") + ".key";
}

int addAccount(const QCommandLineParser& args) {
    const QString email = args.value("email").trimmed();
    const QString company = args.value("company").trimmed();
    // Every argument is checked before the database is opened, so bad arguments leave the file
    // untouched.
    if (!IsValidEmail(email) || company.isEmpty())
        return fail("add-account needs --email ADDRESS and --company TITLE");
    bool ok = true;
    // ok stays true when --period is absent. "--period 20x" makes toInt clear it, and the command
    // fails.
    const int period =
        args.isSet("period") ? args.value("period").toInt(&ok) : QDate::currentDate().year();
    if (!ok || period < 1 || period > 9999)
        return fail("--period must be a year");
    // The length is counted after trimming, so surrounding blanks do not help a password reach 6
    // characters.
    const QString password = readPassword().trimmed();
    if (password.size() < 6)
        return fail("the password must have at least 6 characters");

    Database db(args.value("db"));
    OpenSchema(db);
    Transaction tx(db);
    const std::int64_t now = ToUnixSeconds(QDateTime::currentDateTime());
    // The address is stored as verified unless --unverified is given. A result of 0 means the
    // address is already taken.
    const std::int64_t account =
        CreateAccount(db, email, PasswordHash(password).toLatin1(), !args.isSet("unverified"), now);
    if (account == 0)
        return fail("an account with this address exists");
    CreateCompany(db, account, TurkishCase(company, 1), period,
                  TurkishCase(args.value("currency").left(3), 1), now);
    // The account and its company are committed before any mail is attempted, so a failed mail
    // never removes them.
    tx.commit();
    std::printf("account %lld added\n", static_cast<long long>(account));
    // A new member with an unverified address gets the link at once when a relay is set up.
    if (!args.isSet("unverified"))
        return 0;
    // The key file is needed here only to unseal the relay settings, so the other paths never read
    // it.
    const SecretBox box = SecretBox::FromKeyFile(keyFile(args));
    if (!ReadRelay(db, box).configured())
        return 0;
    QString why;
    // A mail that cannot be sent is reported on stderr, but the exit status stays 0 because the
    // account exists.
    if (SendVerificationMail(db, box, account, email, QDateTime::currentSecsSinceEpoch(), &why))
        std::printf("verification mail sent to %s\n", qPrintable(email));
    else
        std::fprintf(stderr, "velor-service: verification mail not sent: %s\n", qPrintable(why));
    return 0;
}

int verifyAccount(const QCommandLineParser& args) {
    Database db(args.value("db"));
    OpenSchema(db);
    db.prepare("UPDATE account SET verified = 1 WHERE email = ?")
        .bind(1, args.value("email"))
        .run();
    // The exit status is 0 only when the update touched exactly one row.
    return db.changes() == 1 ? 0 : fail("no account with this address");
}

int setSetting(const QCommandLineParser& args) {
    const QStringList rest = args.positionalArguments();
    // The relay password never stands on a command line (other users see those) nor in the
    // store as it is: it is read from stdin and sealed with the service's key.
    const bool secret = rest.value(1) == QLatin1String(RelayPasswordKey);
    // Example: "set --db f update_url VALUE" gives rest = [set, update_url, VALUE], which is three
    // entries.
    if (rest.size() != (secret ? 2 : 3))
        return fail(secret ? "usage: set --db FILE smtp_password   (the password is read from "
                             "stdin)"
                           : "usage: set --db FILE KEY VALUE");
    // The password is sealed before the database is opened, so a missing key file fails before
    // anything is written.
    const QString value =
        secret ? SealRelayPassword(SecretBox::FromKeyFile(keyFile(args)), readPassword()) : rest[2];
    Database db(args.value("db"));
    OpenSchema(db);
    // The upsert replaces the value of a key already stored instead of failing on the duplicate.
    db.prepare("INSERT INTO setting (key, value) VALUES (?, ?) "
               "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .bind(1, rest[1])
        .bind(2, value)
        .run();
    return 0;
}

int backup(const QCommandLineParser& args) {
    if (!args.isSet("to"))
        return fail("backup needs --to FILE or FOLDER");
    // The path actually written is printed, which matters when --to names a folder and the file
    // gets a time-based name.
    const QString written = BackupDatabase(args.value("db"), args.value("to"));
    std::printf("backup written to %s\n", qPrintable(written));
    return 0;
}

int serve(const QCommandLineParser& args) {
    ServerOptions options;
    options.dbPath = args.value("db");
    const QString listen = args.value("listen");
    // lastIndexOf splits at the final colon, so "[::1]:8080" keeps "[::1]" as the host.
    const qsizetype colon = listen.lastIndexOf(u':');
    bool ok = colon > 0;
    options.host = listen.left(colon);
    // Brackets around an IPv6 host are dropped: "[::1]" becomes "::1".
    if (options.host.startsWith(u'[') && options.host.endsWith(u']'))
        options.host = options.host.mid(1, options.host.size() - 2);
    options.port = listen.mid(colon + 1).toInt(&ok);
    // Port 0 is accepted along with 1 to 65535.
    if (!ok || options.port < 0 || options.port > 65535)
        return fail("--listen must be ADDRESS:PORT");
    options.tlsCert = args.value("tls-cert");
    options.tlsKey = args.value("tls-key");
    // Both files or neither must be given. With neither, the server runs without TLS.
    if (options.tlsCert.isEmpty() != options.tlsKey.isEmpty())
        return fail("--tls-cert and --tls-key go together");
    options.seedDemo = args.isSet("seed-demo");

    // Signals are taken by sigwait below, not by whichever server thread they hit.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before the Server is built, so threads it starts inherit the block and only
    // sigwait receives SIGINT and SIGTERM.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Server server(options);
    server.setKeyFile(keyFile(args));
    QString error;
    if (!server.start(&error))
        return fail(error);
    std::printf("velor-service listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    int signal = 0;
    // The main thread waits here until SIGINT or SIGTERM arrives, and then stops the server before
    // exiting 0.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("velor-service");
    QCoreApplication::setApplicationVersion(VELOR_VERSION);
    QCommandLineParser args;
    args.setApplicationDescription(
        "Velor Hesap Takip online service.\n\n"
        "Commands:\n"
        "  (none)          serve: --db, --listen, --tls-cert, --tls-key, --key-file, --seed-demo\n"
        "  add-account     add an account and its first company: --db, --email, --company,\n"
        "                  --period, --currency, --unverified; the password is read from stdin\n"
        "  verify-account  mark an account's address verified: --db, --email\n"
        "  set KEY VALUE   store a service setting (latest_version, update_url, ...): --db;\n"
        "                  the mail relay: smtp_host, smtp_port, smtp_user, smtp_from,\n"
        "                  smtp_ca_file, public_url; set smtp_password reads it from stdin\n"
        "  backup          copy the database while the service runs: --db, --to");
    args.addHelpOption();
    args.addVersionOption();
    args.addOptions({
        {"db", "SQLite database file.", "file"},
        {"listen", "Address and port to listen on (default: 127.0.0.1:8080).", "addr:port",
         "127.0.0.1:8080"},
        {"tls-cert", "Certificate (PEM) for HTTPS.", "file"},
        {"tls-key", "Private key (PEM) for HTTPS.", "file"},
        {"key-file", "Key sealing stored secrets (default: database file + .key).", "file"},
        {"seed-demo", "Add the demo account when the database holds no account."},
        {"email", "Account e-mail address.", "address"},
        {"company", "Title of the account's first company.", "title"},
        {"period", "Accounting year of that company (default: this year).", "year"},
        {"currency", "Currency code of that company (default: TL).", "code", "TL"},
        {"unverified", "Leave the new account's address unverified."},
        {"to", "Backup file, or a folder for a file named after the time.", "file|folder"},
    });
    args.addPositionalArgument("command",
                               "add-account, verify-account, set or backup (default: serve)");
    args.process(app);
    // Every command needs --db, so it is checked once before dispatch.
    if (!args.isSet("db"))
        return fail("--db FILE is required");

    const QString command = args.positionalArguments().value(0);
    // An exception thrown by any handler becomes a message and exit status 1 instead of ending the
    // process uncaught.
    try {
        if (command.isEmpty())
            return serve(args);
        if (command == u"add-account")
            return addAccount(args);
        if (command == u"verify-account")
            return verifyAccount(args);
        if (command == u"set")
            return setSetting(args);
        if (command == u"backup")
            return backup(args);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // This is reached only when the word matched none of the commands, because each match returns
    // from inside the try.
    return fail("unknown command " + command);
}
