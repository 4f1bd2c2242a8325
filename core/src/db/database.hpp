#pragma once
// The encrypted database: one SQLCipher connection behind one lane, so
// statements run strictly one at a time, with a cache of prepared statements.
// Messages of the failures are fixed texts callers and the login flow rely on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.hpp"
#include "db/value.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace caravell::db {

inline constexpr std::string_view kNotOpenMessage = "Database not open. Call db_open first.";
inline constexpr std::string_view kKeyMismatchMessage = "Invalid encryption key or corrupted database";
inline constexpr std::string_view kValidationMismatchMessage =
    "Backup database is corrupted or encrypted with a different key";
inline constexpr std::string_view kExecuteReturnedRowsReason =
    "Execute returned results - did you mean to call query?";

inline constexpr std::size_t kStatementCacheCapacity = 128;

class Database {
 public:
  // Relative paths given to `open` and `validate` are resolved against `appDataDir`
  // (the application's local data directory); absolute paths are used unchanged.
  explicit Database(std::filesystem::path appDataDir);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (or creates) the file under `key`: the passphrase's UTF-8 bytes, handed
  // to the engine with their length, so quotes and character 0 are plain bytes.
  // An empty key opens an unencrypted file (development only). Closes whatever
  // connection was open before, whatever the outcome.
  Result<void> open(const std::filesystem::path& path, std::string_view key);
  // Closing an already closed database succeeds.
  void close();
  bool isOpen() const;

  // One statement that returns no rows; answers the number of rows it changed.
  Result<std::int64_t> execute(std::string_view sql, const Params& params = {});
  // Statements separated by semicolons, no parameters; rows they return are dropped.
  Result<void> executeBatch(std::string_view sql);
  // One statement; its rows in the engine's order (also for RETURNING).
  Result<Rows> select(std::string_view sql, const Params& params = {});

  // Checks a database file (a backup copy, typically) on a second connection of
  // its own: opens it without creating it, sets the key, reads the schema. The
  // open connection is neither waited for nor touched.
  Result<void> validate(const std::filesystem::path& path, std::string_view key) const;

  // The lane every statement passes. A transaction holds it for its whole duration;
  // the holding thread's own statements pass, everyone else's wait.
  std::unique_lock<std::recursive_mutex> holdLane() { return std::unique_lock(lane_); }

  // The file of the open connection, as `open` resolved it.
  std::filesystem::path openPath() const;
  Result<std::filesystem::path> resolvePath(const std::filesystem::path& path) const;
  std::size_t cachedStatementCount() const;

 private:
  struct CachedStatement {
    std::string sql;
    sqlite3_stmt* stmt;
  };

  // The cached statement for `sql`, prepared on first use; nullptr with `reason` on failure.
  sqlite3_stmt* prepareCached(std::string_view sql, std::string& reason);
  void closeLocked();

  std::filesystem::path appDataDir_;
  mutable std::recursive_mutex lane_;
  sqlite3* connection_ = nullptr;
  std::filesystem::path openPath_;
  // Most recently used first.
  std::list<CachedStatement> cache_;
  std::unordered_map<std::string_view, std::list<CachedStatement>::iterator> cacheIndex_;
};

}  // namespace caravell::db
