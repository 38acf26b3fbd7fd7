#include "core/SettingsFile.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using velor::core::IniFile;

namespace {

void writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// A file as the older Windows program wrote it: CR LF, raw values with commas, semicolons,
// backslashes and quotes.
const QByteArray ForeignFile = "[USER]\r\n"
                               "User0=a@b.com\r\n"
                               "\r\n"
                               "[VKasa-12]\r\n"
                               "TRY=5\r\n"
                               "[VBanka-KK-3]\r\n"
                               "USD=7\r\n"
                               "[VELOR]\r\n"
                               "EMsg=Merhaba, ekte ekstreniz; iyi günler^Saygılar\r\n"
                               "Path=C:\\Users\\x\\Desktop\r\n"
                               "Quoted=\"q\"\r\n"
                               "At=@foo\r\n"
                               "FIndex = 2 \r\n"
                               "[General]\r\n"
                               "X=1\r\n";

} // namespace

// Guards the folder rule: $XDG_CONFIG_HOME/Velor, created on demand, never the user's own.
TEST(SettingsFolder, UnderXdgConfigHome) {
    const QString folder = SettingsFolder();
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(velor::test::settingsFolder()).absolutePath());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(velor::core::SettingsFileName(), folder + QStringLiteral("/Setting.ini"));
    EXPECT_EQ(velor::core::RoamingSettingsFolder(), folder);
}

// Guards names and values kept exactly: section names with dashes, values with INI-looking
// characters that a generic settings reader would turn into lists or escapes.
TEST_F(SettingsFileTest, ReadsForeignFileVerbatim) {
    writeFile(path("Setting.ini"), ForeignFile);
    const IniFile ini(path("Setting.ini"));
    EXPECT_EQ(ini.ReadInteger("VKasa-12", "TRY", 0), 5);
    EXPECT_EQ(ini.ReadInteger("VBanka-KK-3", "USD", 0), 7);
    EXPECT_EQ(ini.ReadString("VELOR", "EMsg"),
              QStringLiteral("Merhaba, ekte ekstreniz; iyi günler^Saygılar"));
    EXPECT_EQ(ini.ReadString("VELOR", "Path"), QStringLiteral("C:\\Users\\x\\Desktop"));
    EXPECT_EQ(ini.ReadString("VELOR", "Quoted"), QStringLiteral("\"q\""));
    EXPECT_EQ(ini.ReadString("VELOR", "At"), QStringLiteral("@foo"));
    EXPECT_EQ(ini.ReadInteger("VELOR", "FIndex", 0), 2);
    EXPECT_EQ(ini.ReadInteger("General", "X", 0), 1);
    EXPECT_EQ(ini.ReadString("user", "user0"), QStringLiteral("a@b.com"));
    EXPECT_EQ(ini.ReadSection("VELOR"), (QStringList{"EMsg", "Path", "Quoted", "At", "FIndex"}));
    EXPECT_TRUE(ini.SectionExists("VKasa-12"));
    EXPECT_FALSE(ini.SectionExists("VKasa-1"));
}

// Guards defaults: absent file, section or key, and values that are not integers.
TEST_F(SettingsFileTest, Defaults) {
    const IniFile missing(path("none.ini"));
    EXPECT_EQ(missing.ReadInteger("PAGES", "AppWS", 2), 2);
    EXPECT_EQ(missing.ReadString("NEWS", "Date", "0"), QStringLiteral("0"));
    EXPECT_FALSE(missing.ValueExists("PAGES", "AppL"));
    EXPECT_TRUE(missing.ReadSection("PAGES").isEmpty());
    EXPECT_FALSE(QFile::exists(path("none.ini")));

    writeFile(path("Setting.ini"), "[THEME]\nMod=iki\nColor=\nStart=12x\n");
    const IniFile ini(path("Setting.ini"));
    EXPECT_EQ(ini.ReadInteger("THEME", "Mod", 7), 7);
    EXPECT_EQ(ini.ReadInteger("THEME", "Color", 3), 3);
    EXPECT_EQ(ini.ReadInteger("THEME", "Start", 1), 1);
    EXPECT_TRUE(ini.ValueExists("THEME", "Color"));
    EXPECT_EQ(ini.ReadString("THEME", "Color", "d"), QString());
    EXPECT_EQ(ini.ReadInteger("THEME", "Other", -4), -4);
}

