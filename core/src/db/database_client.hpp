#pragma once
// The one way data sources reach the current user's database: opening and
// closing per user, plain statements, and transactions that hold the lane.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/result.hpp"
#include "db/database.hpp"
#include "db/value.hpp"

namespace caravell::db {

inline constexpr std::string_view kTransactionFailedMessage = "Transaction failed";
// What data sources answer when no user's database is open.
inline constexpr std::string_view kDatabaseNotAvailableMessage = "Database not available";
inline constexpr std::string_view kNestedTransactionMessage =
    "Transaction refused: this thread is already inside a transaction on this database (nested transactions "
    "are not supported)";

// What a transaction's function receives; valid only while the function runs.
// Its statements run inside the transaction. Handing it to another thread does
// not let that thread in: its statements wait for the lane like anyone else's.
class Transaction {
 public:
  Result<std::int64_t> execute(std::string_view sql, const Params& params = {});
  Result<void> executeBatch(std::string_view sql);
  Result<Rows> select(std::string_view sql, const Params& params = {});

 private:
  friend class DatabaseClient;
  explicit Transaction(Database& database) : database_(database) {}
  Database& database_;
};

struct CloseOptions {
  // Keeps the user name across a close and reopen (backup restore swaps the file).
  bool preserveSession = false;
};

class DatabaseClient {
 public:
  // `appDataDir`: the application's local data directory (AppPaths::localDataDir).
  explicit DatabaseClient(std::filesystem::path appDataDir);

  // Opens the user's database "{sanitised name}/data/caravell.db" under the
  // passphrase (its UTF-8 bytes). Already open for the same user: nothing to do;
  // open for another user: that one is closed first.
  Result<void> initializeDatabase(std::string_view encryptionKey, std::string_view username);
  void closeDatabase(CloseOptions options = {});
  bool isDbInitialized() const;
  // The sanitised name of the user whose database is open; the logger's user tag.
  std::optional<std::string> currentUsername() const;

  // Plain statements. From a thread inside a transaction they run in that
  // transaction; from any other thread they wait until it ends.
  Result<std::int64_t> execute(std::string_view sql, const Params& params = {});
  Result<void> executeBatch(std::string_view sql);
  Result<Rows> select(std::string_view sql, const Params& params = {});

  // Runs `fn(Transaction&)` between "BEGIN IMMEDIATE" and "COMMIT", holding the
  // lane throughout: no statement of another thread interleaves. `fn` returns a
  // Result; a failure rolls everything back and is returned unchanged. A thrown
  // exception or a failed COMMIT rolls back and answers "Transaction failed". A
  // transaction started inside another one on the same thread fails at once.
  template <class F>
  auto withTransaction(F&& fn) -> std::invoke_result_t<F&, Transaction&>;

  Database& database() { return database_; }
  const std::filesystem::path& appDataDir() const { return appDataDir_; }

 private:
  enum class Outcome { Commit, Rollback };
  // Runs the transaction frame around `body`. Answers a failure only for what
  // the frame itself decides (nesting, BEGIN, COMMIT, an exception).
  Result<void> runTransaction(const std::function<Outcome(Transaction&)>& body);

  std::filesystem::path appDataDir_;
  Database database_;
  mutable std::mutex stateMutex_;
  std::optional<std::string> username_;
  bool open_ = false;
};

template <class F>
auto DatabaseClient::withTransaction(F&& fn) -> std::invoke_result_t<F&, Transaction&> {
  using R = std::invoke_result_t<F&, Transaction&>;
  std::optional<R> answer;
  auto frame = runTransaction([&](Transaction& tx) {
    answer.emplace(fn(tx));
    return answer->has_value() ? Outcome::Commit : Outcome::Rollback;
  });
  if (!frame) return std::unexpected(std::move(frame.error()));
  return std::move(*answer);
}

}  // namespace caravell::db
