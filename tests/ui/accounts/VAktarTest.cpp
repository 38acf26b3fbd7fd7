#include "EntryFixture.h"

#include "core/SettingsFile.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "service/Database.h"
#include "service/Seed.h"
#include "support/DemoService.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "ui/accounts/VAktar.h"
#include "ui/accounts/VAktarSource.h"
#include "ui/shell/Main.h"
#include "ui/shell/SignInPanel.h"

#include <httplib.h>
#include <sqlite3.h>
#include <zlib.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrl>

#include <mutex>
#include <thread>

namespace velor::accounts::test {
namespace {

namespace F = velor::data::fld::Firma;
namespace K = velor::data::fld::CariKart;

const QString DemoEmail = QStringLiteral("demo@velor.test");
const QString DemoPassword = QStringLiteral("demo1234");
const QString Placeholder = QStringLiteral("Firma Seçiniz...");

void writeDatabase(const QString& path, const QStringList& statements) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // One transaction: a commit per statement would make the larger files slow to write.
    for (const QString& sql : QStringList{"BEGIN"} + statements + QStringList{"COMMIT"}) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql.toStdString();
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A company of the older program: its row in the company list and, unless `accounts` is
// empty, its company file with those account titles.
struct OldCompany {
    int id;
    QString donem;
    QString pbirim;
    QString unvan;
    QStringList accounts;
    QString fileName = {}; // the company file's name when not "Frm<id>.edb"
};

// Writes a copy of the older program's folder: the executable, "DATA/Data.edb" and the
// company files under "data" (letter case as a Windows copy may bring it).
void writeOldProgram(const QString& folder, const std::vector<OldCompany>& companies) {
    writeFile(folder + QStringLiteral("/Tafral.exe"), "MZ");
    QStringList list{QStringLiteral("CREATE TABLE Firma (ID INTEGER PRIMARY KEY, DONEM TEXT, "
                                    "PBIRIM TEXT, UNVAN TEXT, ADRES TEXT)")};
    for (const OldCompany& c : companies) {
        list << QStringLiteral("INSERT INTO Firma (ID, DONEM, PBIRIM, UNVAN) VALUES (%1, '%2', "
                               "'%3', '%4')")
                    .arg(c.id)
                    .arg(c.donem, c.pbirim, c.unvan);
        if (c.accounts.isEmpty())
            continue;
        QStringList cari{QStringLiteral("CREATE TABLE Cari (ID INTEGER PRIMARY KEY, KOD TEXT, "
                                        "UNVAN TEXT NOT NULL, BAKIYE NUMERIC, DURUM INTEGER)")};
        for (const QString& title : c.accounts)
            cari << QStringLiteral("INSERT INTO Cari (UNVAN, BAKIYE, DURUM) VALUES ('%1', 0, 1)")
                        .arg(title);
        const QString name =
            c.fileName.isEmpty() ? QStringLiteral("Frm%1.edb").arg(c.id) : c.fileName;
        writeDatabase(folder + QStringLiteral("/data/") + name, cari);
    }
    writeDatabase(folder + QStringLiteral("/DATA/Data.edb"), list);
}

// A Windows shortcut holding only a local target path, as the shell writes one for a file on
// a fixed drive (header, link info with a volume and the base path, terminal block).
QByteArray shellLink(const QByteArray& target) {
    const auto u32 = [](QByteArray& out, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray link;
    u32(link, 0x4C);
    link.append(QByteArray::fromHex("0114020000000000c000000000000046"));
    u32(link, 0x02);                   // HasLinkInfo
    u32(link, 0x20);                   // archive
    link.append(QByteArray(24, '\0')); // times
    u32(link, 0);                      // file size
    u32(link, 0);                      // icon
    u32(link, 1);                      // show normal
    link.append(QByteArray(12, '\0')); // hot key, reserved

    QByteArray volume;
    u32(volume, 17);
    u32(volume, 3); // fixed drive
    u32(volume, 0x1234abcd);
    u32(volume, 0x10);
    volume.append('\0');
    const quint32 header = 0x1C;
    const quint32 basePath = header + quint32(volume.size());
    const quint32 suffix = basePath + quint32(target.size()) + 1;
    QByteArray info;
    u32(info, suffix + 1);
    u32(info, header);
    u32(info, 1); // VolumeIDAndLocalBasePath
    u32(info, header);
    u32(info, basePath);
    u32(info, 0);
    u32(info, suffix);
    info.append(volume).append(target).append('\0').append('\0');
    link.append(info);
    u32(link, 0); // terminal block
    return link;
}

// Records what reaches the service as a multipart upload, part by part, and answers with a
// scripted reply.
class UploadCapture final {
public:
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    UploadCapture() {
        m_server.Post("/api", [this](const httplib::Request&, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
            std::vector<Part> parts;
            reader(
                [&parts](const httplib::MultipartFormData& header) {
                    parts.push_back({header.name, header.filename, header.content_type, {}});
                    return true;
                },
                [&parts](const char* data, size_t size) {
                    parts.back().content.append(data, size);
                    return true;
                });
            std::lock_guard lock(m_mutex);
            m_parts = std::move(parts);
            res.status = m_status;
            res.set_content(m_reply, "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~UploadCapture() {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port); }
    void answer(const std::string& reply, int status) {
        std::lock_guard lock(m_mutex);
        m_reply = reply;
        m_status = status;
    }
    std::vector<Part> parts() {
        std::lock_guard lock(m_mutex);
        return m_parts;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_reply = "OK";
    int m_status = 200;
    std::vector<Part> m_parts;
};

// The main window signed in to the demo account on a fresh service, the demo company open,
// and a folder for copies of the older program.
class VAktarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile::remove(velor::core::SettingsFileName(velor::test::settingsFolder()));
        m_dbPath = m_dir.filePath(QStringLiteral("service.db"));
        ASSERT_NO_FATAL_FAILURE(velor::test::StartDemoService(m_dbPath, m_server));
        m_dm = std::make_unique<TDM>();
        m_main = std::make_unique<Tfrm_Main>();
        m_main->setTerminate([](int code) { ADD_FAILURE() << "program ended with " << code; });
        m_main->show();
        m_main->SignInPanel->EmailCombo->setEditText(DemoEmail);
        m_main->SignInPanel->PasswordEdit->setText(DemoPassword);
        m_main->SignInPanel->OnaylaButton->click();
        ASSERT_TRUE(m_main->MainPanel->isVisible());
        stopTimers();
        m_demoCompany = m_main->CompanyID;
        m_old = m_dir.filePath(QStringLiteral("Tafral"));
    }
    void TearDown() override {
        delete m_wizard;
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dm.reset();
        m_server.reset();
        qunsetenv("VELOR_SERVICE_URL");
    }

    // Pop-ups of the main window's timers are no part of these tests.
    void stopTimers() {
        m_main->InformationTimer.stop();
        m_main->ReminderTimer.stop();
        m_main->ShortcutTimer.stop();
        m_main->IdleTimer.stop();
    }

    // A company of the demo account, carried over into `successor` when that is set; the
    // company list is loaded again.
    int addCompany(const QString& title, int period, std::int64_t successor = 0) {
        velor::service::Database db(m_dbPath);
        velor::service::Transaction transaction(db);
        velor::service::Statement st = db.prepare("SELECT id FROM account WHERE email = ?");
        st.bind(1, DemoEmail);
        EXPECT_TRUE(st.next());
        const std::int64_t id =
            velor::service::CreateCompany(db, st.integer(0), title, period, QStringLiteral("TL"),
                                          QDateTime::currentSecsSinceEpoch());
        if (successor > 0)
            db.prepare("UPDATE company SET devir = ? WHERE id = ?")
                .bind(1, successor)
                .bind(2, id)
                .run();
        transaction.commit();
        EXPECT_TRUE(m_dm->LoadCompanies());
        return int(id);
    }

    // The wizard shown on its first step.
    Tfrm_VAktar& wizard() {
        if (!m_wizard)
            m_wizard = new Tfrm_VAktar(m_main.get());
        // Shown without its modal loop, so the tests drive it directly.
        m_wizard->setModal(false);
        m_wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_wizard));
        // The offscreen platform activates no window by itself.
        QApplication::setActiveWindow(m_wizard);
        return *m_wizard;
    }
    // The wizard past its password step.
    Tfrm_VAktar& atSourceStep() {
        Tfrm_VAktar& w = wizard();
        w.Edit1->setText(DemoPassword);
        w.IleriClick();
        EXPECT_EQ(w.step(), Tfrm_VAktar::SourceStep);
        return w;
    }
    void drop(Tfrm_VAktar& w, const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
    QString exe() const { return m_old + QStringLiteral("/Tafral.exe"); }

    QStringList cardTitles() const {
        QStringList titles;
        const auto& t = m_dm->T_CariKart;
        for (const auto id : t.allRecords())
            titles << t.text(id, K::UNVAN);
        titles.sort();
        return titles;
    }

    QTemporaryDir m_dir;
    QString m_dbPath;
    QString m_old;
    int m_demoCompany = 0;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Main> m_main;
    QPointer<Tfrm_VAktar> m_wizard;
};

// Guards the password step: an empty or wrong password keeps the wizard there with the field
// ready for retyping; the right one leads on, and "Geri" comes back with the field emptied.
// Esc closes only the first step.
TEST_F(VAktarTest, PasswordStepAndItsKeys) {
    Tfrm_VAktar& w = wizard();
    EXPECT_EQ(w.step(), Tfrm_VAktar::PasswordStep);
    EXPECT_FALSE(w.acceptDrops());
    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    struct Case {
        const char* typed;
        const char* title;
        const char* left;
    };
    for (const Case& c :
         {Case{"   ", "Şifre Yok", ""}, Case{" yanlis1 ", "Şifre Yanlış !", "yanlis1"}}) {
        SCOPED_TRACE(c.title);
        answerer.seen.clear();
        answerer.then(Tfrm_Msg::Tamam);
        w.Edit1->setText(QString::fromUtf8(c.typed));
        w.Edit1->setFocus();
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        EXPECT_EQ(answerer.titles(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(w.step(), Tfrm_VAktar::PasswordStep);
        EXPECT_EQ(w.Edit1->text(), QString::fromUtf8(c.left));
        EXPECT_EQ(w.Edit1->selectedText(), QString::fromUtf8(c.left));
        EXPECT_EQ(w.focusWidget(), w.Edit1);
    }

    w.Edit1->setText(QStringLiteral(" ") + DemoPassword);
    QTest::keyClick(w.Edit1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.step(), Tfrm_VAktar::SourceStep);
    EXPECT_TRUE(w.acceptDrops());
    EXPECT_EQ(w.focusWidget(), w.GozatButton);

    QTest::keyClick(w.GozatButton, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "Esc closes only the first step";
    QTest::keyClick(w.GozatButton, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w.step(), Tfrm_VAktar::PasswordStep);
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_FALSE(w.acceptDrops());
    QTest::keyClick(w.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Guards the choice of the older program: several files, another kind of file, a folder that
// is not the program's, a database that is no database and one without companies are each
// refused with their message and leave the wizard on the source step.
TEST_F(VAktarTest, SourceStepRefusals) {
    writeOldProgram(m_old, {{1, "2024", "TL", "ALFA", {"A"}}});
    const QString empty = m_dir.filePath(QStringLiteral("Bos"));
    writeOldProgram(empty, {});
    const QString broken = m_dir.filePath(QStringLiteral("Bozuk"));
    writeFile(broken + QStringLiteral("/Tafral.exe"), "MZ");
    writeFile(broken + QStringLiteral("/data/data.edb"), QByteArray(4096, 'x'));
    const QString text = m_dir.filePath(QStringLiteral("not.txt"));
    writeFile(text, "metin");
    const QString unrelated = m_dir.filePath(QStringLiteral("Baska"));
    ASSERT_TRUE(QDir().mkpath(unrelated));

    Tfrm_VAktar& w = atSourceStep();
    struct Case {
        QStringList dropped;
        const char* title;
    };
    const Case cases[] = {
        {{exe(), text}, "Birden fazla dosya sürüklediniz !"},
        {{text}, "Yanlış bir dosya sürüklediniz !"},
        {{unrelated}, "Seçilen Dosya Yanlış !"},
        {{broken + QStringLiteral("/Tafral.exe")}, "Seçilen Dosya Yanlış !"},
        {{empty + QStringLiteral("/Tafral.exe")}, "Firma Bulunamadı"},
    };
    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        answerer.seen.clear();
        answerer.then(Tfrm_Msg::Tamam);
        drop(w, c.dropped);
        EXPECT_EQ(answerer.titles(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(w.step(), Tfrm_VAktar::SourceStep);
        EXPECT_TRUE(w.acceptDrops());
        EXPECT_TRUE(w.ProgramPath().isEmpty());
    }

    // "Gözat" reads what the dialog gives in the same way; the folder of the program is read
    // like its executable.
    w.setFileChooser([this](QWidget*) { return m_old; });
    QTest::keyClick(w.GozatButton, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    EXPECT_EQ(w.ProgramPath(), m_old);
    EXPECT_FALSE(w.acceptDrops());
}

// Guards the options view: only companies whose file exists are offered (matched without
// regard to letter case), targets leave carried-over companies out, the source's currency
// fills "P.Birim", clearing first offers the three fixed groups, and "Şimdi Aktar" refuses
// each missing choice before anything is written or sent.
TEST_F(VAktarTest, OptionsViewAndItsRefusals) {
    writeOldProgram(m_old, {{1, "2023", "TL", "ALFA", {"A"}},
                            {2, "2024", "USD", "BETA", {"B"}, QStringLiteral("fRM2.EDB")},
                            {3, "2024", "EUR", "GAMA", {}}});
    const int second = addCompany(QStringLiteral("İKİNCİ FİRMA"), 1999);
    addCompany(QStringLiteral("ESKİ DÖNEM"), 1998, second);

    Tfrm_VAktar& w = atSourceStep();
    drop(w, {exe()});
    ASSERT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    EXPECT_EQ(items(w.ComboBox1),
              (QStringList{Placeholder, "2023 - TL - ALFA", "2024 - USD - BETA"}));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(w.ComboBox1->isEnabled());
    EXPECT_TRUE(w.ComboBox5->currentText().isEmpty());
    const auto& companies = m_dm->T_Firma;
    const int demoRow = companies.findRow(QStringLiteral("ID"), {m_demoCompany});
    ASSERT_GE(demoRow, 0);
    const QString demo = companies.text(companies.recordAt(demoRow), F::DONEM);
    EXPECT_EQ(items(w.ComboBox2), (QStringList{Placeholder, demo + " - DEMO TİCARET LTD. ŞTİ.",
                                               "1999 - İKİNCİ FİRMA"}));
    EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
    EXPECT_TRUE(w.optionsShown());
    EXPECT_FALSE(w.SecenekButton->isVisible());
    EXPECT_EQ(w.focusWidget(), w.ComboBox1);

    EXPECT_EQ(w.ComboBox3->currentIndex(), 0);
    QStringList categories;
    for (const auto id : m_dm->T_Kategori.allRecords())
        categories << m_dm->T_Kategori.text(id, velor::data::fld::Kategori::KATEGORI);
    ASSERT_FALSE(categories.isEmpty());
    EXPECT_EQ(items(w.ComboBox4), categories);
    w.ComboBox3->setCurrentIndex(1);
    EXPECT_EQ(items(w.ComboBox4), (QStringList{"Müşteri", "Tedarikçi", "Personel"}));
    EXPECT_EQ(w.ComboBox4->currentData().toInt(), 1);
    w.ComboBox3->setCurrentIndex(0);
    EXPECT_EQ(items(w.ComboBox4), categories);

    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    const auto refused = [&](const char* title, QWidget* focus) {
        answerer.seen.clear();
        answerer.then(Tfrm_Msg::Tamam);
        QTest::keyClick(w.SimdiAktarButton, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(answerer.titles(), QStringList{QString::fromUtf8(title)});
        EXPECT_TRUE(w.focusWidget() == focus || focus->isAncestorOf(w.focusWidget()));
        EXPECT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    };
    refused("Firma Seç", w.ComboBox1);
    w.ComboBox1->setCurrentIndex(2);
    EXPECT_EQ(w.ComboBox5->currentText(), QStringLiteral("USD"));
    refused("Firma Seç", w.ComboBox2);
    w.ComboBox2->setCurrentIndex(1);
    w.ComboBox5->setEditText(QStringLiteral("   "));
    refused("Para Birimi Yok", w.ComboBox5);

    // Answering "no" to the question sends nothing and writes no copy.
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(w.ComboBox5->currentText().isEmpty());
    w.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(w.ComboBox5->currentText(), QStringLiteral("TL"));
    answerer.seen.clear();
    answerer.then(Tfrm_Msg::Hayir);
    w.SimdiAktarClick();
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Aktarım başlatılacak")});
    EXPECT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    EXPECT_FALSE(QFile::exists(w.UploadCopyPath()));

    // "Geri" returns to the source step, accepting drops again.
    QTest::keyClick(w.ComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w.step(), Tfrm_VAktar::SourceStep);
    EXPECT_TRUE(w.acceptDrops());
}

// Guards a program whose company files are all missing: the source list holds only the
// placeholder and the transfer refuses to start.
TEST_F(VAktarTest, NoCompanyFileNoTransfer) {
    writeOldProgram(m_old, {{1, "2024", "TL", "ALFA", {}}, {2, "2024", "TL", "BETA", {}}});
    Tfrm_VAktar& w = atSourceStep();
    ASSERT_TRUE(w.ReadProgram(exe()));
    EXPECT_EQ(items(w.ComboBox1), QStringList{Placeholder});
    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    answerer.then(Tfrm_Msg::Tamam);
    w.SimdiAktarClick();
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Firma Seç")});
    EXPECT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    EXPECT_TRUE(w.optionsShown());
}

// Guards the ways to the older program's folder: the folder, its executable, and a shortcut
// whose Windows target is found in a copied folder beside it or on the drive of a Wine prefix;
// a shortcut whose target is nowhere leads nowhere.
TEST_F(VAktarTest, ShortcutsAndPathsLeadToTheProgramFolder) {
    const QString beside = m_dir.filePath(QStringLiteral("usb"));
    writeOldProgram(beside + QStringLiteral("/TAFRAL"), {{1, "2024", "TL", "A", {"X"}}});
    writeFile(beside + QStringLiteral("/Tafral 5.4.lnk"),
              shellLink("C:\\Nuvesta\\Tafral\\Tafral.exe"));
    const QString prefix = m_dir.filePath(QStringLiteral("wine"));
    writeOldProgram(prefix + QStringLiteral("/drive_c/nuvesta/tafral"),
                    {{1, "2024", "TL", "A", {"X"}}});
    const QString desktop = m_dir.filePath(QStringLiteral("desktop"));
    writeFile(desktop + QStringLiteral("/Tafral.lnk"),
              shellLink("C:\\Nuvesta\\Tafral\\Tafral.exe"));
    writeFile(desktop + QStringLiteral("/Yok.lnk"), shellLink("D:\\Yok\\Tafral.exe"));
    writeFile(desktop + QStringLiteral("/Bozuk.lnk"), "not a shortcut");
    qputenv("WINEPREFIX", QFile::encodeName(prefix));

    EXPECT_EQ(velor::accounts::ShellLinkTarget(desktop + QStringLiteral("/Tafral.lnk")),
              QStringLiteral("C:\\Nuvesta\\Tafral\\Tafral.exe"));
    const struct {
        QString path;
        QString folder;
    } cases[] = {
        {beside + QStringLiteral("/TAFRAL"), beside + QStringLiteral("/TAFRAL")},
        {beside + QStringLiteral("/TAFRAL/Tafral.exe"), beside + QStringLiteral("/TAFRAL")},
        {beside + QStringLiteral("/Tafral 5.4.lnk"), beside + QStringLiteral("/TAFRAL")},
        {desktop + QStringLiteral("/Tafral.lnk"),
         prefix + QStringLiteral("/drive_c/nuvesta/tafral")},
        {desktop + QStringLiteral("/Yok.lnk"), QString()},
        {desktop + QStringLiteral("/Bozuk.lnk"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(velor::accounts::TafralFolderOf(c.path), c.folder);
    }
    qunsetenv("WINEPREFIX");
}

// Guards the one-to-one case: a shortcut dropped on the wizard is read like the executable,
// and with one source and one target the ready view shows, its toggle revealing the options.
TEST_F(VAktarTest, OneSourceOneTargetGoStraightToTheReadyView) {
    writeOldProgram(m_old, {{4, "2024", "USD", "BETA", {"B"}}, {5, "2024", "TL", "YOK", {}}});
    const QString link = m_dir.filePath(QStringLiteral("Tafral 5.4.lnk"));
    writeFile(link, shellLink("C:\\Nuvesta\\Tafral\\Tafral.exe"));

    Tfrm_VAktar& w = atSourceStep();
    drop(w, {link});
    ASSERT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
    EXPECT_EQ(w.ProgramPath(), link);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("2024 - USD - BETA"));
    EXPECT_FALSE(w.ComboBox1->isEnabled());
    EXPECT_EQ(w.ComboBox2->currentData().toInt(), m_demoCompany);
    EXPECT_FALSE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox5->currentText(), QStringLiteral("USD"));
    EXPECT_FALSE(w.optionsShown());
    EXPECT_TRUE(w.SecenekButton->isVisible());
    EXPECT_EQ(w.focusWidget(), w.SimdiAktarButton);
    w.SecenekButton->click();
    EXPECT_TRUE(w.optionsShown());
    w.SecenekButton->click();
    EXPECT_FALSE(w.optionsShown());
}

// Guards the request: the parts in their order with the chosen options (clearing first sends
// truncate 1 and the group's number, the currency cut to three letters in upper case), the
// upload copy as a gzip member naming the company file and its modification time, the gauge
// following the upload to its end, no closing meanwhile; a reply other than "OK" returns to
// the options intact.
TEST_F(VAktarTest, UploadRequestAndItsCopy) {
    writeOldProgram(m_old, {{1, "2023", "TL", "ALFA", {"A"}}, {2, "2024", "EUR", "BETA", {"B"}}});
    // Large enough for several progress reports.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("INSERT INTO Cari (UNVAN) VALUES ('HESAP %1 %2')")
                    .arg(i)
                    .arg(QString::number(qHash(i), 36));
    const QString source = m_old + QStringLiteral("/data/Frm2.edb");
    writeDatabase(source, many);
    const QDateTime modified(QDate(2021, 5, 6), QTime(7, 8, 9));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    UploadCapture capture;
    qputenv("VELOR_SERVICE_URL", capture.url().toUtf8());

    Tfrm_VAktar& w = atSourceStep();
    ASSERT_TRUE(w.ReadProgram(exe()));
    w.ComboBox1->setCurrentIndex(2);
    w.ComboBox2->setCurrentIndex(1);
    w.ComboBox3->setCurrentIndex(1);
    w.ComboBox4->setCurrentIndex(2); // "Personel"
    w.ComboBox5->setEditText(QStringLiteral("eurx"));
    const QString copy = w.UploadCopyPath();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(velor::test::settingsFolder()).absolutePath());
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("2.tmpx"));
    writeFile(copy, "an older copy, overwritten");

    struct Case {
        std::string reply;
        int status;
        bool ok;
    };
    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    // While the upload runs, every way of closing is refused.
    int closeAttempts = 0;
    bool closedWhileBusy = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!w.isBusy())
            return;
        ++closeAttempts;
        w.close();
        w.reject();
        QTest::keyClick(&w, Qt::Key_Escape);
        closedWhileBusy = closedWhileBusy || !w.isVisible();
    });
    closer.start();
    for (const Case& c : {Case{"HATA", 200, false}, Case{"", 500, false}, Case{"OK", 200, true}}) {
        SCOPED_TRACE(c.reply + " " + std::to_string(c.status));
        capture.answer(c.reply, c.status);
        answerer.seen.clear();
        answerer.then(Tfrm_Msg::Evet);
        if (!c.ok)
            answerer.then(Tfrm_Msg::Tamam);
        w.SimdiAktarClick();
        EXPECT_FALSE(w.isBusy());
        if (!c.ok) {
            EXPECT_EQ(answerer.titles(),
                      (QStringList{"Aktarım başlatılacak", "Dosya Gönderilemedi"}));
            EXPECT_EQ(w.step(), Tfrm_VAktar::OptionsStep);
            EXPECT_EQ(w.ComboBox1->currentIndex(), 2);
            EXPECT_EQ(w.ComboBox3->currentIndex(), 1);
            EXPECT_EQ(w.ComboBox4->currentIndex(), 2);
            continue;
        }
        EXPECT_EQ(answerer.titles(), QStringList{"Aktarım başlatılacak"});
        EXPECT_EQ(w.step(), Tfrm_VAktar::ProgressStep);
        EXPECT_EQ(w.StatusLabel->text(), QStringLiteral("Aktarım işlemi başarıyla tamamlandı"));
        EXPECT_TRUE(w.TamamButton->isVisible());
        EXPECT_TRUE(w.SuccessPicture->isVisible());
        EXPECT_FALSE(w.Gauge->isVisible());
    }

    const auto parts = capture.parts();
    std::vector<std::string> names;
    for (const auto& p : parts)
        names.push_back(p.name);
    ASSERT_EQ(names, (std::vector<std::string>{"islem", "fid", "kid", "pbirim", "truncate",
                                               "sess_id", "firma"}));
    EXPECT_EQ(parts[0].content, "firma.aktar");
    EXPECT_EQ(parts[1].content, std::to_string(w.ComboBox2->currentData().toInt()));
    EXPECT_EQ(parts[2].content, "3");
    EXPECT_EQ(parts[3].content, "EUR");
    EXPECT_EQ(parts[4].content, "1");
    EXPECT_EQ(parts[5].content, m_dm->SessionID.toStdString());
    EXPECT_TRUE(parts[0].fileName.empty());
    EXPECT_EQ(parts[6].fileName, "2.tmpx");
    EXPECT_EQ(parts[6].contentType, "multipart/form-data");
    const QByteArray gz = QByteArray::fromStdString(parts[6].content);
    EXPECT_EQ(gz, readFile(copy));

    // The gzip header: deflate, a file name and nothing else, the time, operating system 0.
    ASSERT_GT(gz.size(), 30);
    EXPECT_EQ(gz.left(4), QByteArray::fromHex("1f8b0808"));
    const quint32 mtime = quint32(quint8(gz[4])) | quint32(quint8(gz[5])) << 8 |
                          quint32(quint8(gz[6])) << 16 | quint32(quint8(gz[7])) << 24;
    EXPECT_EQ(qint64(mtime), ToUnixSeconds(modified));
    EXPECT_EQ(gz[9], '\0');
    EXPECT_EQ(QByteArray(gz.constData() + 10), QByteArray("Frm2.edb"));
    QByteArray inflated(readFile(source).size() + 1, '\0');
    z_stream zs{};
    ASSERT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    zs.avail_in = uInt(gz.size());
    zs.next_out = reinterpret_cast<Bytef*>(inflated.data());
    zs.avail_out = uInt(inflated.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    inflated.resize(qsizetype(zs.total_out));
    inflateEnd(&zs);
    EXPECT_EQ(inflated, readFile(source));

    closer.stop();
    EXPECT_GT(closeAttempts, 0);
    EXPECT_FALSE(closedWhileBusy);

    // The gauge followed the whole request body to its end.
    EXPECT_GT(w.Gauge->maximum(), gz.size());
    EXPECT_EQ(w.Gauge->value(), w.Gauge->maximum());
}

// Guards the whole way from the menu: the wizard clears the target company, the service
// imports the old company's accounts under the chosen group, and "Tamam" opens the target
// company again with the accounts in its list.
TEST_F(VAktarTest, TransferFromTheMenuReopensTheTargetWithItsAccounts) {
    writeOldProgram(m_old,
                    {{7, "2024", "USD", "ESKİ ŞİRKET", {"ahmet yılmaz", "Şirket A.Ş.", "ZEYNEP"}}});
    const int target = addCompany(QStringLiteral("HEDEF FİRMA"), 2025);
    // The target holds an account that clearing first must remove.
    ASSERT_TRUE(m_main->OpenCompany(target));
    QString reply;
    ASSERT_TRUE(m_dm->PostRequest(
        QStringLiteral("islem=velor.add_set_carikart&data=") +
            EncodeDataParam({"id=0",    "tarih=0", "durum=1",         "kid=0",    "pbirim=TL",
                             "kod=K1",  "okod=",   "unvan=SİLİNECEK", "yetkili=", "gsm=",
                             "tel=",    "faks=",   "adres=",          "il=",      "ilce=",
                             "vd=",     "vn=",     "eposta=",         "web=",     "limit=0",
                             "bakiye=0"}) +
            QStringLiteral("&status=E"),
        reply));
    ASSERT_GT(reply.trimmed().toInt(), 0) << reply.toStdString();
    ASSERT_TRUE(m_main->OpenCompany(m_demoCompany));
    stopTimers();

    RegisterVAktarWindow(m_main.get());
    QAction* entry = nullptr;
    for (QAction* a : m_main->CompanyMenu->actions())
        if (a->text() == QStringLiteral("Veri Aktarım Sihirbazı"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());

    // The wizard runs its own modal loop: it is driven from a timer inside that loop.
    ModalAnswerer answerer{ModalAnswerer::Scope::MessageBoxes};
    answerer.then(Tfrm_Msg::Evet);
    bool reachedEnd = false;
    ASSERT_TRUE(velor::test::DriveModal<Tfrm_VAktar>(
        [&] { entry->trigger(); },
        [&](Tfrm_VAktar* w) {
            w->Edit1->setText(DemoPassword);
            w->IleriClick();
            w->setFileChooser([this](QWidget*) { return exe(); });
            w->GozatClick();
            const int index = w->ComboBox2->findData(target);
            if (w->step() == Tfrm_VAktar::OptionsStep && index > 0) {
                w->ComboBox2->setCurrentIndex(index);
                w->ComboBox3->setCurrentIndex(1);
                w->ComboBox4->setCurrentIndex(1); // "Tedarikçi"
                w->SimdiAktarClick();
                reachedEnd = w->TamamButton->isVisible();
            }
            if (reachedEnd)
                QTest::keyClick(w->TamamButton, Qt::Key_T, Qt::ControlModifier);
        }));
    ASSERT_TRUE(reachedEnd);
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Aktarım başlatılacak")});

    ASSERT_TRUE(velor::test::WaitUntil([&] { return m_main->CompanyID == target; }, 10000));
    EXPECT_EQ(cardTitles(), (QStringList{"AHMET YILMAZ", "ZEYNEP", "ŞİRKET A.Ş."}));
    const auto& cards = m_dm->T_CariKart;
    auto& groups = m_dm->T_Kategori;
    ASSERT_EQ(cards.totalCount(), 3);
    for (const auto id : cards.allRecords()) {
        EXPECT_EQ(cards.text(id, K::PBIRIM), QStringLiteral("USD"));
        ASSERT_TRUE(groups.locate(QStringLiteral("ID"), cards.integer(id, K::KID)));
        EXPECT_EQ(groups.text(groups.currentRecord(), velor::data::fld::Kategori::KATEGORI),
                  QStringLiteral("Tedarikçi"));
    }
}

} // namespace
} // namespace velor::accounts::test