// Guards key-by-key writes: one key changes, every other line of the file stays as it was.
TEST_F(SettingsFileTest, WritesOnlyItsKey) {
    writeFile(path("Setting.ini"), ForeignFile);
    IniFile ini(path("Setting.ini"));
    ASSERT_TRUE(ini.WriteInteger("vkasa-12", "try", 9));
    ASSERT_TRUE(ini.WriteString("VELOR", "EMsg", "Yeni, metin; burada"));
    ASSERT_TRUE(ini.WriteInteger("USER", "Extra", 1));
    ASSERT_TRUE(ini.WriteInteger("PAGES", "AppL", -10));

    const QString text = QString::fromUtf8(readFile(path("Setting.ini")));
    const QString expected = QString::fromUtf8(ForeignFile)
                                 .replace("TRY=5", "TRY=9")
                                 .replace("EMsg=Merhaba, ekte ekstreniz; iyi günler^Saygılar",
                                          "EMsg=Yeni, metin; burada")
                                 .replace("User0=a@b.com\r\n", "User0=a@b.com\r\nExtra=1\r\n")
                                 .replace("\r\n", "\n") +
                             "\n[PAGES]\nAppL=-10\n";
    EXPECT_EQ(text, expected);
}

// Guards two holders of one file: a write through one never drops a key written through the
// other since it was opened.
TEST_F(SettingsFileTest, TwoWritersKeepEachOthersKeys) {
    IniFile first(path("Setting.ini"));
    IniFile second(path("Setting.ini"));
    first.WriteInteger("VELOR", "FIndex", 1);
    second.WriteString("NEWS", "Date", "01.02.2024");
    first.WriteInteger("VELOR", "Miktar", 1);
    second.DeleteKey("VELOR", "FIndex");
    EXPECT_EQ(first.ReadSection("VELOR"), QStringList{"Miktar"});
    EXPECT_EQ(first.ReadString("NEWS", "Date"), QStringLiteral("01.02.2024"));
}

// Guards the file's integrity against values with line breaks and round-trips of odd values.
TEST_F(SettingsFileTest, ValuesRoundTrip) {
    IniFile ini(path("Setting.ini"));
    const QString values[] = {"a=b", "x, y; z \\ w", "\"q\"", "@x", "Çağrı Öğün", "[USER]"};
    for (int i = 0; i < 6; ++i)
        ini.WriteString("VELOR", "K" + QString::number(i), values[i]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ini.ReadString("VELOR", "K" + QString::number(i)), values[i]);
    ini.WriteString("VELOR", "EMsg", "satir1\r\n[USER]\nUser0=x");
    EXPECT_EQ(ini.ReadString("VELOR", "EMsg"), QStringLiteral("satir1  [USER] User0=x"));
    EXPECT_FALSE(ini.SectionExists("USER"));
}

// Guards CopyIniSection: every key with its value, target's other keys and sections kept.
TEST_F(SettingsFileTest, CopyIniSection) {
    writeFile(path("source.ini"), ForeignFile);
    writeFile(path("target.ini"), "[VELOR]\nFIndex=9\nOturum=5\n[THEME]\nMod=2\n");
    CopyIniSection("VELOR", path("source.ini"), path("target.ini"));
    CopyIniSection("NEWS", path("source.ini"), path("target.ini"));
    const IniFile target(path("target.ini"));
    EXPECT_EQ(target.ReadSectionValues("VELOR"),
              (IniFile::KeyValues{{"FIndex", "2"},
                                  {"Oturum", "5"},
                                  {"EMsg", "Merhaba, ekte ekstreniz; iyi günler^Saygılar"},
                                  {"Path", "C:\\Users\\x\\Desktop"},
                                  {"Quoted", "\"q\""},
                                  {"At", "@foo"}}));
    EXPECT_EQ(target.ReadInteger("THEME", "Mod", 0), 2);
    EXPECT_FALSE(target.SectionExists("NEWS"));
}

