/*
 * Keeps the backup catalogue in the user_backups table and reads the state of the user's data that
 * a backup records. Each catalogue read maps a row through one shared column list into a Backup,
 * and insert writes the same columns back. currentFingerprint gathers row counts, the latest
 * activity time and the change counter, and moveChangeCountPast raises that counter after a
 * restore. snapshotInto writes a single-file copy of the open database by running a full
 * checkpoint and then VACUUM INTO.
 */
#include "features/backups/data/backup_repository.hpp"

#include "db/file_modes.hpp"

namespace caravell::backups {
namespace {

// Shared by list and byId, so fromRow always finds the names it reads; a new column must be added
// here, read in fromRow and written in insert.
constexpr std::string_view kColumns =
    "id, backup_type, created_at, framework_version, schema_version, requires_user_password, path, "
    "encrypted_file_name, encrypted_sha256, encrypted_size_bytes, status, snapshot_profile_count, "
    "snapshot_session_count, snapshot_acc_element_count, snapshot_last_activity_at, snapshot_change_count";

// An absent fingerprint part is stored as SQL NULL rather than 0, so "could not be read" survives
// the round trip through the table.
db::Value optionalValue(const std::optional<std::int64_t>& value) {
  return value ? db::Value(*value) : db::Value(nullptr);
}

// Missing text becomes "", missing numbers 0 and a missing status "available"; the snapshot fields
// keep their optional, so a NULL column reads back as none. Any nonzero requires_user_password
// reads as true.
Backup fromRow(const db::Row& row) {
  Backup b;
  b.id = row.integer("id");
  b.backupType = row.text("backup_type").value_or("");
  b.createdAt = row.integer("created_at").value_or(0);
  b.frameworkVersion = row.text("framework_version").value_or("");
  b.schemaVersion = row.integer("schema_version").value_or(0);
  b.requiresUserPassword = row.integer("requires_user_password").value_or(0) != 0;
  b.path = row.text("path").value_or("");
  b.encryptedFileName = row.text("encrypted_file_name").value_or("");
  b.encryptedSha256 = row.text("encrypted_sha256").value_or("");
  b.encryptedSizeBytes = row.integer("encrypted_size_bytes").value_or(0);
  b.status = row.text("status").value_or("available");
  b.snapshot.profileCount = row.integer("snapshot_profile_count");
  b.snapshot.sessionCount = row.integer("snapshot_session_count");
  b.snapshot.accElementCount = row.integer("snapshot_acc_element_count");
  b.snapshot.lastActivityAt = row.integer("snapshot_last_activity_at");
  b.snapshot.changeCount = row.integer("snapshot_change_count");
  return b;
}

}  // namespace

// The fifteen values are bound in the order of the statement's column list, with optional snapshot
// parts passed through optionalValue.
Result<std::int64_t> BackupRepository::insert(const Backup& b) {
  auto inserted = database_.execute(
      "INSERT INTO user_backups (backup_type, created_at, framework_version, schema_version, "
      "requires_user_password, path, encrypted_file_name, encrypted_sha256, encrypted_size_bytes, status, "
      "snapshot_profile_count, snapshot_session_count, snapshot_acc_element_count, snapshot_last_activity_at, "
      "snapshot_change_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {b.backupType, b.createdAt, b.frameworkVersion, b.schemaVersion, b.requiresUserPassword, b.path,
       b.encryptedFileName, b.encryptedSha256, b.encryptedSizeBytes, b.status, optionalValue(b.snapshot.profileCount),
       optionalValue(b.snapshot.sessionCount), optionalValue(b.snapshot.accElementCount),
       optionalValue(b.snapshot.lastActivityAt), optionalValue(b.snapshot.changeCount)});
  if (!inserted) return err(inserted.error());
  // last_insert_rowid gives the rowid of the latest successful insert on this connection, so it is
  // read straight after the insert above.
  auto id = database_.select("SELECT last_insert_rowid() AS id");
  // A failed select passes its own error on; a select that returns no row becomes a Database
  // failure.
  if (!id || id->empty()) return err(id ? makeFailure(FailureKind::Database, "No backup id") : id.error());
  return id->front().integer("id").value_or(0);
}

Result<std::vector<Backup>> BackupRepository::list() {
  // Rows with the same created_at come out with the higher id first, so the order stays fixed
  // between calls.
  auto rows = database_.select("SELECT " + std::string(kColumns) + " FROM user_backups ORDER BY created_at DESC, id DESC");
  if (!rows) return err(rows.error());
  std::vector<Backup> backups;
  for (const auto& row : *rows) backups.push_back(fromRow(row));
  return backups;
}

