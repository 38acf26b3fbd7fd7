#pragma once

#include <QString>

#include <optional>
#include <vector>

// The older desktop program ("Tafral 5.4") as the data-transfer wizard reads it: its folder,
// its company list and the company files that are uploaded.

namespace velor::accounts {

// One row of the older program's company list.
struct TafralCompany {
    qint64 id = 0;
    QString donem;
    QString pbirim;
    QString unvan;
    QString file; // the company's database file; empty when it does not exist
};

// The folder of the older program that `path` names: the folder itself, the folder of its
// executable, or that of a shortcut's target. Empty when nothing usable is found.
QString TafralFolderOf(const QString& path);

// The target a Windows shortcut (".lnk") names, as written in it (a Windows path on other
// systems); empty when the file cannot be read as one.
QString ShellLinkTarget(const QString& linkFile);

// A Windows path of the older program's disk on this machine: where it exists as written
// (on Windows), else beside the shortcut that named it (a copied folder: the path without its
// drive, then ever shorter tails of it), else on that drive of the user's Wine prefixes. A
// relative path is taken from `besideFolder`. Empty when none holds it.
QString LocalPathOf(const QString& windowsPath, const QString& besideFolder);

// `relative` ("/"-separated) under `base`, each name matched without regard to case as
// Windows does; empty when some part does not exist.
QString FindPathNoCase(const QString& base, const QString& relative);

// The company list of the older program in `folder`, in number order, read-only. Nothing when
// its database cannot be opened or read.
std::optional<std::vector<TafralCompany>> ReadTafralCompanies(const QString& folder);

// Writes `source` gzip-compressed to `target` (replacing it) with `innerName` and the source's
// modification time in the gzip header. False when either file fails.
bool WriteGzipCopy(const QString& source, const QString& target, const QString& innerName);

} // namespace velor::accounts
