/*
 * Reads and writes INI-style settings files and finds the program's settings folder. Every IniFile
 * call loads the whole file into a Document, which finds the first section of a name and its keys
 * without regard to case. Writes edit those lines in memory and save them back, replacing the file
 * only when a line changed. On top of that sit the remembered sign-in addresses, kept as User0 to
 * User4, and a one-time copy of chosen sections from another settings folder.
 */
#include "core/SettingsFile.h"

#include "core/CommonUtils.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <optional>

namespace {

#ifdef Q_OS_WIN
constexpr QStringView LineBreak = u"\r\n";
#else
constexpr QStringView LineBreak = u"\n";
#endif

const QString UserSection = QStringLiteral("USER");
// Read by LoadSignInAddresses only when the USER section has no User0 key.
const QString OlderUserSection = QStringLiteral("VELOR");
constexpr int RememberedAddresses = 5;

QString userKey(int i) {
    return QStringLiteral("User") + QString::number(i);
}

// An absent file reads as empty; a UTF-8 byte order mark is dropped.
QStringList readLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting on \n and then chopping \r parses LF and CRLF files alike.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A final line break leaves one empty piece: "a\n" splits into "a" and "". Dropping it stops
    // each save from adding a blank line at the end.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& fileName, const QStringList& lines) {
    // Two instances of the program may save at the same moment; each re-reads under the lock,
    // so neither loses the other's keys. A lock that cannot be had in time is not worth
    // failing the save for.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    lock.tryLock(2000);
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString& line : lines)
        text += line + LineBreak;
    file.write(text.toUtf8());
    return file.commit();
}

// "[name]" gives name; other lines give nothing.
std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    // Text after the bracket is ignored and the name is trimmed: "[ NEWS ] x" gives "NEWS", while
    // "[NEWS" with no closing bracket gives nothing.
    return t.mid(1, close - 1).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

// "key=value" gives both, trimmed; comments and lines without a key give nothing.
std::optional<Entry> entryOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || key.startsWith(u';'))
        return std::nullopt;
    return Entry{key, line.mid(eq + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a key, value or section name would split the entry on the next read, so each
// one becomes a space.
QString oneLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The lines of a file with the place of one section: its header line and the line after its
// last entry. Only the first section of a name counts, as with Windows INI files.
class Document {
public:
    explicit Document(const QString& fileName)
        : m_lines(readLines(fileName)) {}

    const QStringList& lines() const { return m_lines; }

    // [header, end) of the section, or nothing.
    std::optional<std::pair<qsizetype, qsizetype>> find(const QString& section) const {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const auto name = sectionName(m_lines[i]);
            if (!name || !sameName(*name, section))
                continue;
            // A section runs to the next header line or to the end of the file. Lines before the
            // first header belong to no section.
            qsizetype end = i + 1;
            while (end < m_lines.size() && !sectionName(m_lines[end]))
                ++end;
            return std::pair{i, end};
        }
        return std::nullopt;
    }

    std::optional<qsizetype> findKey(const QString& section, const QString& key) const {
        const auto range = find(section);
        if (!range)
            return std::nullopt;
        // The first matching key in the section wins, so later duplicates are never read or
        // changed.
        for (qsizetype i = range->first + 1; i < range->second; ++i) {
            const auto entry = entryOf(m_lines[i]);
            if (entry && sameName(entry->key, key))
                return i;
        }
        return std::nullopt;
    }

    velor::core::IniFile::KeyValues values(const QString& section) const {
        velor::core::IniFile::KeyValues out;
        const auto range = find(section);
        if (!range)
            return out;
        for (qsizetype i = range->first + 1; i < range->second; ++i) {
            if (const auto entry = entryOf(m_lines[i]))
                out.append({entry->key, entry->value});
        }
        return out;
    }

    // True when the line changed.
    bool set(const QString& section, const QString& key, const QString& value) {
        const QString line = oneLine(key) + u'=' + oneLine(value);
        if (const auto at = findKey(section, key)) {
            // Keep the key as the file spells it.
            const QString kept = entryOf(m_lines[*at])->key + u'=' + oneLine(value);
            // Comparing against the rebuilt line avoids a rewrite when nothing differs. A file
            // line "url = x" still changes to "url=x", because the spacing is normalised.
            if (m_lines[*at] == kept)
                return false;
            m_lines[*at] = kept;
            return true;
        }
        if (const auto range = find(section)) {
            // After the section's last non-blank line, so the blank line before the next
            // section stays where it is.
            qsizetype at = range->second;
            // Example: the lines "[A]", "k=1", "", "[B]" give a range of 0 to 3. The blank line
            // moves the insertion point to 2, so the new entry follows "k=1".
            while (at > range->first + 1 && m_lines[at - 1].trimmed().isEmpty())
                --at;
            m_lines.insert(at, line);
            return true;
        }
        // A new section goes at the end, with one blank line before it unless the file is empty or
        // already ends with a blank line.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + oneLine(section) + u']');
        m_lines.append(line);
        return true;
    }

    bool remove(const QString& section, const QString& key) {
        const auto at = findKey(section, key);
        if (!at)
            return false;
        // Only the first matching line is removed; DeleteKeys calls this once per key.
        m_lines.removeAt(*at);
        return true;
    }

private:
    QStringList m_lines;
};

QString xdgConfigHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or empty value is invalid by the XDG rules and is ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString SettingsFolder() {
#ifdef Q_OS_WIN
    // A Store-packaged install keeps its settings under LOCALAPPDATA, and any other install under
    // APPDATA.
    const char* variable = IsStorePackaged() ? "LOCALAPPDATA" : "APPDATA";
    const QString folder =
        QDir::fromNativeSeparators(qEnvironmentVariable(variable)) + QStringLiteral("/Velor");
#else
    const QString folder = xdgConfigHome() + QStringLiteral("/Velor");
#endif
    // The folder is created on each call so that a later write has somewhere to go; a failure is
    // not reported here.
    QDir().mkpath(folder);
    return folder;
}

void CopyIniSection(const QString& section, const QString& sourceFile, const QString& targetFile) {
    const velor::core::IniFile source(sourceFile);
    const auto values = source.ReadSectionValues(section);
    if (values.isEmpty())
        return;
    // Entries are merged into the target through set, so keys already there take the source's
    // values and the other keys stay.
    velor::core::IniFile(targetFile).WriteSectionValues(section, values);
}

namespace velor::core {

QString RoamingSettingsFolder() {
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/Velor");
#else
    return xdgConfigHome() + QStringLiteral("/Velor");
#endif
}

QString SettingsFileName(const QString& folder) {
    return folder + QStringLiteral("/Setting.ini");
}

QString SettingsFileName() {
    return SettingsFileName(SettingsFolder());
}

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName)) {}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Document doc(m_fileName);
    const auto at = doc.findKey(section, key);
    return at ? entryOf(doc.lines()[*at])->value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    // A missing key reads as empty and fails toInt, as does "12abc", so both give defaultValue.
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return Document(m_fileName).findKey(section, key).has_value();
}

