/*
 * Turns a dropped or chosen path into the older program's folder, reads that folder's company
 * list, and writes a gzip copy of a company file. TafralFolderOf accepts a folder, a file inside
 * it, or a Windows shortcut; shortcut targets go through LocalPathOf. LocalPathOf maps a Windows
 * path to a local one by checking folders beside the shortcut first, then each Wine prefix's
 * drives. Every lookup goes through FindPathNoCase, because Windows names ignore case and local
 * file systems may not. ReadTafralCompanies opens data/data.edb read-only and records each
 * company's Frm<ID>.edb file, which WriteGzipCopy can then compress.
 */
#include "ui/accounts/VAktarSource.h"

#include "core/CommonUtils.h"
#include "core/SqliteReadOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <sqlite3.h>
#include <zlib.h>

#ifndef Q_OS_WIN
#include <liblnk.h>
#endif

#include <memory>

namespace velor::accounts {

namespace {

// The places a Windows program's drives live on this machine under Wine: $WINEPREFIX, the
// default prefix and the prefixes winetricks keeps.
QStringList winePrefixes() {
    // Order matters, because LocalPathOf takes the first prefix that resolves: $WINEPREFIX, then
    // ~/.wine, then the kept prefixes sorted by name.
    QStringList prefixes;
    const QString chosen = qEnvironmentVariable("WINEPREFIX");
    if (!chosen.isEmpty())
        prefixes << chosen;
    prefixes << QDir::home().filePath(QStringLiteral(".wine"));
    const QDir kept(QDir::home().filePath(QStringLiteral(".local/share/wineprefixes")));
    for (const QString& name : kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        prefixes << kept.filePath(name);
    return prefixes;
}

// The dosdevices link is preferred. Only drive C falls back to drive_c, so letter 'D' with no
// dosdevices/d: gives an empty result and that prefix is skipped.
QString wineDrive(const QString& prefix, QChar letter) {
    const QString device =
        QDir(prefix).filePath(QStringLiteral("dosdevices/") + letter.toLower() + u':');
    if (QFileInfo(device).isDir())
        return device;
    const QString driveC = QDir(prefix).filePath(QStringLiteral("drive_c"));
    if (letter.toLower() == u'c' && QFileInfo(driveC).isDir())
        return driveC;
    return {};
}

// A negative column is one the table lacks and gives empty text. Surrounding whitespace is trimmed
// from the stored value.
QString columnText(sqlite3_stmt* st, int column) {
    if (column < 0)
        return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, column)).trimmed();
}

} // namespace

