#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Setting.ini, the program's one settings file, and the folder it lives in.

// Folder of Setting.ini, the grid layouts and downloaded files; created on demand.
// Windows: %APPDATA%\Velor, or %LOCALAPPDATA%\Velor when store-packaged;
// elsewhere $XDG_CONFIG_HOME/Velor (by default ~/.config/Velor).
QString SettingsFolder();

// Writes every key of a section of sourceFile, with its value, into targetFile; the target's
// other keys stay. Nothing happens when the source has no such section.
void CopyIniSection(const QString& section, const QString& sourceFile, const QString& targetFile);

namespace velor::core {

// The roaming folder that the first-start migration copies from. Only Windows tells the
// roaming folder from the local one; elsewhere this is the unpackaged SettingsFolder().
QString RoamingSettingsFolder();
// folder + "/Setting.ini".
QString SettingsFileName(const QString& folder);
// Setting.ini in SettingsFolder().
QString SettingsFileName();

// One INI file, read with defaults and written key by key.
//
// Every call reads the file afresh and every write changes only its own line before saving
// the whole file atomically, so several IniFile objects (and programs) can share a file
// without one writer's stale copy clobbering another's keys. Section and key names match
// without regard to case, as in Windows INI files. Values are taken verbatim between the
// first "=" and the end of the line, blanks at both ends trimmed: commas, semicolons,
// backslashes and quotes are ordinary characters. A line break in a written value becomes a
// blank, since the format cannot hold one.
class IniFile final {
public:
    using KeyValues = QList<std::pair<QString, QString>>;

    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // The default also applies when the value is not a decimal integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    // The section's keys in file order.
    QStringList ReadSection(const QString& section) const;
    // The section's keys with their values, in file order.
    KeyValues ReadSectionValues(const QString& section) const;

    // Writers return false when the file could not be saved.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Several keys of one section in a single save.
    bool WriteSectionValues(const QString& section, const KeyValues& values);
    bool DeleteKey(const QString& section, const QString& key);
    // Several keys of one section in a single save.
    bool DeleteKeys(const QString& section, const QStringList& keys);

private:
    QString m_fileName;
};

// The sign-in addresses to offer, most recent first: the non-empty User0 … User4 of section
// USER, or of the older section VELOR while USER has no User0.
QStringList LoadSignInAddresses(const IniFile& ini);

// Remembers a successful sign-in: `offered` (the addresses offered so far) loses every entry
// equal to `email` (case aside) and gains `email` on top; keys User0 … User4 of USER are
// deleted and the list written there as User0, User1, …. Returns the new list. Only five are
// ever read back, so the oldest of six drops out at the next start.
QStringList SaveSignInAddress(IniFile& ini, QStringList offered, const QString& email);

// First start of a settings folder: when `folder` has no Setting.ini, copies the sections
// USER, VELOR and NEWS from Setting.ini in `sourceFolder`. Returns true when it copied.
bool MigrateSettings(const QString& folder, const QString& sourceFolder);

} // namespace velor::core
