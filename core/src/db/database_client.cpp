/*
 * Puts a per-user session on one Database: it opens the user's file, remembers which user it
 * serves, forwards statements and runs transactions. Opening and closing hold the database lane,
 * so they wait for a running transaction; stateMutex_ guards only the open flag and the user name.
 * runTransaction holds the lane for the whole body, marks the database in a per-thread list to
 * refuse nesting, and brackets the body with BEGIN IMMEDIATE and COMMIT or ROLLBACK.
 */
#include "db/database_client.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/logger.hpp"
#include "common/text.hpp"
#include "platform/app_directories.hpp"

namespace caravell::db {
namespace {

constexpr std::string_view kReportScope = "db.transaction";

// The databases whose transaction the current thread is inside of.
thread_local std::vector<const Database*> tlsOpenTransactions;

// Adds the database to the thread's list for its lifetime and removes one matching entry when
// destroyed, also when the body throws.
struct TransactionMark {
  const Database* database;
  explicit TransactionMark(const Database* db) : database(db) { tlsOpenTransactions.push_back(db); }
  ~TransactionMark() {
    auto it = std::find(tlsOpenTransactions.begin(), tlsOpenTransactions.end(), database);
    if (it != tlsOpenTransactions.end()) tlsOpenTransactions.erase(it);
  }
};

bool insideTransaction(const Database* database) {
  return std::find(tlsOpenTransactions.begin(), tlsOpenTransactions.end(), database) != tlsOpenTransactions.end();
}

// Every transaction failure carries the same fixed message; the step and any underlying failure
// message go only into the report context, with the caught exception if there is one.
Failure transactionFailed(std::string_view step, std::exception_ptr cause = nullptr, const Failure* reason = nullptr) {
  Failure failure = makeFailure(FailureKind::Database, std::string(kTransactionFailedMessage));
  nlohmann::json context = {{"step", std::string(step)}};
  if (reason) context["reason"] = reason->message;
  reportFailure(kReportScope, failure, context, cause);
  return failure;
}

}  // namespace

Result<std::int64_t> Transaction::execute(std::string_view sql, const Params& params) {
  return database_.execute(sql, params);
}

Result<void> Transaction::executeBatch(std::string_view sql) {
  return database_.executeBatch(sql);
}

Result<Rows> Transaction::select(std::string_view sql, const Params& params) {
  return database_.select(sql, params);
}

DatabaseClient::DatabaseClient(std::filesystem::path appDataDir)
    : appDataDir_(std::move(appDataDir)), database_(appDataDir_) {}

Result<void> DatabaseClient::initializeDatabase(std::string_view encryptionKey, std::string_view username) {
  // A name that sanitizes to empty is refused before any file is touched; the sanitized name is
  // what is compared and stored.
  const std::string name = sanitizeUsername(username);
  if (name.empty()) return err(FailureKind::Validation, "Cannot open a database without a user name");

  // Holding the lane: an open or close waits for a running transaction to end.
  auto lane = database_.holdLane();
  bool openForOther = false;
  {
    std::lock_guard lock(stateMutex_);
    // Already open for this same user: nothing happens, and the key is not checked again.
    if (open_ && username_ == name) return {};
    openForOther = open_;
  }
  // closeDatabase takes the lane again, which the recursive lane allows for this thread; it also
  // clears the stored user name.
  if (openForOther) closeDatabase();

  if (auto opened = database_.open(userDatabaseRelativePath(username), encryptionKey); !opened) {
    std::lock_guard lock(stateMutex_);
    open_ = false;
    return opened;
  }
  {
    std::lock_guard lock(stateMutex_);
    username_ = name;
    open_ = true;
  }
  createLogger("db").info("SQLCipher database initialized");
  return {};
}

void DatabaseClient::closeDatabase(CloseOptions options) {
  auto lane = database_.holdLane();
  database_.close();
  std::lock_guard lock(stateMutex_);
  open_ = false;
  // With preserveSession the user name survives the close, so currentUsername still answers it
  // while isDbInitialized is false.
  if (!options.preserveSession) username_.reset();
}

bool DatabaseClient::isDbInitialized() const {
  std::lock_guard lock(stateMutex_);
  return open_;
}

std::optional<std::string> DatabaseClient::currentUsername() const {
  std::lock_guard lock(stateMutex_);
  return username_;
}

Result<std::int64_t> DatabaseClient::execute(std::string_view sql, const Params& params) {
  return database_.execute(sql, params);
}

Result<void> DatabaseClient::executeBatch(std::string_view sql) { return database_.executeBatch(sql); }

Result<Rows> DatabaseClient::select(std::string_view sql, const Params& params) {
  return database_.select(sql, params);
}

Result<void> DatabaseClient::runTransaction(const std::function<Outcome(Transaction&)>& body) {
  // The lane is re-entrant for its holder, so waiting would not deadlock here, but
  // the engine cannot nest BEGIN and an inner COMMIT would end the outer work.
  if (insideTransaction(&database_)) {
    Failure failure = makeFailure(FailureKind::Database, std::string(kNestedTransactionMessage));
    reportFailure(kReportScope, failure);
    return err(std::move(failure));
  }
  auto lane = database_.holdLane();
  TransactionMark mark(&database_);
  Transaction tx(database_);

  if (!database_.isOpen()) {
    // Nothing to make atomic: the function runs as is and its statements report
    // the closed database.
    try {
      body(tx);
      return {};
    } catch (...) {
      return err(transactionFailed("body", std::current_exception()));
    }
  }

  // IMMEDIATE takes the write lock at once, so a conflicting writer fails here rather than partway
  // through the body.
  if (auto begun = database_.execute("BEGIN IMMEDIATE"); !begun) {
    // Nothing was started, so there is nothing of ours to roll back.
    return err(transactionFailed("begin", nullptr, &begun.error()));
  }
  auto rollback = [&] { (void)database_.execute("ROLLBACK"); };

  Outcome outcome;
  try {
    outcome = body(tx);
  } catch (...) {
    rollback();
    return err(transactionFailed("body", std::current_exception()));
  }
  // A body that asks for a rollback is not a failure: the call succeeds with nothing kept.
  if (outcome == Outcome::Rollback) {
    rollback();
    return {};
  }
  if (auto committed = database_.execute("COMMIT"); !committed) {
    // A failed COMMIT can leave the transaction open, so it is rolled back before the lane is
    // released.
    rollback();
    return err(transactionFailed("commit", nullptr, &committed.error()));
  }
  return {};
}

}  // namespace caravell::db
