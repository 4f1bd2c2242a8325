#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.hpp"
#include "support/temp_dir.hpp"
#include "support/test_database.hpp"

namespace caravell::db {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using caravell::testing::kTestPassphrase;

// Used only as a key that must not open files created with the test passphrase.
constexpr std::string_view kOtherPassphrase = "a-completely-different-passphr4s";

// Masking drops the file type bits, so comparisons see only permission bits.
fs::perms modeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.open("user/data/caravell.db", kTestPassphrase));
    ASSERT_TRUE(db.executeBatch("CREATE TABLE items (id text PRIMARY KEY, n integer, note text UNIQUE)"));
  }
  std::string failureOf(const Result<std::int64_t>& r) { return r ? "(succeeded)" : r.error().message; }
  std::string failureOf(const Result<Rows>& r) { return r ? "(succeeded)" : r.error().message; }
  std::string failureOf(const Result<void>& r) { return r ? "(succeeded)" : r.error().message; }
  // Yields -1 when the count is not an integer, a value a real count never takes.
  std::int64_t count(std::string_view table) {
    return (*db.select("SELECT count(*) AS n FROM " + std::string(table)))[0].integer("n").value_or(-1);
  }

  caravell::testing::TempDir dir;
  // Declared after dir, so it is constructed after the directory and destroyed before it.
  Database db{dir.path()};
};

TEST_F(DatabaseTest, CreatesMissingFoldersOwnerOnlyAndAnEncryptedOwnerOnlyFile) {
  ASSERT_TRUE(db.execute("INSERT INTO items (id) VALUES ('a')"));
  const fs::path file = dir.path() / "user" / "data" / "caravell.db";

  // The relative path given to open resolves against the data directory passed to the constructor.
  EXPECT_EQ(db.openPath(), file);
  EXPECT_FALSE(caravell::testing::looksUnencrypted(file));
  // Each created folder is owner-only (0700), and the database and its write-ahead log are owner
  // read/write only (0600).
  EXPECT_EQ(modeOf(dir.path() / "user"), fs::perms::owner_all);
  EXPECT_EQ(modeOf(dir.path() / "user" / "data"), fs::perms::owner_all);
  EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(fs::exists(fs::path(file.string() + "-wal")));
  EXPECT_EQ(modeOf(fs::path(file.string() + "-wal")), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DatabaseTest, AppliesWriteAheadLoggingAndForeignKeys) {
  EXPECT_EQ((*db.select("PRAGMA journal_mode"))[0].text("journal_mode"), "wal");
  EXPECT_EQ((*db.select("PRAGMA foreign_keys"))[0].integer("foreign_keys"), 1);

  // The reference to a missing item is refused only because foreign_keys is on.
  ASSERT_TRUE(db.executeBatch("CREATE TABLE child (id text PRIMARY KEY, item_id text REFERENCES items(id))"));
  EXPECT_THAT(failureOf(db.execute("INSERT INTO child VALUES ('c', 'missing')")),
              HasSubstr("FOREIGN KEY constraint failed"));
}

// Keys travel as bytes with a length: quotes, character 0 and the two-byte
// UTF-8 forms of 128–255 are all plain key material.
TEST(DatabaseKeys, EveryPassphraseOpensWhatItCreatedAndNothingElse) {
  struct Case {
    const char* name;
    std::string key;
    std::string wrongKey;
  };
  // Each case pairs a key with a near miss. The quoted case differs only by doubled quotes, so a
  // key put into SQL text and unescaped would turn one into the other. The character 0 case is 32
  // bytes, and its wrong key is just the part before the 0, so a key cut at the first 0 would
  // match.
  const Case cases[] = {
      {"single quotes", "it''s a 'quoted' passphrase ''';--", "it's a 'quoted' passphrase ''';--"},
      {"character 0 inside", std::string("abc\0def-0123456789abcdef-012345", 32), "abc"},
      {"latin-1 range as UTF-8", "\xC3\xBF\xC3\xA4\xC2\x80 key with umlauts \xC3\xBC", "\xFF\xE4\x80 key with umlauts \xFC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    caravell::testing::TempDir dir;
    Database db(dir.path());
    // Each case gets its own directory, so the file is always created by this key.
    ASSERT_TRUE(db.open("k.db", c.key));
    ASSERT_TRUE(db.executeBatch("CREATE TABLE t (v text); INSERT INTO t VALUES ('kept')"));
    db.close();
    EXPECT_FALSE(caravell::testing::looksUnencrypted(dir.path() / "k.db"));

    // The wrong key must fail at open, not on the first query, and leave no connection behind.
    auto wrong = db.open("k.db", c.wrongKey);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "Invalid encryption key or corrupted database");
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.select("SELECT v FROM t").error().message, "Database not open. Call db_open first.");

    // Reopening with the right key shows the failed attempt changed nothing in the file.
    ASSERT_TRUE(db.open("k.db", c.key));
    EXPECT_EQ((*db.select("SELECT v FROM t"))[0].text("v"), "kept");
  }
}

