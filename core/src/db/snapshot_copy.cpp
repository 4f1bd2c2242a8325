/*
 * Copies an encrypted database file through a separate engine connection running VACUUM INTO, with
 * the target bound as a parameter. A progress handler polls the caller's interrupted callback
 * through a Watch, and a scope guard closes the connection on every return. The destination is
 * emptied and made owner-only before the copy, removed on failure, and flushed to disk on success.
 */
#include "db/snapshot_copy.hpp"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "db/file_modes.hpp"

namespace caravell::db {
namespace {

// Once ask has answered true, fired stays set, so every later progress callback keeps interrupting
// without asking again.
struct Watch {
  const std::function<bool()>* ask;
  bool fired = false;
};

int checkInterrupt(void* data) {
  auto* watch = static_cast<Watch*>(data);
  if (!watch->fired && (*watch->ask)()) watch->fired = true;
  // A nonzero answer makes the engine abort the running statement, so sqlite3_step returns an
  // error.
  return watch->fired ? 1 : 0;
}

Failure snapshotFailure(std::string message, std::optional<std::string> code = {}) {
  return makeFailure(FailureKind::Database, std::move(message), std::move(code));
}

std::string errorOf(sqlite3* connection) {
  const char* message = connection ? sqlite3_errmsg(connection) : nullptr;
  return message ? message : "unknown error";
}

}  // namespace

Result<void> snapshotCopy(const std::filesystem::path& live, std::string_view key,
                          const std::filesystem::path& destination, const std::function<bool()>& interrupted) {
  sqlite3* connection = nullptr;
  // Without creating: a missing file fails instead of copying an empty database. Only read.
  if (sqlite3_open_v2(live.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // Even a failed open may hand back a handle, which is why it is closed below.
    std::string reason = errorOf(connection);
    sqlite3_close(connection);
    return err(snapshotFailure("Cannot open the database to copy: " + reason));
  }
  struct Close {
    sqlite3* connection;
    ~Close() { sqlite3_close(connection); }
  } close{connection};
  // An empty key leaves the connection unkeyed.
  if (!key.empty() && sqlite3_key_v2(connection, "main", key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
    return err(snapshotFailure("Cannot set the key to copy the database: " + errorOf(connection)));
  }
  sqlite3_busy_timeout(connection, 5000);

  std::error_code ec;
  std::filesystem::remove(destination, ec);  // the engine writes only into a missing or empty file
  ensurePrivateFile(destination);             // empty and owner-only before any page lands in it

  Watch watch{&interrupted};
  constexpr int kStepsBetweenChecks = 500;
  // The handler is called about every 500 virtual machine steps, so a long copy can be cut off
  // between them.
  sqlite3_progress_handler(connection, kStepsBetweenChecks, &checkInterrupt, &watch);
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(connection, "VACUUM INTO ?", -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    const std::string target = destination.string();
    rc = sqlite3_bind_text(statement, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  }
  const std::string reason = errorOf(connection);
  sqlite3_finalize(statement);
  sqlite3_progress_handler(connection, 0, nullptr, nullptr);
  // An interruption is told apart by the latched flag rather than by the result code.
  if (rc != SQLITE_DONE) {
    std::filesystem::remove(destination, ec);
    if (watch.fired) return err(snapshotFailure("The copy was interrupted", std::string(kSnapshotInterruptedCode)));
    return err(snapshotFailure("VACUUM INTO failed: " + reason));
  }
  std::filesystem::permissions(destination, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               ec);
  if (!syncToDisk(destination)) return err(snapshotFailure("Cannot flush the copy"));
  return {};
}

}  // namespace caravell::db
