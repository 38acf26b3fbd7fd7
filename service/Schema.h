#pragma once

namespace velor::service {

class Database;

// The schema version this build writes; older stores are migrated step by step at start.
inline constexpr int SchemaVersion = 4;

// Sets the connection's pragmas and brings the schema to `version` (SchemaVersion but in tests
// of the migration). Throws DatabaseError when the store is newer than this build or a step
// fails (the store is then left unchanged).
void OpenSchema(Database& db, int version = SchemaVersion);
// The per-connection settings, for further connections to a store OpenSchema has opened.
void PrepareConnection(Database& db);

} // namespace velor::service