TEST(DatabaseKeys, AnEmptyKeyMakesAPlainFileForDevelopment) {
  caravell::testing::TempDir dir;
  Database db(dir.path());
  // An empty key skips encryption entirely.
  ASSERT_TRUE(db.open("plain.db", ""));
  ASSERT_TRUE(db.executeBatch("CREATE TABLE t (v text)"));
  db.close();
  EXPECT_TRUE(caravell::testing::looksUnencrypted(dir.path() / "plain.db"));
}

TEST(DatabaseOpen, FailuresLeaveNoConnectionAndNameTheirStep) {
  caravell::testing::TempDir dir;
  {
    // A plain file named blocker sits where open will need a folder, so creating blocker/data
    // fails.
    std::ofstream blocker(dir.path() / "blocker");
    blocker << "a file where a folder is needed";
  }
  Database db(dir.path());
  // Opens successfully first, so the next failure can be seen to close this connection too.
  ASSERT_TRUE(db.open("ok.db", kTestPassphrase));

  auto underAFile = db.open("blocker/data/caravell.db", kTestPassphrase);
  ASSERT_FALSE(underAFile);
  EXPECT_THAT(underAFile.error().message, StartsWith("Failed to create database directory: "));
  EXPECT_FALSE(db.isOpen()) << "a failed open leaves the previous connection closed";

  // An empty root gives relative paths nothing to resolve against.
  Database unrooted{fs::path()};
  auto relative = unrooted.open("x.db", kTestPassphrase);
  ASSERT_FALSE(relative);
  EXPECT_THAT(relative.error().message, StartsWith("Failed to resolve app local data dir: "));
  // An absolute path needs no data directory.
  EXPECT_TRUE(unrooted.open(dir.path() / "absolute.db", kTestPassphrase));
}

TEST_F(DatabaseTest, EachCommandNamesWhatFailed) {
  // 'taken' occupies the unique note column, so the constraint case collides with it.
  ASSERT_TRUE(db.execute("INSERT INTO items (id, note) VALUES ('a', 'taken')"));
  struct Case {
    const char* name;
    std::string actual;
    std::string expectedStart;
  };
  // Each message starts with the prefix of its own step (execute, prepare, query, Row or
  // execute_batch), followed by the engine's text. abs of the smallest 64-bit integer cannot be
  // represented, so that error appears only while stepping rows.
  const Case cases[] = {
      {"execute of a query", failureOf(db.execute("SELECT id FROM items")),
       "SQL execute error: Execute returned results - did you mean to call query?"},
      {"execute of a pragma with an answer", failureOf(db.execute("PRAGMA journal_mode")),
       "SQL execute error: Execute returned results - did you mean to call query?"},
      {"execute syntax", failureOf(db.execute("INSRT INTO items VALUES (1)")), "SQL execute error: near \"INSRT\""},
      {"execute constraint", failureOf(db.execute("INSERT INTO items (id, note) VALUES ('b', 'taken')")),
       "SQL execute error: UNIQUE constraint failed: items.note"},
      {"execute with too few parameters", failureOf(db.execute("INSERT INTO items (id, n) VALUES (?, ?)", {"c"})),
       "SQL execute error: wrong number of parameters"},
      {"execute with too many parameters", failureOf(db.execute("DELETE FROM items", {"c"})),
       "SQL execute error: wrong number of parameters"},
      {"select syntax", failureOf(db.select("SELEC 1")), "SQL prepare error: near \"SELEC\""},
      {"select parameters", failureOf(db.select("SELECT * FROM items WHERE id = ?")),
       "SQL query error: wrong number of parameters"},
      {"select step", failureOf(db.select("SELECT abs(-9223372036854775807 - 1) AS x")), "Row error: integer overflow"},
      {"batch", failureOf(db.executeBatch("CREATE TABLE z (a); CREATE TABLE z (a)")),
       "SQL execute_batch error: table z already exists"},
  };
  for (const auto& c : cases) EXPECT_THAT(c.actual, StartsWith(c.expectedStart)) << c.name;
}