Result<Backup> BackupRepository::byId(std::int64_t id) {
  auto rows = database_.select("SELECT " + std::string(kColumns) + " FROM user_backups WHERE id = ?", {id});
  if (!rows) return err(rows.error());
  // An empty result is a NotFound failure naming the id, which callers can tell apart from a
  // Database failure.
  if (rows->empty()) return err(makeFailure(FailureKind::NotFound, "Backup with id " + std::to_string(id) + " not found"));
  return fromRow(rows->front());
}

Result<> BackupRepository::remove(std::int64_t id) {
  auto removed = database_.execute("DELETE FROM user_backups WHERE id = ?", {id});
  if (!removed) return err(removed.error());
  return {};
}

SnapshotFingerprint BackupRepository::currentFingerprint(std::string_view userId) {
  // A failed or empty count gives 0 instead of an error, so a fingerprint is always produced, even
  // from a partly unreadable database.
  auto count = [&](const std::string& sql, const db::Params& params) -> std::int64_t {
    auto rows = database_.select(sql, params);
    return rows && !rows->empty() ? rows->front().integer("n").value_or(0) : 0;
  };
  SnapshotFingerprint f;
  // Only profiles are limited to this user; sessions and account elements count every row.
  f.profileCount = count("SELECT count(*) AS n FROM profiles WHERE user_id = ?", {std::string(userId)});
  f.sessionCount = count("SELECT count(*) AS n FROM sessions", {});
  f.accElementCount = count("SELECT count(*) AS n FROM account_elements", {});
  // For each row updated_at is used when set, else created_at; SQL max skips NULLs, so an empty
  // table does not hide the others, and if all five are empty the outer max is NULL.
  auto latest = database_.select(
      "SELECT max(t) AS t FROM ("
      " SELECT max(coalesce(updated_at, created_at)) AS t FROM profiles"
      " UNION ALL SELECT max(coalesce(updated_at, created_at)) FROM sessions"
      " UNION ALL SELECT max(coalesce(updated_at, created_at)) FROM account_elements"
      " UNION ALL SELECT max(coalesce(updated_at, created_at)) FROM calendar_appointments"
      " UNION ALL SELECT max(coalesce(updated_at, created_at)) FROM user_notes)");
  // A failed query leaves lastActivityAt as none.
  if (latest && !latest->empty()) f.lastActivityAt = latest->front().integer("t");
  f.changeCount = changeCount();
  return f;
}

std::optional<std::int64_t> BackupRepository::changeCount() {
  // The counter is the single row with id 1; a missing row or failed read gives none, not 0.
  auto counter = database_.select("SELECT value FROM data_change_counter WHERE id = 1");
  if (!counter || counter->empty()) return std::nullopt;
  return counter->front().integer("value");
}

Result<> BackupRepository::moveChangeCountPast(std::int64_t floor) {
  // With no row the value becomes floor + 1; with a row it becomes max(stored, floor) + 1, because
  // excluded.value - 1 is floor. Example: floor 40, stored 12 gives 41; stored 50 gives 51, always
  // above both.
  auto moved = database_.execute("INSERT INTO data_change_counter (id, value) VALUES (1, ? + 1) "
                                 "ON CONFLICT (id) DO UPDATE SET value = max(value, excluded.value - 1) + 1",
                                 {floor});
  if (!moved) return err(moved.error());
  return {};
}

Result<> BackupRepository::snapshotInto(const std::filesystem::path& destination) {
  std::error_code ec;
  std::filesystem::remove(destination, ec);  // the engine writes only into a missing or empty file
  db::ensurePrivateFile(destination);         // empty and owner-only before any page lands in it
  // The full checkpoint writes the write-ahead log's pages into the main file before the copy is
  // taken; a checkpoint failure is reported with the same message as a failed copy.
  if (auto checkpoint = database_.executeBatch("PRAGMA wal_checkpoint(FULL)"); !checkpoint) {
    return err(makeFailure(FailureKind::Backup, "VACUUM INTO failed: " + checkpoint.error().message));
  }
  // The destination is a bound parameter; on failure the partly written copy is removed so no half
  // snapshot stays on disk.
  if (auto copied = database_.execute("VACUUM INTO ?", {destination.string()}); !copied) {
    std::filesystem::remove(destination, ec);
    return err(makeFailure(FailureKind::Backup, "VACUUM INTO failed: " + copied.error().message));
  }
  // Owner-only mode is set again after the engine has written, its error ignored; the sync makes
  // the snapshot durable before success is returned.
  std::filesystem::permissions(destination, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  if (!db::syncToDisk(destination)) return err(makeFailure(FailureKind::Backup, "Cannot flush the snapshot"));
  return {};
}

}  // namespace caravell::backups
