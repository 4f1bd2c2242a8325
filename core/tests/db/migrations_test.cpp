/*
 * Tests the migration runner and its registry: the order and content rules of the registered
 * migrations, the splitting of migration text into statements, and what runMigrations does on
 * fresh, current, older, partly applied and broken databases. The fixture attaches a log sink
 * before opening the test user's database, so every runner log line is captured, and exposes the
 * client's Database for direct SQL. History comes from __schema_migrations in id order. migrateTo
 * applies only a registry prefix, which is how tests build an older database. The last tests
 * rebuild an older baseline with integer keys to check how migration 0001 re-keys rows and remaps
 * references.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "db/database.hpp"
#include "db/database_client.hpp"
#include "db/migrations.hpp"
#include "support/recording_sink.hpp"
#include "support/schema_listing.hpp"
#include "support/test_database.hpp"

namespace caravell::db {
namespace {

namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Lowercase version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
const std::regex kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

class MigrationTest : public ::testing::Test {
 protected:
  std::vector<std::string> history() {
    std::vector<std::string> tags;
    // Before any migration the history table is missing, so a failed select yields an empty list.
    auto rows = db.select("SELECT tag FROM __schema_migrations ORDER BY id");
    if (rows) {
      for (const auto& row : *rows) tags.push_back(*row.text("tag"));
    }
    return tags;
  }
  // The default count takes every registered migration; a smaller count gives the tags a prefix
  // run should have recorded.
  std::vector<std::string> registryTags(std::size_t count = migrationRegistry().size()) {
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < count; ++i) tags.emplace_back(migrationRegistry()[i].tag);
    return tags;
  }
  // The runner's log lines, without the scope and user tags.
  std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (const auto& entry : logs.sink->logs) {
      if (entry["attributes"]["scope"] != "db.migrations") continue;
      const std::string message = entry["message"];
      // Skips to just past the "] " that follows the "[user=" tag: a message ending in "[user=x]
      // Applied migration: t" yields "Applied migration: t".
      lines.push_back(message.substr(message.find("] ", message.find("[user=")) + 2));
    }
    return lines;
  }
  // first(count) is a span of the first count migrations, so this brings the database to the state
  // after that many.
  Result<void> migrateTo(std::size_t count) { return runMigrations(db, migrationRegistry().first(count)); }
  // The snapshot path is the live file's path with .pre-migration.bak appended.
  fs::path snapshot() const { return fs::path(test.file().string() + ".pre-migration.bak"); }
  std::int64_t scalar(const std::string& sql, const Params& params = {}) {
    auto rows = db.select(sql, params);
    // -1 stands for no row, a failed query or a non-integer first column.
    return rows && !rows->empty() ? (*rows)[0][0].asInteger().value_or(-1) : -1;
  }
  std::string text(const std::string& sql, const Params& params = {}) {
    auto rows = db.select(sql, params);
    return rows && !rows->empty() ? (*rows)[0][0].asText().value_or("(not text)") : "(no row)";
  }

  // Declared before test, so logging is captured from the moment the database opens.
  caravell::testing::AttachedSink logs;
  caravell::testing::TestDatabase test;
  // client and db refer into test and stay valid for the fixture's lifetime.
  DatabaseClient& client = test.open();
  Database& db = client.database();
};

TEST(MigrationRegistry, HoldsTheMigrationsInOrder) {
  std::vector<std::string_view> tags;
  for (const auto& migration : migrationRegistry()) tags.push_back(migration.tag);
  EXPECT_THAT(tags, ElementsAre("0000_initial-schema", "0001_cloud-sync-identity", "0002_add-source-entry-id",
                                "0003_add-bill-code-start-offset", "0004_add-profiles-sessions-sync-seams",
                                "0005_add-backup-snapshot-fingerprint", "0006_calendar-holidays-and-schema-additions",
                                "0007_add-session-recurrence-id", "0008_supervision-and-feature-toggle-tables",
                                "0009_add-billing-contact-and-practice-fields", "0010_export-template-variant",
                                "0011_dedupe-session-coverage-providers", "0012_add-account-element-delivered-status",
                                "0013_add-cash-register-invoices", "0014_add-user-full-name",
                                "0015_add-appointment-online-session", "0016_add-profile-templates",
                                "0017_add-session-link-indexes", "0018_add-data-change-counter",
                                "0019_add-account-element-lookup-indexes"));
}

// The runner owns transactions and pragmas; a migration text that brought its
// own would break the atomic apply-and-record.
TEST(MigrationRegistry, TextsHoldNoTransactionStatementsOrPragmas) {
  // Matches a forbidden keyword only at the start of a statement, in any case, so column names
  // containing these words do not trip it.
  const std::regex forbidden(R"(^\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE|PRAGMA)\b)", std::regex::icase);
  for (const auto& migration : migrationRegistry()) {
    for (const auto& statement : splitMigrationStatements(migration.sql)) {
      EXPECT_FALSE(std::regex_search(statement, forbidden)) << migration.tag << ": " << statement;
    }
  }
}

TEST(MigrationSplit, SplitsAtTheBreakpointAndDropsEmptyAndCommentOnlyPieces) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one statement", "CREATE TABLE a (x);\n", {"CREATE TABLE a (x);"}},
      {"two statements trimmed", "  CREATE TABLE a (x);\n--> statement-breakpoint\n\tDROP TABLE b;  \n",
       {"CREATE TABLE a (x);", "DROP TABLE b;"}},
      {"empty pieces", "--> statement-breakpoint\n\n--> statement-breakpoint\nSELECT 1;", {"SELECT 1;"}},
      {"comment-only piece", "-- why this runs\n  -- more words\n--> statement-breakpoint\nSELECT 1;", {"SELECT 1;"}},
      {"comment before a statement stays", "-- why\nSELECT 1;", {"-- why\nSELECT 1;"}},
      {"no text", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitMigrationStatements(c.text), c.expected) << c.name;
}

TEST_F(MigrationTest, AFreshDatabaseReceivesEveryMigrationInOrderWithoutASnapshot) {
  // Milliseconds since the epoch before the run, as a lower bound for created_at.
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  ASSERT_TRUE(runMigrations(client));

  EXPECT_EQ(history(), registryTags());
  EXPECT_GE(scalar("SELECT min(created_at) FROM __schema_migrations"), before) << "milliseconds, not seconds";
  // A fresh database has nothing worth saving, so no snapshot is written.
  EXPECT_FALSE(fs::exists(snapshot()));
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), 1);

  const auto lines = logLines();
  // Each migration logs an "Applying" line and an "Applied" line, plus one closing summary: 20
  // migrations give 41 lines.
  ASSERT_EQ(lines.size(), 2 * registryTags().size() + 1);
  EXPECT_EQ(lines.front(), "Applying migration: 0000_initial-schema");
  EXPECT_EQ(lines[1], "Applied migration: 0000_initial-schema");
  EXPECT_EQ(lines.back(), "All migrations up to date (20 total)");
}

TEST_F(MigrationTest, RunningAgainDoesNothing) {
  ASSERT_TRUE(runMigrations(client));
  // Clearing the log leaves only what the second run says.
  logs.sink->logs.clear();

  ASSERT_TRUE(runMigrations(client));
  EXPECT_EQ(history(), registryTags());
  EXPECT_THAT(logLines(), ElementsAre("All migrations up to date (20 total)"));
  EXPECT_FALSE(fs::exists(snapshot()));
}

TEST_F(MigrationTest, AnUpgradeWritesOneEncryptedSnapshotOfTheOldStateFirst) {
  // Stopping after six migrations and then running all of them is the upgrade case, the one that
  // takes a snapshot.
  ASSERT_TRUE(migrateTo(6));
  ASSERT_TRUE(runMigrations(client));

  EXPECT_EQ(history(), registryTags());
  ASSERT_TRUE(fs::exists(snapshot()));
  std::vector<fs::path> snapshots;
  // Anything in the folder whose name contains the snapshot suffix counts, so a leftover .tmp file
  // would show up here.
  for (const auto& entry : fs::directory_iterator(test.file().parent_path())) {
    if (entry.path().filename().string().find(".pre-migration.bak") != std::string::npos) {
      snapshots.push_back(entry.path());
    }
  }
  EXPECT_THAT(snapshots, ElementsAre(snapshot())) << "exactly one snapshot, no temporary left";
  EXPECT_THAT(logLines(), Contains("Safety snapshot written: " + snapshot().string()));

  EXPECT_FALSE(caravell::testing::looksUnencrypted(snapshot()));
  EXPECT_EQ(fs::status(snapshot()).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
  // The snapshot opens with the live key, and another key must fail.
  EXPECT_TRUE(db.validate(snapshot(), kTestPassphrase));
  EXPECT_FALSE(db.validate(snapshot(), "some other passphrase for this!"));

  Database copy(test.root());
  ASSERT_TRUE(copy.open(snapshot(), kTestPassphrase));
  auto rows = copy.select("SELECT count(*) AS n FROM __schema_migrations");
  // Six history rows, 0000 to 0005: the copy was taken before the remaining migrations ran.
  EXPECT_EQ((*rows)[0].integer("n"), 6) << "the snapshot holds the state before the upgrade";
}

TEST_F(MigrationTest, ASnapshotReplacesThePreviousOneOnlyOnceItIsComplete) {
  ASSERT_TRUE(migrateTo(6));
  { std::ofstream(snapshot()) << "previous snapshot"; }
  // Something in the way of the new copy: it cannot be written.
  fs::create_directories(fs::path(snapshot().string() + ".tmp") / "in-the-way");

  // A new snapshot goes through the .tmp path, so with a folder on that path the write fails and
  // the earlier file stays as it was.
  ASSERT_TRUE(migrateTo(8));
  EXPECT_EQ(caravell::testing::readBytes(snapshot()), "previous snapshot");
  EXPECT_THAT(logLines(), Contains(StartsWith("Safety snapshot failed \xE2\x80\x94 continuing, transactional "
                                              "migrations still protect: ")));
  EXPECT_EQ(history(), registryTags(8)) << "a failed snapshot never blocks the upgrade";

  fs::remove_all(fs::path(snapshot().string() + ".tmp"));
  // With the path clear, the next upgrade writes a real snapshot over the text file.
  ASSERT_TRUE(runMigrations(client));
  EXPECT_TRUE(db.validate(snapshot(), kTestPassphrase)) << "the old snapshot was replaced by a real copy";
  EXPECT_FALSE(fs::exists(fs::path(snapshot().string() + ".tmp")));
}

TEST_F(MigrationTest, AColumnThatIsAlreadyThereIsSkippedAndTheMigrationRecorded) {
  ASSERT_TRUE(migrateTo(14));
  // Adds the column that 0014 would add, so its ALTER TABLE meets a duplicate column.
  ASSERT_TRUE(db.execute("ALTER TABLE users ADD full_name text"));

  // The duplicate column is logged and skipped, and 0014 is still recorded as applied.
  ASSERT_TRUE(runMigrations(client));
  EXPECT_THAT(history(), Contains("0014_add-user-full-name"));
  EXPECT_THAT(logLines(), Contains("0014_add-user-full-name statement 1/1: column already present, skipping "
                                   "(\"ALTER TABLE `users` ADD `full_name` text;\")"));
}

TEST_F(MigrationTest, AFailingStatementLeavesNoChangeNoHistoryRowAndForeignKeysOn) {
  // 150 characters make the failing statement longer than the 120 characters of it that the error
  // quotes.
  const std::string longName(150, 'x');
  const std::string broken = "CREATE TABLE extra (a text);\n--> statement-breakpoint\nINSERT INTO missing_" + longName +
                             " VALUES (1);";
  // A two-entry registry: the real baseline, then a migration whose second statement names a table
  // that does not exist.
  const Migration registry[] = {migrationRegistry()[0], {"0001_broken", broken}};

  auto result = runMigrations(db, registry);
  ASSERT_FALSE(result);
  // The message gives the tag, the statement's position, the statement cut to 120 characters and
  // the engine's error in full.
  EXPECT_EQ(result.error().message, "Migration 0001_broken failed at statement 2/2 (\"" +
                                        ("INSERT INTO missing_" + longName).substr(0, 120) +
                                        "\"): no such table: missing_" + longName);
  EXPECT_EQ(history(), registryTags(1)) << "the earlier migration stays committed";
  // The table from statement 1 of the failed migration was rolled back with it.
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'extra'"), 0);
  // Foreign key enforcement is back on after the failure.
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), 1);
}

TEST_F(MigrationTest, AMigrationThatLeavesBrokenReferencesIsRolledBack) {
  // Each orphan insert succeeds on its own; the runner's check after the migration finds both
  // orphans and rolls the migration back.
  const Migration registry[] = {
      {"0000_parents", "CREATE TABLE parent (id text PRIMARY KEY);\n--> statement-breakpoint\n"
                       "CREATE TABLE child (id text PRIMARY KEY, parent_id text REFERENCES parent(id));"},
      {"0001_orphans", "INSERT INTO child VALUES ('c1', 'nowhere');\n--> statement-breakpoint\n"
                       "INSERT INTO child VALUES ('c2', 'nowhere');"},
  };
  auto result = runMigrations(db, registry);
  ASSERT_FALSE(result);
  // The violations are listed as JSON objects, each naming the parent table.
  EXPECT_THAT(result.error().message, StartsWith("Migration 0001_orphans produced 2 foreign key violation(s): [{"));
  EXPECT_THAT(result.error().message, HasSubstr("\"parent\":\"parent\""));
  EXPECT_EQ(scalar("SELECT count(*) FROM child"), 0);
  EXPECT_THAT(history(), ElementsAre("0000_parents"));
}

TEST(MigrationSafetySnapshot, AQuoteInTheFolderNameIsPartOfThePath) {
  caravell::testing::TempDir dir;
  // Quotes, a semicolon and '--' in the folder name would break a path pasted unescaped into SQL
  // text.
  const fs::path root = dir.path() / "O'Brien's practice' ; --";
  fs::create_directories(root);
  DatabaseClient client(root);
  ASSERT_TRUE(client.initializeDatabase(kTestPassphrase, caravell::testing::kTestUser));
  // Six migrations first, so the full run is an upgrade and writes a snapshot.
  ASSERT_TRUE(runMigrations(client.database(), migrationRegistry().first(6)));
  ASSERT_TRUE(runMigrations(client));

  const fs::path live = client.database().openPath();
  const fs::path snapshot(live.string() + ".pre-migration.bak");
  ASSERT_TRUE(fs::exists(snapshot));
  EXPECT_TRUE(client.database().validate(snapshot, kTestPassphrase));
  // Only the practice folder exists in the temporary directory, so no file landed at a path cut
  // short at a quote.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path(), root) << "nothing written beside the practice folder";
  }
}

TEST_F(MigrationTest, TagsFromANewerBuildOnlyWarn) {
  ASSERT_TRUE(runMigrations(client));
  // A tag this registry does not hold, as a later build would record it.
  ASSERT_TRUE(db.execute("INSERT INTO __schema_migrations (tag, created_at) VALUES ('9999_from-a-newer-build', 1)"));
  logs.sink->logs.clear();

  ASSERT_TRUE(runMigrations(client));
  EXPECT_THAT(logLines(), ElementsAre("Database has 1 migration(s) unknown to this build \xE2\x80\x94 it was likely "
                                      "opened by a newer release channel: 9999_from-a-newer-build",
                                      "All migrations up to date (20 total)"));
}

TEST_F(MigrationTest, WithoutAnOpenDatabaseNothingHappens) {
  // With the connection closed the runner returns success and only logs.
  client.closeDatabase();
  ASSERT_TRUE(runMigrations(client));
  EXPECT_THAT(logLines(), ElementsAre("No database connection \xE2\x80\x94 skipping migrations"));
}

// The baseline as older databases had it: integer keys on the catalog, template
// and preset tables and on two link tables, and a nullable update time.
std::string legacyInitialSchema() {
  // These six tables had integer keys in the old baseline.
  const std::set<std::string> integerKeyed = {"service_main_catalog", "service_additional_catalog",
                                              "service_templates", "export_presets",
                                              "service_template_main_service", "session_service_main"};
  // The current baseline's text key column, which the rewrite below swaps for an autoincrement
  // integer key.
  const std::string uuidKey =
      "`id` text PRIMARY KEY DEFAULT (" + std::string(caravell::testing::kUuidDefault) + ") NOT NULL";
  std::string text;
  for (auto statement : splitMigrationStatements(migrationRegistry()[0].sql)) {
    for (const auto& table : integerKeyed) {
      // If a listed table's statement lacked uuidKey, find would return npos and replace would
      // throw std::out_of_range, so the rewrite fits only the current baseline text.
      if (statement.starts_with("CREATE TABLE `" + table + "` (")) {
        statement.replace(statement.find(uuidKey), uuidKey.size(), "`id` integer PRIMARY KEY AUTOINCREMENT NOT NULL");
      }
    }
    // profiles.updated_at loses NOT NULL, so legacy data may leave it null.
    if (statement.starts_with("CREATE TABLE `profiles` (")) {
      const std::string updated = "`updated_at` integer NOT NULL";
      statement.replace(statement.find(updated), updated.size(), "`updated_at` integer");
    }
    // Joins the pieces back with breakpoints, so the runner splits them again.
    text += statement + "\n--> statement-breakpoint\n";
  }
  return text;
}

// One of everything 0001 remaps; `key(n)` gives the keys of the re-keyed parents.
void insertPractice(Database& db, const std::function<Value(int)>& key, const Value& profileUpdatedAt) {
  // Rows with fixed text keys that key(n) does not touch.
  const char* sql[] = {
      "INSERT INTO users (id, email, name) VALUES ('u1', 'anna@example.at', 'anna')",
      "INSERT INTO billing_accounts (id, user_id, created_at, updated_at) VALUES ('ba1', 'u1', 1, 1)",
      "INSERT INTO export_templates (id, category, display_name, source, storage_ref, created_at, updated_at) "
      "VALUES ('tpl1', 'invoice', 'Standard', 'bundled', '/templates/invoice/standard.xlsx', 1, 1)",
  };
  for (const char* s : sql) ASSERT_TRUE(db.execute(s)) << s;
  // key(1) is the main catalog entry, 2 the additional catalog entry, 3 the service template and 7
  // the export preset; each referencing column below reuses the same number, so after re-keying
  // every reference must follow its parent.
  auto run = [&](const char* s, const Params& p) { ASSERT_TRUE(db.execute(s, p)) << s; };
  run("INSERT INTO export_presets (id, category, display_name, template_id, created_at, updated_at) "
      "VALUES (?, 'invoice', 'Standard', 'tpl1', 1, 1)",
      {key(7)});
  run("INSERT INTO service_main_catalog (id, user_id, title, price_per_unit, created_at, updated_at) "
      "VALUES (?, 'u1', 'Einzeltherapie', 80, 1, 1)",
      {key(1)});
  run("INSERT INTO service_additional_catalog (id, user_id, title, price, created_at, updated_at) "
      "VALUES (?, 'u1', 'Befundbericht', 20.5, 1, 1)",
      {key(2)});
  run("INSERT INTO service_templates (id, user_id, name, created_at, updated_at) VALUES (?, 'u1', 'Standard', 1, 1)",
      {key(3)});
  run("INSERT INTO service_template_main_service (template_id, main_service_id, created_at, updated_at) "
      "VALUES (?, ?, 1, 1)",
      {key(3), key(1)});
  run("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, invoice_template, created_at, updated_at) "
      "VALUES ('p1', 'u1', 'Eva', 'Berger', 'EB', ?, 100, ?)",
      {key(7), profileUpdatedAt});
  run("INSERT INTO sessions (id, profile_id, session_name, date, time, selected_template_id, created_at, updated_at) "
      "VALUES ('s1', 'p1', 'EB_1_01.02.24', 1, 1, ?, 1, 1)",
      {key(3)});
  run("INSERT INTO session_service_main (session_id, main_service_id, title, price_per_unit, created_at, updated_at) "
      "VALUES ('s1', ?, 'Einzeltherapie', 80, 1, 1)",
      {key(1)});
  run("INSERT INTO account_elements (id, bill_code, billing_account_id, direction, paid_status, payment_method, "
      "source_party_id, beneficiary_party_id, invoice_preset_id, created_at, updated_at) "
      "VALUES ('ae1', 'E24001', 'ba1', 'income', 'unpaid', 'none', 'p1', 'ba1', ?, 1, 1)",
      {key(7)});
  // l1 refers to the main catalog entry and l2, with is_additional 1, to the additional one.
  run("INSERT INTO account_element_services (id, account_element_id, service_id, service_name, cost, amount, "
      "is_additional, created_at, updated_at) VALUES ('l1', 'ae1', ?, 'Einzeltherapie', 80, 1, 0, 1, 1), "
      "('l2', 'ae1', ?, 'Befundbericht', 20.5, 1, 1, 1, 1)",
      {key(1), key(2)});
  run("INSERT INTO account_element_preset_snapshots (id, account_element_id, preset_id, preset_category, display_name, "
      "created_at, updated_at) VALUES ('ps1', 'ae1', ?, 'invoice', 'Standard', 1, 1)",
      {key(7)});
}

TEST_F(MigrationTest, CloudSyncIdentityReKeysIntegerKeysAndRemapsEveryReference) {
  // The registry copy swaps its baseline for the legacy text, so migration 0000 builds the old
  // integer-keyed schema.
  const std::string legacy = legacyInitialSchema();
  std::vector<Migration> registry(migrationRegistry().begin(), migrationRegistry().end());
  registry[0].sql = legacy;
  ASSERT_TRUE(runMigrations(db, std::span(registry).first(1)));
  // Integer keys and a null profile update time, as older databases held them.
  insertPractice(db, [](int n) { return Value(n); }, Value());
  // l3 points at service key 99, which no table holds.
  ASSERT_TRUE(db.execute("INSERT INTO account_element_services (id, account_element_id, service_id, service_name, "
                         "cost, amount, created_at, updated_at) VALUES ('l3', 'ae1', '99', 'gone', 1, 1, 1, 1)"));

  ASSERT_TRUE(runMigrations(db, registry));

  const std::string mainId = text("SELECT id FROM service_main_catalog");
  const std::string additionalId = text("SELECT id FROM service_additional_catalog");
  const std::string templateId = text("SELECT id FROM service_templates");
  const std::string presetId = text("SELECT id FROM export_presets");
  // Every re-keyed table, including both link tables, now has version 4 UUID keys.
  for (const auto& id : {mainId, additionalId, templateId, presetId, text("SELECT id FROM service_template_main_service"),
                         text("SELECT id FROM session_service_main")}) {
    EXPECT_TRUE(std::regex_match(id, kUuidV4)) << id;
  }
  EXPECT_EQ(text("SELECT template_id FROM service_template_main_service"), templateId);
  EXPECT_EQ(text("SELECT main_service_id FROM service_template_main_service"), mainId);
  EXPECT_EQ(text("SELECT main_service_id FROM session_service_main"), mainId);
  EXPECT_EQ(text("SELECT selected_template_id FROM sessions"), templateId);
  EXPECT_EQ(text("SELECT invoice_template FROM profiles"), presetId);
  EXPECT_EQ(text("SELECT invoice_preset_id FROM account_elements"), presetId);
  EXPECT_EQ(text("SELECT preset_id FROM account_element_preset_snapshots"), presetId);
  EXPECT_EQ(text("SELECT service_id FROM account_element_services WHERE id = 'l1'"), mainId);
  EXPECT_EQ(text("SELECT service_id FROM account_element_services WHERE id = 'l2'"), additionalId);
  EXPECT_EQ(text("SELECT service_id FROM account_element_services WHERE id = 'l3'"), "") << "points nowhere, not null";
  // Text keys stay; a missing update time takes the creation time.
  EXPECT_EQ(text("SELECT id FROM profiles"), "p1");
  EXPECT_EQ(text("SELECT template_id FROM export_presets"), "tpl1");
  EXPECT_EQ(scalar("SELECT updated_at FROM profiles"), 100);
  // No helper column whose name starts with two underscores remains on the re-keyed table.
  EXPECT_EQ(scalar("SELECT count(*) FROM pragma_table_info('service_main_catalog') WHERE name LIKE '\\_\\_%' ESCAPE '\\'"), 0);
}

TEST_F(MigrationTest, CloudSyncIdentityKeepsTheKeysOfADatabaseThisProgramCreated) {
  // After 0000 alone the tables already have text keys, so key(n) gives text and the profile has
  // an update time.
  ASSERT_TRUE(migrateTo(1));
  auto key = [](int n) { return Value("k-" + std::to_string(n)); };
  insertPractice(db, key, Value(100));

  // Only integer keys are re-keyed; text keys and their references come through unchanged.
  ASSERT_TRUE(runMigrations(client));
  EXPECT_EQ(text("SELECT id FROM service_main_catalog"), "k-1");
  EXPECT_EQ(text("SELECT main_service_id FROM service_template_main_service"), "k-1");
  EXPECT_EQ(text("SELECT selected_template_id FROM sessions"), "k-3");
  EXPECT_EQ(text("SELECT invoice_template FROM profiles"), "k-7");
  EXPECT_EQ(text("SELECT invoice_preset_id FROM account_elements"), "k-7");
  EXPECT_EQ(text("SELECT service_id FROM account_element_services WHERE id = 'l2'"), "k-2");
  EXPECT_EQ(scalar("SELECT updated_at FROM profiles"), 100);
  // The link row is neither duplicated nor dropped.
  EXPECT_EQ(scalar("SELECT count(*) FROM service_template_main_service"), 1);
}

}  // namespace
}  // namespace caravell::db