TEST_F(DatabaseTest, ExecuteRefusesBeforeRunningWhatWouldReturnRowsOrHideAStatement) {
  // Refused before the write: the caller is told it failed, so nothing may be written.
  EXPECT_FALSE(db.execute("INSERT INTO items (id) VALUES ('r') RETURNING id"));
  // Only the first of two statements would run; both are refused.
  auto two = db.execute("INSERT INTO items (id) VALUES ('s'); DELETE FROM items");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().message, "SQL execute error: the SQL text holds more than one statement");
  // Zero rows after both refusals: neither the RETURNING insert nor the two-statement text wrote
  // anything.
  EXPECT_EQ(count("items"), 0);
  // A trailing semicolon or comment is no second statement.
  EXPECT_TRUE(db.execute("INSERT INTO items (id) VALUES ('t'); -- done"));
}

TEST_F(DatabaseTest, NoCommandRunsWithoutAnOpenConnectionAndClosingTwiceIsFine) {
  // Closing an already closed database does nothing and does not fail.
  db.close();
  db.close();
  EXPECT_FALSE(db.isOpen());
  const std::string notOpen = "Database not open. Call db_open first.";
  EXPECT_EQ(failureOf(db.execute("DELETE FROM items")), notOpen);
  EXPECT_EQ(failureOf(db.executeBatch("DELETE FROM items")), notOpen);
  EXPECT_EQ(failureOf(db.select("SELECT 1")), notOpen);
}

TEST_F(DatabaseTest, BindsParametersByTheConversionRules) {
  ASSERT_TRUE(db.executeBatch("CREATE TABLE p (a, b, c, d, e)"));
  Params params;
  // valueFromJson maps true to integer 1, null to NULL, 1.5 to a real, a string to text and an
  // object to its compact JSON text, as the typeof checks below confirm.
  for (const auto& value : nlohmann::json::parse(R"([true, null, 1.5, "a", {"n": 1}])")) {
    params.push_back(valueFromJson(value));
  }
  ASSERT_TRUE(db.execute("INSERT INTO p VALUES (?, ?, ?, ?, ?)", params));

  auto rows = db.select("SELECT a, typeof(a) AS ta, typeof(b) AS tb, c, typeof(c) AS tc, d, typeof(d) AS td, e, "
                        "typeof(e) AS te FROM p");
  ASSERT_TRUE(rows);
  const Row& row = (*rows)[0];
  EXPECT_EQ(row.integer("a"), 1);
  EXPECT_EQ(row.text("ta"), "integer");
  EXPECT_EQ(row.text("tb"), "null");
  EXPECT_EQ(row.real("c"), 1.5);
  EXPECT_EQ(row.text("tc"), "real");
  EXPECT_EQ(row.text("d"), "a");
  EXPECT_EQ(row.text("td"), "text");
  EXPECT_EQ(row.text("e"), "{\"n\":1}");
  EXPECT_EQ(row.text("te"), "text");
}

TEST_F(DatabaseTest, ReadsEveryStorageClassBackWithColumnNamesInEngineOrder) {
  // 1e999 overflows to infinity, 'dup' is used twice, and the last column has no alias, so its
  // name is the expression text.
  auto rows = db.select("SELECT x'00ab' AS bytes, 1e999 AS inf, 'x' AS dup, 2 AS dup, NULL AS empty, 3 + 4");
  ASSERT_TRUE(rows);
  const Row& row = (*rows)[0];
  // Duplicate names are kept in order rather than merged.
  EXPECT_EQ(row.columns(), (std::vector<std::string>{"bytes", "inf", "dup", "dup", "empty", "3 + 4"}));
  ASSERT_NE(row[0].asBlob(), nullptr);
  EXPECT_EQ(row[0].asBlob()->bytes, (std::vector<std::uint8_t>{0, 171}));
  // In JSON the blob becomes lowercase hex, infinity becomes 0, and of two equal names the later
  // value wins.
  EXPECT_EQ(rowToJson(row), nlohmann::json::parse(R"({"bytes":"00ab","inf":0,"dup":2,"empty":null,"3 + 4":7})"));
}

