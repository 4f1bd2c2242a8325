#include "db/database.hpp"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <vector>

#include "db/file_modes.hpp"
#include "db/search_function.hpp"
#include "platform/private_file.hpp"

namespace caravell::db {
namespace {

Failure dbFailure(std::string message, std::string_view reason = {}) {
  Failure failure = makeFailure(FailureKind::Database, std::move(message));
  if (!reason.empty()) failure.details["reason"] = std::string(reason);
  return failure;
}

Failure withReason(std::string_view prefix, std::string_view reason) {
  return dbFailure(std::string(prefix) + std::string(reason), reason);
}

std::string errorText(sqlite3* connection) {
  const char* text = connection ? sqlite3_errmsg(connection) : nullptr;
  return text ? text : "out of memory";
}

// Binds by position. The statement's parameter count must match exactly: a
// missing value would otherwise silently bind NULL.
bool bindAll(sqlite3* connection, sqlite3_stmt* stmt, const Params& params, std::string& reason) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<std::size_t>(expected) != params.size()) {
    reason = "wrong number of parameters: the statement takes " + std::to_string(expected) + ", got " +
             std::to_string(params.size());
    return false;
  }
  for (int i = 0; i < expected; ++i) {
    const int index = i + 1;
    const Value& value = params[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    if (value.isNull()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (auto n = value.asInteger()) {
      rc = sqlite3_bind_int64(stmt, index, *n);
    } else if (value.isReal()) {
      rc = sqlite3_bind_double(stmt, index, *value.asReal());
    } else if (const auto* text = std::get_if<std::string>(&value.storage())) {
      rc = sqlite3_bind_text64(stmt, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const Blob* blob = value.asBlob()) {
      rc = sqlite3_bind_blob64(stmt, index, blob->bytes.data(), blob->bytes.size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      reason = errorText(connection);
      return false;
    }
  }
  return true;
}

Value readColumn(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      return Value(Blob{std::vector<std::uint8_t>(data, data + size)});
    }
    default:
      return Value();
  }
}

// Resets a cached statement when its use ends, so it can be taken again and
// holds no read lock meanwhile.
struct StatementUse {
  sqlite3_stmt* stmt;
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// Runs every statement of `sql` in order; answers the engine's message of the first failure.
std::optional<std::string> runBatch(sqlite3* connection, std::string_view sql) {
  const char* cursor = sql.data();
  const char* end = sql.data() + sql.size();
  while (cursor < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection, cursor, static_cast<int>(end - cursor), &stmt, &tail) != SQLITE_OK) {
      std::string reason = errorText(connection);
      sqlite3_finalize(stmt);
      return reason;
    }
    cursor = tail ? tail : end;
    if (stmt == nullptr) continue;  // whitespace or a comment
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      std::string reason = errorText(connection);
      sqlite3_finalize(stmt);
      return reason;
    }
    sqlite3_finalize(stmt);
  }
  return std::nullopt;
}

}  // namespace

Database::Database(std::filesystem::path appDataDir) : appDataDir_(std::move(appDataDir)) {}

Database::~Database() {
  std::lock_guard lock(lane_);
  closeLocked();
}

Result<std::filesystem::path> Database::resolvePath(const std::filesystem::path& path) const {
  if (path.is_absolute()) return path;
  if (appDataDir_.empty()) {
    return err(dbFailure("Failed to resolve app local data dir: no local data directory is configured"));
  }
  return appDataDir_ / path;
}

Result<void> Database::open(const std::filesystem::path& path, std::string_view key) {
  std::lock_guard lock(lane_);
  closeLocked();

  auto resolved = resolvePath(path);
  if (!resolved) return err(resolved.error());
  const std::filesystem::path file = *resolved;

  if (auto made = createPrivateDirectories(file.parent_path()); !made) {
    return err(withReason("Failed to create database directory: ", made.error()));
  }
  // Create a missing file owner-only before the engine sees it; the engine gives
  // the -wal and -shm files the mode of the main file.
  ensurePrivateFile(file);

  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
    std::string reason = errorText(connection);
    sqlite3_close(connection);
    return err(withReason("Failed to open database: ", reason));
  }
  auto fail = [&](Failure failure) -> Result<void> {
    sqlite3_close(connection);
    return err(std::move(failure));
  };

  if (!key.empty()) {
    if (sqlite3_key_v2(connection, "main", key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
      return fail(withReason("Failed to set encryption key: ", errorText(connection)));
    }
  }
  // With a wrong key or a damaged file the schema page cannot be read.
  if (runBatch(connection, "SELECT count(*) FROM sqlite_master")) {
    return fail(dbFailure(std::string(kKeyMismatchMessage)));
  }
  if (auto reason = runBatch(connection, "PRAGMA journal_mode = WAL")) {
    return fail(withReason("Failed to set WAL mode: ", *reason));
  }
  if (auto reason = runBatch(connection, "PRAGMA foreign_keys = ON")) {
    return fail(withReason("Failed to enable foreign keys: ", *reason));
  }
  // Every page read from the file is decrypted again unless it is still cached; the
  // default 2 MB is smaller than a practice's lists and indexes after a few years.
  if (auto reason = runBatch(connection, "PRAGMA cache_size = -32768")) {
    return fail(withReason("Failed to size the page cache: ", *reason));
  }
  if (registerSearchFunction(connection) != SQLITE_OK) {
    return fail(withReason("Failed to register the search function: ", errorText(connection)));
  }

  connection_ = connection;
  openPath_ = file;
  return {};
}

void Database::close() {
  std::lock_guard lock(lane_);
  closeLocked();
}

