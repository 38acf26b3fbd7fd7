#include "service/Backup.h"

#include "service/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace velor::service {

namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

[[noreturn]] void fail(const QString& message) {
    throw DatabaseError(message.toStdString());
}

Connection openConnection(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("cannot open %1: %2")
                 .arg(path, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory")));
    sqlite3_extended_result_codes(raw, 1);
    // The service holds the write lock for one transaction at a time; wait those out.
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

QString errorOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql, const QString& what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(what + QStringLiteral(": ") + errorOf(db));
}

QString firstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot check the copy: ") + errorOf(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (sqlite3_step(raw) != SQLITE_ROW)
        fail(QStringLiteral("cannot check the copy: ") + errorOf(db));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
}

// One pass over the whole store: a single step holds one read snapshot from start to end, so
// the service's writes during the copy neither restart it nor end up half in it (WAL lets the
// writer go on meanwhile).
void copyStore(sqlite3* source, sqlite3* dest) {
    for (int attempt = 0;; ++attempt) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        if (!backup)
            fail(QStringLiteral("cannot start the backup: ") + errorOf(dest));
        const int step = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        if (step == SQLITE_DONE && finish == SQLITE_OK)
            return;
        const bool busy = (step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED;
        if (!busy || attempt == 20)
            fail(QStringLiteral("the backup failed: ") + errorOf(dest));
        sqlite3_sleep(250);
    }
}

QString targetFile(const QString& target) {
    const QFileInfo info(target);
    if (!info.isDir())
        return info.absoluteFilePath();
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QDir(info.absoluteFilePath()).filePath(QStringLiteral("velor-%1.db").arg(stamp));
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The copy is written beside its final name and renamed in place only when complete, so an
// older backup of the same name survives any failure.
class PartialFile {
public:
    explicit PartialFile(const QString& finalPath) {
        QByteArray pattern = QFile::encodeName(finalPath + QStringLiteral(".partial-XXXXXX"));
        const int fd = ::mkstemp(pattern.data()); // owner-only: the copy holds the books
        if (fd < 0)
            fail(QStringLiteral("cannot create a file beside %1").arg(finalPath));
        ::close(fd);
        m_path = QFile::decodeName(pattern);
    }
    ~PartialFile() {
        if (m_path.isEmpty())
            return;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& path() const { return m_path; }
    void moveTo(const QString& finalPath) {
        if (::rename(QFile::encodeName(m_path).constData(),
                     QFile::encodeName(finalPath).constData()) != 0)
            fail(QStringLiteral("cannot write %1").arg(finalPath));
        m_path.clear();
        syncFolder(QFileInfo(finalPath).absolutePath());
    }

private:
    QString m_path;
};

} // namespace

QString BackupDatabase(const QString& dbPath, const QString& target) {
    const QFileInfo sourceInfo(dbPath);
    if (!sourceInfo.isFile())
        fail(QStringLiteral("no database at %1").arg(dbPath));
    const QString finalPath = targetFile(target);
    if (QFileInfo(finalPath).canonicalFilePath() == sourceInfo.canonicalFilePath())
        fail(QStringLiteral("the backup cannot replace the database it copies"));

    PartialFile partial(finalPath);
    // Without CREATE, so a mistyped path makes no store. Not read-only: a read-only connection
    // cannot tidy the write-ahead log away when it is the store's last one.
    const Connection source = openConnection(dbPath, SQLITE_OPEN_READWRITE);
    {
        const Connection dest = openConnection(partial.path(), SQLITE_OPEN_READWRITE);
        copyStore(source.get(), dest.get());
        // One file to keep and move about, without a write-ahead log beside it.
        exec(dest.get(), "PRAGMA journal_mode = DELETE", QStringLiteral("cannot finish the copy"));
        const QString check = firstText(dest.get(), "PRAGMA quick_check");
        if (check != QStringLiteral("ok"))
            fail(QStringLiteral("the copy does not check out: ") + check);
    }
    partial.moveTo(finalPath);
    return finalPath;
}

} // namespace velor::service
