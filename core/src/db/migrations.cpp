/*
 * Applies schema migrations in registry order, each as one immediate transaction that runs its
 * split statements, checks foreign keys and records its tag in the history table before
 * committing. runMigrations holds the lane, creates the history table, reads the recorded tags,
 * warns about tags this build does not know, and picks the registry entries not yet recorded.
 * Before upgrading a database that already has history, it writes a best-effort copy with VACUUM
 * INTO and publishes it by rename. The helpers split migration text at breakpoint markers, trim
 * the pieces, drop comment-only ones and shorten statements for messages.
 */
#include "db/migrations.hpp"

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <system_error>

#include "common/logger.hpp"
#include "db/database.hpp"
#include "db/database_client.hpp"
#include "db/file_modes.hpp"

namespace caravell::db {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogScope = "db.migrations";

// Answers an empty view when the text holds only blanks, so callers can test empty().
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A piece whose every line is blank or starts with -- counts as comment-only; for example "--
// note\n\n-- more" answers true.
bool isCommentOnly(std::string_view piece) {
  std::size_t start = 0;
  while (start <= piece.size()) {
    const auto end = std::min(piece.find('\n', start), piece.size());
    const auto line = trim(piece.substr(start, end - start));
    if (!line.empty() && !line.starts_with("--")) return false;
    start = end + 1;
  }
  return true;
}

// The first `count` characters, never cutting a UTF-8 sequence.
std::string firstCharacters(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t chars = 0; bytes < text.size() && chars < count; ++chars) {
    // Each step takes one lead byte plus the continuation bytes (10xxxxxx) that follow it: for
    // count 2 on "é!" (3 bytes), the answer is all three bytes.
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return std::string(text.substr(0, bytes));
}

bool isAddColumn(const std::string& statement) {
  // Matches alter table followed anywhere later by the word add, in any case, so only such
  // statements get the duplicate-column allowance.
  static const std::regex pattern(R"(\balter\s+table\b[\s\S]*\badd\b)", std::regex::icase);
  return std::regex_search(statement, pattern);
}

// The engine's own message of a database failure.
std::string engineReason(const Failure& failure) {
  // The details' reason string is preferred over the wrapped message, so the duplicate-column test
  // sees the engine's own wording.
  if (auto reason = failure.details.find("reason");
      reason != failure.details.end() && reason->is_string()) {
    return reason->get<std::string>();
  }
  return failure.message;
}

std::int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Failure migrationFailure(std::string message) { return makeFailure(FailureKind::Database, std::move(message)); }

// Best effort: a failure here only warns. The copy is written under a temporary
// name and renamed over the previous one, so an old snapshot is never lost
// before a complete new one exists.
void writeSafetySnapshot(Database& database, const Logger& log) {
  const std::string warning = "Safety snapshot failed \xE2\x80\x94 continuing, transactional migrations still protect: ";
  auto rows = database.select("SELECT file FROM pragma_database_list WHERE name = 'main'");
  if (!rows) {
    log.warn(warning + rows.error().message);
    return;
  }
  // An in-memory or temporary database lists an empty file name, so the snapshot is skipped.
  const auto file = rows->empty() ? std::nullopt : rows->front().text("file");
  if (!file || file->empty()) {
    log.warn("Safety snapshot skipped: the database has no file on disk");
    return;
  }
  const fs::path target = *file + std::string(kSafetySnapshotSuffix);
  const fs::path pending = target.string() + ".tmp";
  std::error_code ec;
  fs::remove(pending, ec);  // left over by an interrupted run

  auto fail = [&](const std::string& reason) {
    fs::remove(pending, ec);
    log.warn(warning + reason);
  };
  // Created owner-only and empty before the engine writes into it.
  ensurePrivateFile(pending);
  // A failed checkpoint abandons the snapshot like any later step, removing the pending file.
  if (auto checkpoint = database.executeBatch("PRAGMA wal_checkpoint(FULL)"); !checkpoint) {
    return fail(checkpoint.error().message);
  }
  // The path is bound, never spliced into the statement: a quote in a user's folder name stays text.
  if (auto copied = database.execute("VACUUM INTO ?", {pending.string()}); !copied) {
    return fail(copied.error().message);
  }
  // The file is flushed before the rename and the folder after it, so the rename cannot expose
  // unwritten pages.
  if (!syncToDisk(pending)) return fail("could not flush " + pending.string());
  fs::rename(pending, target, ec);
  if (ec) return fail(ec.message());
  syncToDisk(target.parent_path());
  log.info("Safety snapshot written: " + target.string());
}

Result<void> applyMigration(Database& database, const Migration& migration, const Logger& log) {
  const std::string tag(migration.tag);
  // The engine ignores this pragma inside a transaction; table rebuilds need
  // references off while a parent is replaced.
  if (auto off = database.executeBatch("PRAGMA foreign_keys = OFF"); !off) return err(off.error());
  // Turns foreign keys back on at every return, including each failure path, after ROLLBACK or
  // COMMIT has already ended the transaction.
  struct ForeignKeysBackOn {
    Database& db;
    ~ForeignKeysBackOn() { (void)db.executeBatch("PRAGMA foreign_keys = ON"); }
  } backOn{database};

  // IMMEDIATE takes the write lock at once, so the migration cannot fail partway through for lack
  // of it.
  if (auto begun = database.execute("BEGIN IMMEDIATE"); !begun) return err(begun.error());
  auto rollback = [&](Failure failure) -> Result<void> {
    (void)database.execute("ROLLBACK");
    return err(std::move(failure));
  };

  const auto statements = splitMigrationStatements(migration.sql);
  const std::string count = std::to_string(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const std::string& statement = statements[i];
    auto done = database.execute(statement);
    if (done) continue;
    const std::string reason = engineReason(done.error());
    const std::string number = std::to_string(i + 1);
    const std::string quoted = "\"" + firstCharacters(statement, 120) + "\"";
    // An ADD COLUMN that is run again, whose column already exists, is logged and skipped, and the
    // transaction goes on.
    if (isAddColumn(statement) && reason.find("duplicate column name") != std::string::npos) {
      log.info(tag + " statement " + number + "/" + count + ": column already present, skipping (" + quoted + ")");
      continue;
    }
    return rollback(migrationFailure("Migration " + tag + " failed at statement " + number + "/" + count + " (" +
                                     quoted + "): " + reason));
  }

  // With foreign keys off, the statements were not checked, so the whole database is checked once
  // before commit; for example, 12 violations report the count 12 and the first five rows as JSON.
  auto violations = database.select("PRAGMA foreign_key_check");
  if (!violations) return rollback(violations.error());
  if (!violations->empty()) {
    nlohmann::json firstFive = nlohmann::json::array();
    for (std::size_t i = 0; i < violations->size() && i < 5; ++i) firstFive.push_back(rowToJson((*violations)[i]));
    return rollback(migrationFailure("Migration " + tag + " produced " + std::to_string(violations->size()) +
                                     " foreign key violation(s): " + firstFive.dump()));
  }

  // Recorded in the same transaction: a migration is in the history exactly when it was applied.
  const std::string record = "INSERT INTO " + std::string(kMigrationHistoryTable) + " (tag, created_at) VALUES (?, ?)";
  if (auto recorded = database.execute(record, {tag, nowMillis()}); !recorded) return rollback(recorded.error());
  // A failed COMMIT still issues ROLLBACK, so the connection leaves the transaction.
  if (auto committed = database.execute("COMMIT"); !committed) return rollback(committed.error());
  return {};
}

}  // namespace

