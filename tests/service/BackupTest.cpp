#include "BooksFixture.h"

#include "service/Backup.h"
#include "service/Database.h"
#include "service/Ledger.h"
#include "service/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace velor::service::test {
namespace {

// Every card's stored totals, one line per card, in a fixed order.
std::string StoredTotals(Database& db) {
    QStringList out;
    Statement st = db.prepare("SELECT 'cari ' || id || ' ' || borc || ' ' || alacak FROM cari_card "
                              "UNION ALL SELECT 'kasa ' || id || ' ' || gelir || ' ' || gider "
                              "FROM kasa_card UNION ALL SELECT 'banka ' || id || ' ' || gelir || "
                              "' ' || gider FROM banka_card ORDER BY 1");
    while (st.next())
        out << st.text(0);
    return out.join(u'\n').toStdString();
}

std::int64_t Count(Database& db, const char* sql) {
    return db.prepare(sql).firstInteger();
}

// Writes movements through the service, as several clients would, until stopped.
class Writer {
public:
    explicit Writer(std::function<bool(int)> write)
        : m_thread([this, write = std::move(write)] {
            for (int i = 0; !m_stop; ++i) {
                if (!write(i))
                    ++m_failures;
                ++m_done;
            }
        }) {}
    ~Writer() { stop(); }

    int done() const { return m_done; }
    int failures() const { return m_failures; }
    // Waits until `more` further writes have gone through (bounded, so a stuck writer fails).
    bool waitFor(int more) const {
        const int target = m_done + more;
        for (int i = 0; i < 3000 && m_done < target; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_done >= target;
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_done{0};
    std::atomic<int> m_failures{0};
    std::thread m_thread;
};

class BackupDuringWrites : public BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_cari = newCari("YEDEK TEST");
        m_kasa = newKasa();
        m_banka = newBanka();
        m_before = sqlValue("SELECT COUNT(*) FROM movement");
    }

    // Debits, cash collections and bank payments in turn: every write moves two cards' totals.
    bool writeMovement(int i) {
        Move m;
        m.cid = m_cari;
        m.amount = QString::number(100 + i % 37) + ".25";
        switch (i % 3) {
        case 0:
            m.tur = "B";
            break;
        case 1:
            m.tur = "T";
            m.kid = m_kasa;
            break;
        default:
            m.tur = "P";
            m.bid = m_banka;
            break;
        }
        return saveMovement(m).ok();
    }

    // The backup opened as the service opens its store: the stored totals must be the ones
    // its own movements add up to, and the writes of the test must be partly in it.
    void expectRestorable(const QString& path, std::int64_t after) {
        SCOPED_TRACE(path.toStdString());
        const QString restored = m_dir.filePath("restored.db");
        QFile::remove(restored);
        ASSERT_TRUE(QFile::copy(path, restored));
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));

        Database db(restored);
        OpenSchema(db);
        {
            Statement check = db.prepare("PRAGMA integrity_check");
            ASSERT_TRUE(check.next());
            EXPECT_EQ(check.text(0).toStdString(), "ok");
        }
        const std::int64_t moves = Count(db, "SELECT COUNT(*) FROM movement");
        EXPECT_GT(moves, m_before);
        EXPECT_LT(moves, after);
        const std::string stored = StoredTotals(db);
        {
            Transaction tx(db);
            RecomputeTotals(db, m_company);
            tx.commit();
        }
        EXPECT_EQ(stored, StoredTotals(db));
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM account WHERE email = 'demo@velor.test'"), 1);
    }

    QString m_cari, m_kasa, m_banka;
    std::int64_t m_before = 0;
};