namespace {

// Every entry of `dir` that a Windows name matches; the exact spelling first.
QStringList matchingEntries(const QDir& dir, const QString& name) {
    // The exact spelling is checked with exists() so it is tried first. entry != name keeps it
    // from being added twice.
    QStringList found;
    if (QFileInfo::exists(dir.filePath(name)))
        found << name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

// A copy made on this system may hold names that Windows would take for one ("Data" and
// "data"): each of them is tried.
QString findParts(const QString& path, const QStringList& parts, qsizetype next) {
    // This is a depth-first search that returns the first complete match. For parts ["data",
    // "data.edb"] with both "Data" and "data" present, the second folder is still tried when the
    // first lacks data.edb.
    if (next == parts.size())
        return path;
    const QString& name = parts[next];
    const QDir dir(path);
    // "." and ".." are never listed as entries, so they are folded into the path instead of
    // matched.
    if (name == u"." || name == u"..")
        return findParts(QDir::cleanPath(dir.filePath(name)), parts, next + 1);
    for (const QString& entry : matchingEntries(dir, name)) {
        const QString found = findParts(dir.filePath(entry), parts, next + 1);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

QString FindPathNoCase(const QString& base, const QString& relative) {
    if (!QFileInfo(base).isDir())
        return {};
    // Doubled slashes give no empty parts. An empty relative path returns the base folder itself.
    return findParts(base, relative.split(u'/', Qt::SkipEmptyParts), 0);
}

QString ShellLinkTarget(const QString& linkFile) {
#ifdef Q_OS_WIN
    return ShortcutTarget(linkFile);
#else
    // liblnk calls return 1 on success. The reported size counts the terminating NUL, so a size of
    // 1 or less means there is no text.
    liblnk_error_t* error = nullptr;
    liblnk_file_t* file = nullptr;
    const auto readString = [&file, &error](auto sizeOf, auto read) {
        size_t size = 0;
        if (sizeOf(file, &size, &error) != 1 || size <= 1)
            return QString();
        QByteArray text(qsizetype(size), '\0');
        if (read(file, reinterpret_cast<uint8_t*>(text.data()), size, &error) != 1)
            return QString();
        return QString::fromUtf8(text.constData());
    };
    QString target;
    if (liblnk_file_initialize(&file, &error) == 1) {
        if (liblnk_file_open(file, QFile::encodeName(linkFile).constData(), LIBLNK_OPEN_READ,
                             &error) == 1) {
            target =
                readString(liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path);
            // A link made on another machine may carry only the way from itself to the target.
            if (target.isEmpty())
                target = readString(liblnk_file_get_utf8_relative_path_size,
                                    liblnk_file_get_utf8_relative_path);
            liblnk_file_close(file, &error);
        }
        // The error is passed as null here so that an earlier open failure stays in `error` until
        // it is freed below.
        liblnk_file_free(&file, nullptr);
    }
    if (error)
        liblnk_error_free(&error);
    return target;
#endif
}

QString LocalPathOf(const QString& windowsPath, const QString& besideFolder) {
    if (windowsPath.isEmpty())
        return {};
    // A path that already exists locally and is absolute is returned unchanged.
    if (QFileInfo::exists(windowsPath) && !QFileInfo(windowsPath).isRelative())
        return windowsPath;
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):/*(.*)$"));
    const QRegularExpressionMatch match = drivePath.match(path);
    if (!match.hasMatch())
        return path.startsWith(u'/') ? QString() : FindPathNoCase(besideFolder, path);

    const QStringList parts = match.captured(2).split(u'/', Qt::SkipEmptyParts);
    // A copied folder beside the shortcut: the whole path first, then ever shorter tails of it.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString found = FindPathNoCase(besideFolder, parts.mid(first).join(u'/'));
        if (!found.isEmpty())
            return found;
    }
    const QChar letter = match.captured(1).at(0);
    for (const QString& prefix : winePrefixes()) {
        const QString drive = wineDrive(prefix, letter);
        // Under a Wine drive, only the whole path is tried, never its tails.
        const QString found = drive.isEmpty() ? QString() : FindPathNoCase(drive, parts.join(u'/'));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString TafralFolderOf(const QString& path) {
    const QFileInfo info(path);
    // A directory is taken as is. A shortcut yields its target folder, or the folder holding its
    // target file. Any other existing file yields its own folder. Anything else gives an empty
    // result.
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.suffix().compare(QStringLiteral("lnk"), Qt::CaseInsensitive) == 0) {
        const QString target = LocalPathOf(ShellLinkTarget(path), info.absolutePath());
        if (target.isEmpty())
            return {};
        const QFileInfo resolved(target);
        return resolved.isDir() ? resolved.absoluteFilePath() : resolved.absolutePath();
    }
    return info.isFile() ? info.absolutePath() : QString();
}

std::optional<std::vector<TafralCompany>> ReadTafralCompanies(const QString& folder) {
    const QString databaseFile = FindPathNoCase(folder, QStringLiteral("data/data.edb"));
    if (databaseFile.isEmpty() || !QFileInfo(databaseFile).isFile())
        return std::nullopt;
    // Immutable: the older program may be running, and its files are never to be touched.
    const velor::core::SqliteReadOnly db(databaseFile, 100'000);
    // Columns are located by name afterwards, so their order does not matter and only ID must
    // exist.
    const velor::core::SqliteStatement guard = db.prepare("Select * from Firma Order By ID");
    if (!guard)
        return std::nullopt;
    sqlite3_stmt* st = guard.get();
    int idColumn = -1;
    int donemColumn = -1;
    int pbirimColumn = -1;
    int unvanColumn = -1;
    for (int column = 0; column < sqlite3_column_count(st); ++column) {
        const QByteArray name = QByteArray(sqlite3_column_name(st, column)).toUpper();
        // Names are compared in upper case. When a name repeats, the first column carrying it is
        // kept.
        int* slot = name == "ID"       ? &idColumn
                    : name == "DONEM"  ? &donemColumn
                    : name == "PBIRIM" ? &pbirimColumn
                    : name == "UNVAN"  ? &unvanColumn
                                       : nullptr;
        if (slot && *slot < 0)
            *slot = column;
    }
    if (idColumn < 0)
        return std::nullopt;

    std::vector<TafralCompany> companies;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        TafralCompany c;
        c.id = sqlite3_column_int64(st, idColumn);
        c.donem = columnText(st, donemColumn);
        c.pbirim = columnText(st, pbirimColumn);
        c.unvan = columnText(st, unvanColumn);
        // For ID 7 this looks for Data/Frm7.edb. A company whose file is missing is still listed,
        // with an empty file.
        const QString file = FindPathNoCase(
            folder, QStringLiteral("Data/Frm") + QString::number(c.id) + QStringLiteral(".edb"));
        if (QFileInfo(file).isFile())
            c.file = file;
        companies.push_back(std::move(c));
    }
    // A step error discards every row read so far instead of returning a partial list.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return companies;
}

bool WriteGzipCopy(const QString& source, const QString& target, const QString& innerName) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile replaces the target only on commit, so every early return leaves any existing
    // target unchanged.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;

    z_stream zs{};
    // A window bits value of 16 + MAX_WBITS makes zlib write a gzip header and trailer instead of
    // a zlib wrapper.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // From here on, deflateEnd runs on every return path.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, deflateEnd);
    // zlib keeps a pointer to this buffer until the header is written, so it must outlive the
    // deflate calls. toLatin1 turns characters outside Latin-1 into '?'.
    QByteArray name = innerName.toLatin1(); // the header's name is ISO 8859-1
    name.append('\0');
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.time = uLong(ToUnixSeconds(QFileInfo(source).lastModified()));
    // In the gzip header, OS code 0 stands for a FAT file system.
    header.os = 0;
    if (deflateSetHeader(&zs, &header) != Z_OK)
        return false;

    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    QByteArray packed(64 * 1024, Qt::Uninitialized);
    int rc = Z_OK;
    do {
        const qint64 read = in.read(chunk.data(), chunk.size());
        if (read < 0)
            return false;
        // Z_FINISH is passed with the last chunk. An empty source gets it on the first pass, with
        // a read of 0.
        const int flush = in.atEnd() || read == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_in = uInt(read);
        // Output is drained for as long as deflate fills the whole buffer. The outer loop ends
        // only at Z_STREAM_END, which deflate returns only after Z_FINISH.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(packed.data());
            zs.avail_out = uInt(packed.size());
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR)
                return false;
            const qint64 produced = packed.size() - qint64(zs.avail_out);
            if (out.write(packed.constData(), produced) != produced)
                return false;
        } while (zs.avail_out == 0);
    } while (rc != Z_STREAM_END);
    return out.commit();
}

} // namespace velor::accounts