// For example, "A;\n--> statement-breakpoint\n\nB" yields "A;" and "B"; the text after the last
// marker is kept as the final piece.
std::vector<std::string> splitMigrationStatements(std::string_view sql) {
  std::vector<std::string> statements;
  std::size_t start = 0;
  for (;;) {
    const auto marker = sql.find(kStatementBreakpoint, start);
    const auto piece = trim(sql.substr(start, marker == std::string_view::npos ? sql.npos : marker - start));
    if (!piece.empty() && !isCommentOnly(piece)) statements.emplace_back(piece);
    if (marker == std::string_view::npos) break;
    start = marker + kStatementBreakpoint.size();
  }
  return statements;
}

Result<void> runMigrations(Database& database, std::span<const Migration> registry) {
  const Logger log = createLogger(std::string(kLogScope));
  // Nothing else may issue statements while the schema changes.
  auto lane = database.holdLane();
  // A closed database is not an error: migrations are skipped and success is returned.
  if (!database.isOpen()) {
    log.info("No database connection \xE2\x80\x94 skipping migrations");
    return {};
  }

  const std::string history(kMigrationHistoryTable);
  if (auto created = database.execute("CREATE TABLE IF NOT EXISTS " + history +
                                      " (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, tag text NOT NULL UNIQUE, "
                                      "created_at integer NOT NULL)");
      !created) {
    return err(created.error());
  }
  auto recordedRows = database.select("SELECT tag FROM " + history + " ORDER BY id");
  if (!recordedRows) return err(recordedRows.error());

  // std::less<> lets contains look up a string_view tag without building a string.
  std::set<std::string, std::less<>> recorded;
  std::vector<std::string> unknown;
  for (const Row& row : *recordedRows) {
    // A NULL tag is recorded as an empty string.
    const std::string tag = row.text("tag").value_or("");
    recorded.insert(tag);
    const bool known = std::any_of(registry.begin(), registry.end(), [&](const Migration& m) { return m.tag == tag; });
    if (!known) unknown.push_back(tag);
  }
  // Unknown tags only warn; the run continues with the known pending ones.
  if (!unknown.empty()) {
    std::string joined;
    for (const auto& tag : unknown) joined += (joined.empty() ? "" : ", ") + tag;
    log.warn("Database has " + std::to_string(unknown.size()) +
             " migration(s) unknown to this build \xE2\x80\x94 it was likely opened by a newer release channel: " +
             joined);
  }

  std::vector<const Migration*> pending;
  for (const Migration& migration : registry) {
    // The pending list keeps registry order, not history order, and points into the registry span,
    // which outlives the loop.
    if (!recorded.contains(migration.tag)) pending.push_back(&migration);
  }
  const std::string upToDate = "All migrations up to date (" + std::to_string(registry.size()) + " total)";
  if (pending.empty()) {
    log.info(upToDate);
    return {};
  }

  // Only an upgrade of an existing database has something to protect.
  if (!recorded.empty()) writeSafetySnapshot(database, log);

  for (const Migration* migration : pending) {
    log.info("Applying migration: " + std::string(migration->tag));
    // The first failure returns at once; the migrations before it stay committed.
    if (auto applied = applyMigration(database, *migration, log); !applied) return applied;
    log.info("Applied migration: " + std::string(migration->tag));
  }
  log.info(upToDate);
  return {};
}

Result<void> runMigrations(DatabaseClient& client) { return runMigrations(client.database()); }

}  // namespace caravell::db