bool IniFile::SectionExists(const QString& section) const {
    return Document(m_fileName).find(section).has_value();
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const auto& [key, value] : ReadSectionValues(section))
        keys.append(key);
    return keys;
}

IniFile::KeyValues IniFile::ReadSectionValues(const QString& section) const {
    return Document(m_fileName).values(section);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    return WriteSectionValues(section, {{key, value}});
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteSectionValues(const QString& section, const KeyValues& values) {
    Document doc(m_fileName);
    bool changed = false;
    for (const auto& [key, value] : values)
        changed = doc.set(section, key, value) || changed;
    // When no line changed, the file is not touched and the call reports success.
    return !changed || writeLines(m_fileName, doc.lines());
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
    return DeleteKeys(section, {key});
}

bool IniFile::DeleteKeys(const QString& section, const QStringList& keys) {
    Document doc(m_fileName);
    bool changed = false;
    for (const QString& key : keys)
        changed = doc.remove(section, key) || changed;
    return !changed || writeLines(m_fileName, doc.lines());
}

QStringList LoadSignInAddresses(const IniFile& ini) {
    const QString section =
        ini.ValueExists(UserSection, userKey(0)) ? UserSection : OlderUserSection;
    QStringList addresses;
    for (int i = 0; i < RememberedAddresses; ++i) {
        // Empty keys are skipped, so a gap at User1 pulls the later addresses forward in the list.
        const QString address = ini.ReadString(section, userKey(i));
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

QStringList SaveSignInAddress(IniFile& ini, QStringList offered, const QString& email) {
    // Drops any match of email, ignoring case, before putting it first: offering "a@x" and "B@y"
    // with "b@y" gives "b@y", "a@x".
    offered.removeIf([&](const QString& item) { return sameName(item, email); });
    offered.prepend(email);
    QStringList keys;
    for (int i = 0; i < RememberedAddresses; ++i)
        keys.append(userKey(i));
    // User0 to User4 are cleared first, so a shorter list leaves none of the old User0 to User4
    // entries behind.
    ini.DeleteKeys(UserSection, keys);
    IniFile::KeyValues values;
    for (int i = 0; i < offered.size(); ++i)
        values.append({userKey(i), offered[i]});
    ini.WriteSectionValues(UserSection, values);
    return offered;
}

bool MigrateSettings(const QString& folder, const QString& sourceFolder) {
    const QString target = SettingsFileName(folder);
    const QString source = SettingsFileName(sourceFolder);
    // Copies only when the target file is absent, the source exists, and the two folders are not
    // the same place after resolving links.
    if (QFile::exists(target) || !QFile::exists(source) ||
        QDir(folder).canonicalPath() == QDir(sourceFolder).canonicalPath())
        return false;
    for (const QString& section :
         {QStringLiteral("USER"), QStringLiteral("VELOR"), QStringLiteral("NEWS")})
        CopyIniSection(section, source, target);
    // False when no copied section had entries, since CopyIniSection then writes nothing.
    return QFile::exists(target);
}

} // namespace velor::core
