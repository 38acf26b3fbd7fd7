// Setting.ini is the user's to edit and can be damaged; a value the program cannot use must
// read as its default instead of reaching the code that acts on it.

#include "support/ModalAnswerer.h"
#include "ShellFixture.h"

#include "core/SettingsFile.h"
#include "ui/shell/GeneralSettings.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/SignInPanel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using velor::shell::test::DemoEmail;
using velor::shell::test::DemoPassword;
using velor::shell::test::MainWindowFixture;
using velor::test::ModalAnswerer;

namespace {

const QString Velor = QStringLiteral("VELOR");

struct StoredCase {
    const char* key;
    const char* stored;
    const char* read; // the value the program goes on with
};

// Guards against an out-of-range or malformed general setting reaching the lists: an unknown
// sort order stops the account cards from loading, a choice past the window's items selects
// nothing there.
TEST(GeneralSettingsFallback, UnusableValuesReadAsTheirDefault) {
    const StoredCase cases[] = {
        {"Sirala", "XYZ DESC", "ID DESC"},
        {"Sirala", "UNVAN", "ID DESC"},
        {"Sirala", "UNVAN ASC, XYZ", "ID DESC"},
        {"Sirala", "UNVAN UP", "ID DESC"},
        {"Sirala", "", "ID DESC"},
        {"Sirala", "  unvan   asc ", "UNVAN ASC"},
        {"Sirala", "BAKIYE DESC", "BAKIYE DESC"},
        {"Oturum", "15", "30"},
        {"Oturum", "-5", "30"},
        {"Oturum", "otuz", "30"},
        {"Oturum", "0", "0"},
        {"Oturum", "59", "59"},
        {"Hatirlatma", "10", "1"},
        {"Hatirlatma", "-1", "1"},
        {"Hatirlatma", "9", "9"},
        {"Sorgu", "8", "2"},
        {"Sorgu", "7", "7"},
        {"Kategori", "-3", "0"},
        {"Kategori", "12", "12"},
        {"FTSArama", "2", "0"},
        {"PasifHesap", "5", "0"},
        {"SilSifreSor", "-1", "0"},
        {"OKodAciklama", "1", "1"},
        {"AltToplam", "9", "0"},
    };
    QTemporaryDir dir;
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        const QString key = QString::fromLatin1(c.key);
        velor::core::IniFile in(dir.filePath(QStringLiteral("in.ini")));
        in.WriteString(Velor, key, QString::fromUtf8(c.stored));
        const velor::shell::GeneralSettings read = velor::shell::GeneralSettings::Read(in);
        velor::core::IniFile out(dir.filePath(QStringLiteral("out.ini")));
        read.Write(out);
        EXPECT_EQ(out.ReadString(Velor, key), QString::fromUtf8(c.read));
        in.DeleteKey(Velor, key);
    }
}

class SettingsFallbackTest : public MainWindowFixture {};

// Guards against a damaged "Sirala" ending the program when the company's account cards
// load: the cards load in the default order and nothing is reported.
TEST_F(SettingsFallbackTest, DamagedSortOrderOpensTheCompanyInTheDefaultOrder) {
    writeSetting(Velor, QStringLiteral("Sirala"), QStringLiteral("XYZ DESC"));
    startWindow();
    ModalAnswerer answerer;
    signIn(DemoEmail, DemoPassword);
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_EQ(m_terminated, -1);
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    EXPECT_EQ(m_main->Settings.Sirala, QStringLiteral("ID DESC"));
    EXPECT_EQ(m_dm->T_CariKart.indexFieldNames(), QStringLiteral("ID DESC"));
    EXPECT_GT(m_dm->T_CariKart.totalCount(), 0);
}

struct BoundsCase {
    const char* name;
    int left, top, width, height;
};

// Guards against damaged window bounds placing the main window out of reach or at a size no
// window system takes: they count as bounds of a monitor that is gone.
TEST(LayoutFallback, ImplausibleMainWindowBoundsAreCentred) {
    const BoundsCase cases[] = {
        {"no width", 100, 50, 0, 600},
        {"negative height", 100, 50, 900, -600},
        {"too wide", 0, 0, 2000000000, 600},
        {"too tall", 0, 0, 900, 40000},
    };
    const QRect full(0, 0, 1920, 1080);
    const QSize designed(1280, 800);
    QTemporaryDir dir;
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        velor::core::IniFile ini(dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".ini")));
        ini.WriteSectionValues(QStringLiteral("PAGES"),
                               {{QStringLiteral("AppL"), QString::number(c.left)},
                                {QStringLiteral("AppT"), QString::number(c.top)},
                                {QStringLiteral("AppW"), QString::number(c.width)},
                                {QStringLiteral("AppH"), QString::number(c.height)},
                                {QStringLiteral("AppWS"), QStringLiteral("2")}});
        const velor::shell::WindowBounds b =
            velor::shell::RestoredMainWindowBounds(ini, {full}, designed);
        EXPECT_EQ(b.rect, QRect(320, 140, 1280, 800));
        EXPECT_EQ(b.state, 0);
    }
}

struct FormCase {
    const char* w;
    const char* h;
    const char* ws;
    QSize size; // after restoring onto a 300 × 200 form
    int state;
};

// Guards against a damaged dialog size shrinking the dialog to nothing or blowing it past
// the screen, and an unknown state passing through as if it were one.
TEST(LayoutFallback, DamagedDialogSizeKeepsTheDesignedSize) {
    const FormCase cases[] = {
        {"0", "0", "0", QSize(300, 200), 0},      {"640", "", "0", QSize(300, 200), 0},
        {"640", "-480", "0", QSize(300, 200), 0}, {"99999", "480", "0", QSize(300, 200), 0},
        {"640", "480", "7", QSize(640, 480), 2},  {"640", "480", "0", QSize(640, 480), 0},
    };
    QTemporaryDir dir;
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.w) + " x " + c.h + ", " + c.ws);
        QFile::remove(velor::core::SettingsFileName(dir.path()));
        velor::core::IniFile ini(velor::core::SettingsFileName(dir.path()));
        ini.WriteSectionValues(QStringLiteral("PAGES"),
                               {{QStringLiteral("frm_NotesW"), QString::fromLatin1(c.w)},
                                {QStringLiteral("frm_NotesH"), QString::fromLatin1(c.h)},
                                {QStringLiteral("frm_NotesWS"), QString::fromLatin1(c.ws)}});
        QWidget form;
        form.setObjectName(QStringLiteral("frm_Notes"));
        form.resize(300, 200);
        EXPECT_EQ(velor::shell::RestoreFormSize(&form, dir.path()), c.state);
        EXPECT_EQ(form.size(), c.size);
    }
}

} // namespace