// Guards the remembered addresses: the older VELOR list only while USER has no User0,
// blanks skipped, at most five read.
TEST_F(SettingsFileTest, LoadSignInAddresses) {
    const struct {
        QByteArray file;
        QStringList addresses;
    } cases[] = {
        {"", {}},
        {"[VELOR]\nUser0=old@x.com\nUser1=\nUser2=old2@x.com\n", {"old@x.com", "old2@x.com"}},
        {"[USER]\nUser0=new@x.com\n[VELOR]\nUser0=old@x.com\n", {"new@x.com"}},
        {"[USER]\nUser1=new@x.com\n[VELOR]\nUser0=old@x.com\n", {"old@x.com"}},
        {"[USER]\nUser0=a\nUser1=b\nUser2=c\nUser3=d\nUser4=e\nUser5=f\n",
         {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        writeFile(path("Setting.ini"), c.file);
        EXPECT_EQ(velor::core::LoadSignInAddresses(IniFile(path("Setting.ini"))), c.addresses)
            << c.file.toStdString();
    }
}

// Guards the list after sign-ins: newest on top, no duplicates, the sixth drops the oldest.
TEST_F(SettingsFileTest, SaveSignInAddress) {
    IniFile ini(path("Setting.ini"));
    QStringList offered;
    for (const char* email : {"a@x.com", "b@x.com", "c@x.com", "d@x.com", "e@x.com"})
        offered = velor::core::SaveSignInAddress(ini, offered, email);
    EXPECT_EQ(velor::core::LoadSignInAddresses(ini),
              (QStringList{"e@x.com", "d@x.com", "c@x.com", "b@x.com", "a@x.com"}));

    // Signing in again moves the address to the top without a second copy.
    offered = velor::core::LoadSignInAddresses(ini);
    offered = velor::core::SaveSignInAddress(ini, offered, "C@x.com");
    EXPECT_EQ(velor::core::LoadSignInAddresses(ini),
              (QStringList{"C@x.com", "e@x.com", "d@x.com", "b@x.com", "a@x.com"}));

    // A sixth distinct address drops the oldest at the next start.
    offered = velor::core::LoadSignInAddresses(ini);
    offered = velor::core::SaveSignInAddress(ini, offered, "f@x.com");
    EXPECT_EQ(offered.size(), 6);
    EXPECT_EQ(velor::core::LoadSignInAddresses(ini),
              (QStringList{"f@x.com", "C@x.com", "e@x.com", "d@x.com", "b@x.com"}));
}

// Guards that the first save moves users of the older VELOR list to USER.
TEST_F(SettingsFileTest, SaveAfterOlderList) {
    writeFile(path("Setting.ini"), "[VELOR]\nUser0=old@x.com\nFIndex=1\n");
    IniFile ini(path("Setting.ini"));
    velor::core::SaveSignInAddress(ini, velor::core::LoadSignInAddresses(ini), "new@x.com");
    EXPECT_EQ(ini.ReadString("USER", "User0"), QStringLiteral("new@x.com"));
    EXPECT_EQ(ini.ReadString("USER", "User1"), QStringLiteral("old@x.com"));
    EXPECT_EQ(ini.ReadInteger("VELOR", "FIndex", 0), 1);
}

// Guards the first-start migration: only USER, VELOR and NEWS, only into a folder without
// Setting.ini, never from the folder onto itself.
TEST_F(SettingsFileTest, Migration) {
    const QString roaming = path("roaming");
    const QString local = path("local");
    QDir().mkpath(roaming);
    QDir().mkpath(local);
    writeFile(velor::core::SettingsFileName(roaming),
              "[USER]\nUser0=a@b.com\n[VELOR]\nSirala=1\n[NEWS]\nId=4\n[THEME]\nMod=2\n"
              "[VKasa-3]\nTRY=1\n");

    EXPECT_FALSE(velor::core::MigrateSettings(roaming, roaming));
    ASSERT_TRUE(velor::core::MigrateSettings(local, roaming));
    const IniFile migrated(velor::core::SettingsFileName(local));
    EXPECT_EQ(migrated.ReadString("USER", "User0"), QStringLiteral("a@b.com"));
    EXPECT_EQ(migrated.ReadInteger("VELOR", "Sirala", 0), 1);
    EXPECT_EQ(migrated.ReadInteger("NEWS", "Id", 0), 4);
    EXPECT_FALSE(migrated.SectionExists("THEME"));
    EXPECT_FALSE(migrated.SectionExists("VKasa-3"));

    // A folder that already has its file is left alone.
    IniFile(velor::core::SettingsFileName(local)).WriteInteger("NEWS", "Id", 9);
    EXPECT_FALSE(velor::core::MigrateSettings(local, roaming));
    EXPECT_EQ(migrated.ReadInteger("NEWS", "Id", 0), 9);

    // Nothing to copy from: no file is created.
    const QString empty = path("empty");
    QDir().mkpath(empty);
    EXPECT_FALSE(velor::core::MigrateSettings(empty, path("nowhere")));
    EXPECT_FALSE(QFile::exists(velor::core::SettingsFileName(empty)));
}