TEST_F(DatabaseTest, SelectRunsAWriteWithReturningAndAnswersItsRows) {
  // RETURNING makes a write produce rows; select collects them in insertion order and the rows are
  // still written.
  auto rows = db.select("INSERT INTO items (id, n) VALUES ('k1', 5), ('k2', 6) RETURNING n, id");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1].text("id"), "k2");
  EXPECT_EQ((*rows)[1].integer("n"), 6);
  EXPECT_EQ(count("items"), 2);
}

TEST_F(DatabaseTest, ExecuteAnswersTheRowsThisStatementChanged) {
  ASSERT_TRUE(db.executeBatch("INSERT INTO items (id, n) VALUES ('a', 1), ('b', 1), ('c', 2)"));
  // Two of the three rows have n = 1.
  EXPECT_EQ(db.execute("UPDATE items SET n = 3 WHERE n = ?", {1}), 2);
  // Not the engine's leftover count of the previous change.
  EXPECT_EQ(db.execute("UPDATE items SET n = 4 WHERE n = ?", {99}), 0);
  // DDL changes no rows, so it reports 0.
  EXPECT_EQ(db.execute("CREATE INDEX items_n ON items (n)"), 0);
  // Deletes all three rows, whatever the earlier statements reported.
  EXPECT_EQ(db.execute("DELETE FROM items"), 3);
}

TEST_F(DatabaseTest, CachedStatementsAreReusedBoundedAndFollowSchemaChanges) {
  // The count before the loop includes statements cached by SetUp, so growth is measured against
  // it.
  const auto before = db.cachedStatementCount();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(db.execute("INSERT INTO items (id, n) VALUES (?, ?)", {std::to_string(i), i}));
  // Five runs of one SQL text with different parameters share a single cache entry.
  EXPECT_EQ(db.cachedStatementCount(), before + 1);

  EXPECT_EQ((*db.select("SELECT * FROM items LIMIT 1"))[0].size(), 3u);
  ASSERT_TRUE(db.execute("ALTER TABLE items ADD extra text"));
  // After ALTER TABLE the same SELECT * text reports the new column, so a cached statement does
  // not keep the old schema.
  EXPECT_EQ((*db.select("SELECT * FROM items LIMIT 1"))[0].size(), 4u);

  // Every SQL text differs, so this offers capacity plus ten new entries and the cache must stop
  // at its capacity.
  for (std::size_t i = 0; i < kStatementCacheCapacity + 10; ++i) {
    ASSERT_TRUE(db.select("SELECT " + std::to_string(i) + " AS n"));
  }
  EXPECT_EQ(db.cachedStatementCount(), kStatementCacheCapacity);
  // An evicted statement is prepared again.
  EXPECT_EQ(db.execute("INSERT INTO items (id, n) VALUES (?, ?)", {"again", 1}), 1);
}

TEST_F(DatabaseTest, ValidatesACopyOnItsOwnConnectionWhileTheDatabaseStaysOpen) {
  ASSERT_TRUE(db.execute("INSERT INTO items (id) VALUES ('kept')"));
  const fs::path copy = dir.path() / "copy.db";
  // VACUUM INTO writes the copy through the open, keyed connection, so it comes out encrypted with
  // the same passphrase.
  ASSERT_TRUE(db.executeBatch("VACUUM INTO '" + copy.string() + "'"));
  EXPECT_FALSE(caravell::testing::looksUnencrypted(copy));

  EXPECT_TRUE(db.validate(copy, kTestPassphrase));
  EXPECT_TRUE(db.validate("copy.db", kTestPassphrase)) << "relative paths resolve against the data directory";
  EXPECT_EQ(failureOf(db.validate(copy, kOtherPassphrase)),
            "Backup database is corrupted or encrypted with a different key");

  // A missing copy fails instead of validating as a new empty database.
  const fs::path missing = dir.path() / "missing.db";
  EXPECT_THAT(failureOf(db.validate(missing, kTestPassphrase)), StartsWith("Failed to open database for validation: "));
  // validate must not create the file it was asked to check.
  EXPECT_FALSE(fs::exists(missing));

  // Validation used its own connection; the live one still answers with its data.
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(count("items"), 1);
}

}  // namespace
}  // namespace caravell::db
