/*
 * Exercises the per-user database client: how login names map to folders and files, how opening,
 * reopening for another user and closing change the connection and the remembered user, and how
 * withTransaction commits, rolls back and serialises work. The fixture opens the test user's
 * database through TestDatabase and creates a notes table whose id and title both take the
 * inserted text, so a repeated title breaks the primary key. titles() reads rows back in insertion
 * order. insert() writes through the client and insertIn() through an open Transaction, and
 * several tests mix the two on purpose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/logger.hpp"
#include "platform/app_directories.hpp"
#include "db/database_client.hpp"
#include "support/recording_sink.hpp"
#include "support/test_database.hpp"

namespace caravell::db {
namespace {

namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using caravell::testing::kTestUser;
using ::testing::HasSubstr;

class DatabaseClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // client points into the TestDatabase member, so it is valid only for the fixture's lifetime;
    // every helper below goes through it.
    client = &test.open();
    ASSERT_TRUE(client->executeBatch("CREATE TABLE notes (id text PRIMARY KEY, title text NOT NULL)"));
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    // Ordering by rowid gives insertion order, so the expected vectors list titles in the order
    // they were written.
    const auto rows = client->select("SELECT title FROM notes ORDER BY rowid");
    for (const auto& row : *rows) out.push_back(*row.text("title"));
    return out;
  }
  Result<std::int64_t> insert(std::string_view title) {
    // The title doubles as the primary key, so inserting the same title twice fails with a UNIQUE
    // constraint error, which the rollback tests rely on.
    return client->execute("INSERT INTO notes (id, title) VALUES (?, ?)", {title, title});
  }
  static Result<std::int64_t> insertIn(Transaction& tx, std::string_view title) {
    return tx.execute("INSERT INTO notes (id, title) VALUES (?, ?)", {title, title});
  }

  caravell::testing::TestDatabase test;
  DatabaseClient* client = nullptr;
};

TEST(DatabaseClientPaths, EachUserHasAFolderNamedBySanitisedLogin) {
  const fs::path root = "/data/com.orbenfeld.caravell";
  // Every '.' and '@' in the login becomes '_', and the database file lives under data/caravell.db
  // inside that folder.
  EXPECT_EQ(resolveUserRootDir(root, "anna.m@example.at"), root / "anna_m_example_at");
  EXPECT_EQ(resolveActiveDbAbsolutePath(root, "anna.m@example.at"), root / "anna_m_example_at" / "data" / "caravell.db");
  // Files, backups and the marker all sit inside the same per-user folder, beside or under data.
  EXPECT_EQ(resolveUserFilesDir(root, "a"), root / "a" / "data" / "files");
  EXPECT_EQ(resolveUserBackupsDir(root, "a"), root / "a" / "backups");
  EXPECT_EQ(resolveSampleDataClearedMarkerPath(root, "a"), root / "a" / ".sample-data-cleared");
  // No login name can climb out of the data directory.
  EXPECT_EQ(userDatabaseRelativePath("../x"), fs::path("___x") / "data" / "caravell.db");
}

TEST_F(DatabaseClientTest, OpensTheUsersFileAndNamesTheUserForTheLogger) {
  EXPECT_TRUE(fs::exists(test.file()));
  EXPECT_TRUE(client->isDbInitialized());
  EXPECT_EQ(client->currentUsername(), "anna_example_at");
}

TEST_F(DatabaseClientTest, OpeningForTheSameUserKeepsTheConnectionAndAnotherUserReplacesIt) {
  ASSERT_TRUE(insert("anna's note"));
  // Same user: nothing reopens, so even a different key is not looked at.
  ASSERT_TRUE(client->initializeDatabase("not the key", kTestUser));
  EXPECT_EQ(titles(), std::vector<std::string>{"anna's note"});

  // A different user switches to that user's own file, created on demand, where the fixture's
  // notes table does not exist.
  ASSERT_TRUE(client->initializeDatabase(kTestPassphrase, "ben"));
  EXPECT_EQ(client->currentUsername(), "ben");
  EXPECT_FALSE(client->select("SELECT * FROM notes")) << "ben's database is a different file";
  EXPECT_TRUE(fs::exists(resolveActiveDbAbsolutePath(test.root(), "ben")));
}

TEST_F(DatabaseClientTest, ClosingForgetsTheUserUnlessTheSessionIsPreserved) {
  // preserveSession closes the connection but keeps the username, so a later initializeDatabase
  // for the same user reopens the same file.
  client->closeDatabase({.preserveSession = true});
  EXPECT_FALSE(client->isDbInitialized());
  EXPECT_EQ(client->currentUsername(), "anna_example_at");

  ASSERT_TRUE(client->initializeDatabase(kTestPassphrase, kTestUser));
  EXPECT_TRUE(client->isDbInitialized());

  // Default options also forget the user.
  client->closeDatabase();
  EXPECT_EQ(client->currentUsername(), std::nullopt);
}

TEST_F(DatabaseClientTest, AWrongKeyLeavesNothingOpen) {
  client->closeDatabase();
  // The connection was closed first, so this open really tries the key against the existing file
  // instead of keeping the connection for the same user.
  auto opened = client->initializeDatabase("wrong key for this file", kTestUser);
  ASSERT_FALSE(opened);
  EXPECT_THAT(opened.error().message, HasSubstr("Invalid encryption key"));
  EXPECT_FALSE(client->isDbInitialized());
  EXPECT_EQ(client->currentUsername(), std::nullopt);
}

TEST_F(DatabaseClientTest, ATransactionCommitsWhatItsFunctionWrote) {
  // Whatever the function returns becomes the transaction's result once it commits; here 42 passes
  // through.
  auto result = client->withTransaction([&](Transaction& tx) -> Result<int> {
    if (auto r = insertIn(tx, "one"); !r) return std::unexpected(r.error());
    if (auto r = insertIn(tx, "two"); !r) return std::unexpected(r.error());
    return 42;
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, 42);
  EXPECT_EQ(titles(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(DatabaseClientTest, AFailureOfTheFunctionRollsBackAndIsReturnedUnchanged) {
  auto result = client->withTransaction([&](Transaction& tx) -> Result<void> {
    (void)insertIn(tx, "partial");
    return std::unexpected(makeFailure(FailureKind::Validation, "no good", "MY_CODE"));
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, FailureKind::Validation);
  EXPECT_EQ(result.error().code, "MY_CODE");
  EXPECT_TRUE(titles().empty());
}

TEST_F(DatabaseClientTest, AFailedStatementInsideRollsBackTheEarlierOnes) {
  // Written outside the transaction, so it survives; the second insertIn below reuses its key and
  // fails.
  ASSERT_TRUE(insert("dup"));
  auto result = client->withTransaction([&](Transaction& tx) -> Result<void> {
    if (auto r = insertIn(tx, "first"); !r) return std::unexpected(r.error());
    if (auto r = insertIn(tx, "dup"); !r) return std::unexpected(r.error());
    return {};
  });
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().message, HasSubstr("UNIQUE constraint failed"));
  EXPECT_EQ(titles(), std::vector<std::string>{"dup"});
}

TEST_F(DatabaseClientTest, AnExceptionRollsBackAndIsReportedAsTransactionFailed) {
  // reporting.sink->events starts this test empty, so exactly one entry means the failed
  // transaction reported once.
  caravell::testing::AttachedSink reporting;
  auto result = client->withTransaction([&](Transaction& tx) -> Result<void> {
    (void)insertIn(tx, "lost");
    throw std::runtime_error("boom");
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, FailureKind::Database);
  EXPECT_EQ(result.error().message, "Transaction failed");
  EXPECT_TRUE(titles().empty());
  // The report keeps the exception text, which the returned failure replaces with a fixed message.
  ASSERT_EQ(reporting.sink->events.size(), 1u);
  EXPECT_EQ(reporting.sink->events[0]["tags"]["scope"], "db.transaction");
  EXPECT_THAT(reporting.sink->events[0]["message"].get<std::string>(), HasSubstr("boom"));
  // The connection is usable afterwards: no transaction was left open.
  EXPECT_TRUE(client->withTransaction([&](Transaction& tx) { return insertIn(tx, "after"); }));
}

TEST_F(DatabaseClientTest, ANestedTransactionFailsAtOnceInsteadOfWaitingForItself) {
  std::optional<Failure> inner;
  auto outer = client->withTransaction([&](Transaction& tx) -> Result<void> {
    if (auto r = insertIn(tx, "outer"); !r) return std::unexpected(r.error());
    // Called on the thread that already holds the transaction; rather than wait on itself, the
    // client answers with a failure at once and the outer work goes on.
    auto nested = client->withTransaction([&](Transaction& innerTx) { return insertIn(innerTx, "inner"); });
    if (!nested) inner = nested.error();
    return {};
  });
  ASSERT_TRUE(outer);
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(inner->kind, FailureKind::Database);
  EXPECT_THAT(inner->message, HasSubstr("nested transactions are not supported"));
  // Only the outer row: the nested insert never ran.
  EXPECT_EQ(titles(), std::vector<std::string>{"outer"});
}

TEST_F(DatabaseClientTest, PlainStatementsOfTheTransactionsOwnThreadBelongToIt) {
  auto result = client->withTransaction([&](Transaction&) -> Result<void> {
    (void)insert("written through the client");
    return std::unexpected(makeFailure(FailureKind::Validation, "changed my mind"));
  });
  ASSERT_FALSE(result);
  EXPECT_TRUE(titles().empty());
}

// Another caller's statement never runs inside an open transaction: if it did,
// the rollback below would take its row along.
TEST_F(DatabaseClientTest, OtherThreadsWaitForTheLaneInsteadOfJoiningTheTransaction) {
  std::promise<void> otherStarted;
  std::future<Result<std::int64_t>> other;
  auto result = client->withTransaction([&](Transaction& tx) -> Result<void> {
    (void)insertIn(tx, "rolled back");
    // The other thread's insert is started from inside the transaction; it must wait until the
    // transaction has ended rather than join it.
    other = std::async(std::launch::async, [&] {
      otherStarted.set_value();
      return insert("from another thread");
    });
    // Waiting for the start signal makes the rollback happen after the other thread is running, so
    // a statement let into the transaction would be lost with it.
    otherStarted.get_future().wait();
    return std::unexpected(makeFailure(FailureKind::Validation, "roll back"));
  });
  ASSERT_FALSE(result);
  // The other thread's insert succeeded after the rollback and is the only row left.
  ASSERT_TRUE(other.get());
  EXPECT_EQ(titles(), std::vector<std::string>{"from another thread"});
}

TEST_F(DatabaseClientTest, OverlappingTransactionsRunOneAfterTheOther) {
  // 4 threads times 10 rounds give 40 transactions.
  constexpr int kThreads = 4;
  constexpr int kRounds = 10;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        auto r = client->withTransaction([&](Transaction& tx) -> Result<void> {
          // inside counts threads between this point and the fetch_sub; a nonzero value on entry
          // means two transaction bodies ran at once.
          if (inside.fetch_add(1) != 0) overlapped = true;
          // Read-modify-write: interleaving would lose updates.
          auto rows = tx.select("SELECT count(*) AS n FROM notes");
          const auto n = (*rows)[0].integer("n").value_or(0);
          // Each title starts with the count seen: the third committed transaction sees 2 rows and
          // writes "n2-t" plus its thread number, so serial runs see each count from 0 to 39 once.
          auto written = insertIn(tx, "n" + std::to_string(n) + "-t" + std::to_string(t));
          inside.fetch_sub(1);
          if (!written) return std::unexpected(written.error());
          return {};
        });
        EXPECT_TRUE(r) << (r ? "" : r.error().message);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  // The part before '-' is "n" plus the count seen; 40 distinct prefixes mean no two transactions
  // read the same count, so none interleaved.
  const auto rows = client->select("SELECT count(DISTINCT substr(title, 1, instr(title, '-') - 1)) AS n FROM notes");
  EXPECT_EQ((*rows)[0].integer("n"), kThreads * kRounds) << "every transaction saw the previous one's row";
}

TEST(DatabaseClientClosed, WithoutADatabaseTheFunctionRunsAndItsStatementsReportIt) {
  caravell::testing::TestDatabase test;
  bool ran = false;
  // No connection is open: withTransaction still calls the function, and the failure comes from
  // its first statement rather than from the transaction itself.
  auto result = test.client().withTransaction([&](Transaction& tx) -> Result<void> {
    ran = true;
    auto r = tx.execute("DELETE FROM notes");
    if (!r) return std::unexpected(r.error());
    return {};
  });
  EXPECT_TRUE(ran);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Database not open. Call db_open first.");
}

}  // namespace
}  // namespace caravell::db