void Database::closeLocked() {
  for (auto& entry : cache_) sqlite3_finalize(entry.stmt);
  cacheIndex_.clear();
  cache_.clear();
  if (connection_) sqlite3_close(connection_);
  connection_ = nullptr;
  openPath_.clear();
}

bool Database::isOpen() const {
  std::lock_guard lock(lane_);
  return connection_ != nullptr;
}

std::filesystem::path Database::openPath() const {
  std::lock_guard lock(lane_);
  return openPath_;
}

std::size_t Database::cachedStatementCount() const {
  std::lock_guard lock(lane_);
  return cache_.size();
}

sqlite3_stmt* Database::prepareCached(std::string_view sql, std::string& reason) {
  if (auto found = cacheIndex_.find(sql); found != cacheIndex_.end()) {
    cache_.splice(cache_.begin(), cache_, found->second);
    return found->second->stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(connection_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         &tail) != SQLITE_OK) {
    reason = errorText(connection_);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  if (stmt == nullptr) {
    reason = "no statement in the SQL text";
    return nullptr;
  }
  // One statement only: the engine would compile the first and silently drop the rest.
  if (tail != nullptr && tail < sql.data() + sql.size()) {
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(connection_, tail, static_cast<int>(sql.data() + sql.size() - tail), &next,
                                      nullptr);
    const bool more = rc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (more) {
      sqlite3_finalize(stmt);
      reason = "the SQL text holds more than one statement";
      return nullptr;
    }
  }
  cache_.push_front(CachedStatement{std::string(sql), stmt});
  cacheIndex_.emplace(cache_.front().sql, cache_.begin());
  if (cache_.size() > kStatementCacheCapacity) {
    auto& oldest = cache_.back();
    cacheIndex_.erase(oldest.sql);
    sqlite3_finalize(oldest.stmt);
    cache_.pop_back();
  }
  return stmt;
}

Result<std::int64_t> Database::execute(std::string_view sql, const Params& params) {
  std::lock_guard lock(lane_);
  if (!connection_) return err(dbFailure(std::string(kNotOpenMessage)));
  constexpr std::string_view prefix = "SQL execute error: ";

  std::string reason;
  sqlite3_stmt* stmt = prepareCached(sql, reason);
  if (!stmt) return err(withReason(prefix, reason));
  StatementUse use{stmt};
  // Refused before it runs: a statement with result columns (a query, a pragma
  // with an answer, RETURNING) would otherwise have written already when the
  // failure is reported.
  if (sqlite3_column_count(stmt) > 0) return err(withReason(prefix, kExecuteReturnedRowsReason));
  if (!bindAll(connection_, stmt, params, reason)) return err(withReason(prefix, reason));

  const auto totalBefore = sqlite3_total_changes64(connection_);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return err(withReason(prefix, kExecuteReturnedRowsReason));
  if (rc != SQLITE_DONE) return err(withReason(prefix, errorText(connection_)));
  // The engine keeps the count of the last data change; a statement that changed
  // nothing (DDL, BEGIN, an UPDATE that matched no row) answers 0, not that count.
  if (sqlite3_total_changes64(connection_) == totalBefore) return 0;
  return static_cast<std::int64_t>(sqlite3_changes64(connection_));
}

Result<void> Database::executeBatch(std::string_view sql) {
  std::lock_guard lock(lane_);
  if (!connection_) return err(dbFailure(std::string(kNotOpenMessage)));
  if (auto reason = runBatch(connection_, sql)) return err(withReason("SQL execute_batch error: ", *reason));
  return {};
}

Result<Rows> Database::select(std::string_view sql, const Params& params) {
  std::lock_guard lock(lane_);
  if (!connection_) return err(dbFailure(std::string(kNotOpenMessage)));

  std::string reason;
  sqlite3_stmt* stmt = prepareCached(sql, reason);
  if (!stmt) return err(withReason("SQL prepare error: ", reason));
  StatementUse use{stmt};
  if (!bindAll(connection_, stmt, params, reason)) return err(withReason("SQL query error: ", reason));

  // Column names are read after the first step: a cached statement is prepared
  // again there when the schema changed, and "*" may then name more columns.
  int rc = sqlite3_step(stmt);
  const int columnCount = sqlite3_column_count(stmt);
  auto names = std::make_shared<std::vector<std::string>>();
  names->reserve(static_cast<std::size_t>(columnCount));
  for (int i = 0; i < columnCount; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    names->emplace_back(name ? name : "");
  }
  std::shared_ptr<const std::vector<std::string>> columns = std::move(names);

  Rows rows;
  for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) values.push_back(readColumn(stmt, i));
    rows.emplace_back(columns, std::move(values));
  }
  if (rc != SQLITE_DONE) return err(withReason("Row error: ", errorText(connection_)));
  return rows;
}

Result<void> Database::validate(const std::filesystem::path& path, std::string_view key) const {
  auto resolved = resolvePath(path);
  if (!resolved) return err(resolved.error());

  // Without SQLITE_OPEN_CREATE: a missing copy must fail, not validate as a new empty database.
  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;
  if (sqlite3_open_v2(resolved->c_str(), &connection, flags, nullptr) != SQLITE_OK) {
    std::string reason = errorText(connection);
    sqlite3_close(connection);
    return err(withReason("Failed to open database for validation: ", reason));
  }
  Result<void> outcome;
  if (!key.empty() && sqlite3_key_v2(connection, "main", key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
    outcome = err(withReason("Failed to set encryption key: ", errorText(connection)));
  } else if (runBatch(connection, "SELECT count(*) FROM sqlite_master")) {
    outcome = err(dbFailure(std::string(kValidationMismatchMessage)));
  }
  sqlite3_close(connection);
  return outcome;
}

}  // namespace caravell::db
