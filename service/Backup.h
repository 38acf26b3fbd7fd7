#pragma once

#include <QString>

namespace velor::service {

// Copies the store at `dbPath` into one self-contained file through SQLite's online backup,
// while the service may be writing to it: the copy is one committed state of the store.
// `target` is a file (replaced only once the copy is complete and checked) or an existing
// folder, which gets a file named after the time. The copy is readable by its owner only.
// Returns the path written; throws DatabaseError (nothing is left behind) on failure.
QString BackupDatabase(const QString& dbPath, const QString& target);

} // namespace velor::service