// A copy taken while the service writes must be one committed state: a torn or stale copy
// shows as card totals that differ from the sum of the movements it holds.
TEST_F(BackupDuringWrites, InProcessAndCommandCopiesRestoreWithMatchingTotals) {
    const QString inProcess = m_dir.filePath("in-process.db");
    const QString byCommand = m_dir.filePath("by-command.db");
    Writer writer([this](int i) { return writeMovement(i); });
    ASSERT_TRUE(writer.waitFor(30));

    EXPECT_EQ(BackupDatabase(dbPath(), inProcess), inProcess);
    ASSERT_TRUE(writer.waitFor(30));

    QProcess command;
    command.start(VELOR_SERVICE_EXE, {"backup", "--db", dbPath(), "--to", byCommand});
    ASSERT_TRUE(command.waitForFinished(60000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    EXPECT_TRUE(command.readAllStandardOutput().contains(byCommand.toUtf8()));

    ASSERT_TRUE(writer.waitFor(30));
    writer.stop();
    EXPECT_EQ(writer.failures(), 0);
    const std::int64_t after = sqlValue("SELECT COUNT(*) FROM movement");
    ASSERT_EQ(after, m_before + writer.done() - writer.failures());

    expectRestorable(inProcess, after);
    expectRestorable(byCommand, after);
}

class BackupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Database db(db_path());
        OpenSchema(db);
        db.exec("INSERT INTO setting (key, value) VALUES ('latest_version', '9.9.9')");
    }
    QString db_path() const { return m_dir.filePath("velor.db"); }
    // The folder's names, joined so that a failure shows them readably.
    static std::string entries(const QString& folder) {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .join(u' ')
            .toStdString();
    }
    // The value written in SetUp, read back from a store or a copy of it.
    static std::string latestVersion(const QString& path) {
        Database db(path);
        Statement st = db.prepare("SELECT value FROM setting WHERE key = 'latest_version'");
        return st.next() ? st.text(0).toStdString() : std::string();
    }
    QTemporaryDir m_dir;
};

// A folder as target gets a new file per run, so a nightly job keeps every copy; the copy holds
// the books, so only its owner reads it; and a stopped store is left without log files beside
// it (a read-only connection would leave them, owned by whoever ran the backup).
TEST_F(BackupFiles, FolderTargetGetsNamedOwnerOnlyFile) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("yedek"));
    const QString written = BackupDatabase(db_path(), m_dir.filePath("yedek"));
    EXPECT_EQ(QFileInfo(written).absolutePath(), m_dir.filePath("yedek"));
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith("velor-"));
    EXPECT_EQ(entries(m_dir.filePath("yedek")), QFileInfo(written).fileName().toStdString());
    EXPECT_EQ(entries(m_dir.path()), "velor.db yedek");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(latestVersion(written), "9.9.9");
}

// An older backup of the same name is replaced by the new copy, not appended to or kept.
TEST_F(BackupFiles, ExistingBackupIsReplaced) {
    const QString target = m_dir.filePath("copy.db");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
    }
    EXPECT_EQ(BackupDatabase(db_path(), target), target);
    EXPECT_EQ(latestVersion(target), "9.9.9");
}

// Refusals leave the folder as it was: no store made at a mistyped path, no partial copy, and
// the live database never overwritten by its own copy.
TEST_F(BackupFiles, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        QString db;
        QString target;
    };
    const Case cases[] = {
        {"missing database", m_dir.filePath("nope.db"), m_dir.filePath("copy.db")},
        {"target is the database", db_path(), db_path()},
        {"target through another path", db_path(), m_dir.path() + "/./velor.db"},
        {"target folder missing", db_path(), m_dir.filePath("missing/copy.db")},
    };
    const std::string before = entries(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(BackupDatabase(c.db, c.target), DatabaseError);
        EXPECT_EQ(entries(m_dir.path()), before);
        EXPECT_EQ(latestVersion(db_path()), "9.9.9");
    }
}

// The command reports a missing target instead of guessing one.
TEST(BackupCommand, RequiresTarget) {
    QTemporaryDir dir;
    QProcess command;
    command.start(VELOR_SERVICE_EXE, {"backup", "--db", dir.filePath("velor.db")});
    ASSERT_TRUE(command.waitForFinished(60000));
    EXPECT_EQ(command.exitCode(), 1);
    EXPECT_TRUE(command.readAllStandardError().contains("--to"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("velor.db")));
}

} // namespace
} // namespace velor::service::test
