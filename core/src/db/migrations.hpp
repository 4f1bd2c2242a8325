#pragma once
// Brings a user's database to the current schema right after it is opened.
// Each migration is atomic and recorded in the same transaction; an upgrade of
// an existing database first writes an encrypted safety copy beside it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace caravell::db {

class Database;
class DatabaseClient;

struct Migration {
  std::string_view tag;  // the file name without extension, e.g. "0000_initial-schema"
  std::string_view sql;  // statements separated by kStatementBreakpoint
};

// The migrations shipped in this build, in the order they are applied. Built
// from the files in core/migrations; a shipped migration is never edited, every
// change is a new entry at the end.
std::span<const Migration> migrationRegistry();

inline constexpr std::string_view kStatementBreakpoint = "--> statement-breakpoint";
inline constexpr std::string_view kMigrationHistoryTable = "__schema_migrations";
inline constexpr std::string_view kSafetySnapshotSuffix = ".pre-migration.bak";

// The statements of a migration text: split at the breakpoint marker, trimmed,
// without empty and comment-only pieces.
std::vector<std::string> splitMigrationStatements(std::string_view sql);

// Applies every registry entry the database has not recorded, in registry
// order. Stops at the first failure, which leaves the database at the last
// committed migration with foreign keys on. Holds the lane throughout.
Result<void> runMigrations(Database& database, std::span<const Migration> registry = migrationRegistry());
Result<void> runMigrations(DatabaseClient& client);

}  // namespace caravell::db
