#pragma once

namespace velor::service {

class Database;

// The schema version this build writes; older stores are migrated step by step at start.
inline constexpr int SchemaVersion = 2;

// Sets the connection's pragmas and brings the schema to SchemaVersion. Throws DatabaseError
// when the store is newer than this build or a step fails (the store is then left unchanged).
void OpenSchema(Database& db);

} // namespace velor::service
