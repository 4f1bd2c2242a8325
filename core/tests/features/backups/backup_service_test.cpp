/*
 * Drives the backup service end to end against a real migrated, encrypted database and a real user
 * folder. The fixture wires the service to a fake clock, a fixed database key and a free-space
 * value the test can lower, and it records progress labels. Its helpers read back the profiles,
 * the backup catalogue and a hash of every file in the user's folder. The tests cover skip and
 * force of auto backups, full backups with a password, refusals that must leave the folder byte
 * for byte as it was, pruning of old auto backups, and a restore killed at each named moment in a
 * forked child. In that last test, recovery and reopening must then show exactly the old state or
 * the new one.
 */
#include "features/backups/application/backup_service.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include "crypto/digest.hpp"
#include "db/migrations.hpp"
#include "features/backups/data/envelope_files.hpp"
#include "platform/app_directories.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using caravell::testing::kTestUser;

// Creates missing parent folders and truncates, so a test can overwrite a backup file in place.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BackupServiceTest : public ::testing::Test {
 protected:
  // Opens a migrated database for the user row "anna" and starts a session, both of which the
  // service reads through its dependencies.
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test, {"anna"}));
    session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
  }

  db::DatabaseClient& db() { return test.client(); }
  fs::path userRoot() const { return resolveUserRootDir(test.root(), kTestUser); }
  fs::path files() const { return resolveUserFilesDir(test.root(), kTestUser); }

  // Advances the fake clock five seconds before each insert, so every profile carries a later
  // timestamp than the one before.
  void addProfile(const std::string& id, const std::string& lastName) {
    clock.advance(std::chrono::seconds(5));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
    ASSERT_TRUE(db().execute("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, "
                             "updated_at) VALUES (?, 'anna', 'Eva', ?, ?, ?, ?)",
                             {id, lastName, "code-" + id, now, now}));
  }
  // Returns "id:last_name" sorted by id, so whole database states compare as one vector.
  std::vector<std::string> profiles() {
    std::vector<std::string> out;
    auto rows = db().select("SELECT id || ':' || last_name AS p FROM profiles ORDER BY id");
    if (rows) {
      for (const auto& row : *rows) out.push_back(*row.text("p"));
    }
    return out;
  }
  // Returns "type:file name" entries sorted, so the checks do not depend on the order the service
  // lists them in.
  std::vector<std::string> catalogue() {
    std::vector<std::string> out;
    auto all = service.list();
    if (all) {
      for (const auto& b : *all) out.push_back(b.backupType + ":" + b.encryptedFileName);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every byte of the user's folder but the engine's shared-memory index, which readers touch.
  std::map<std::string, std::string> userTree() {
    std::map<std::string, std::string> tree;
    // Folders are stored with a trailing slash and an empty value, and files as a hex SHA-256 of
    // their content. A refusal that adds, removes or changes anything therefore shows up as a
    // difference.
    for (const auto& entry : fs::recursive_directory_iterator(userRoot())) {
      const auto relative = entry.path().lexically_relative(userRoot()).generic_string();
      if (relative.ends_with("-shm")) continue;
      if (!entry.is_regular_file()) {
        tree[relative + "/"] = "";
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      tree[relative] = crypto::toHex(crypto::sha256(crypto::asBytes(std::string(std::istreambuf_iterator<char>(in), {}))));
    }
    return tree;
  }
  // Top-level names only, used to prove that no workspace or moved-aside folder is left beside
  // "backups" and "data".
  std::vector<std::string> rootNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(userRoot())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  caravell::testing::TestDatabase test;
  SessionContext session;
  caravell::testing::FakeClock clock;
  TimeZone zone{"Europe/Vienna"};
  // 2^40 bytes, so disk space never limits a backup unless a case lowers it.
  std::uintmax_t freeBytes = std::uintmax_t{1} << 40;
  std::vector<std::string> progress;
  // The kill-point hook is empty here. Free space is read through the fixture field, so a case can
  // change it between calls.
  BackupService service{BackupServiceDeps{
      .database = test.client(),
      .session = session,
      .clock = clock,
      .timeZone = zone,
      .appRoot = test.root(),
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
      .progress = [this](const BackupProgress& p) { progress.push_back(std::string(p.labelKey)); },
      .killPoint = {},
      .freeSpace = [this](const fs::path&) { return freeBytes; },
  }};
};

TEST_F(BackupServiceTest, AnAutoBackupIsSkippedWhenNothingChangedAndRestoresInPlace) {
  addProfile("p1", "Alt");
  writeFile(files() / "befund.pdf", "document");
  auto first = service.createAutoBackup(false);
  ASSERT_TRUE(first) << first.error().message;
  ASSERT_TRUE(first->has_value());
  EXPECT_TRUE(fs::exists((*first)->path));
  // The three progress labels of an auto backup arrive in this order.
  EXPECT_EQ(progress, (std::vector<std::string>{"backups.progress.exporting_db_snapshot",
                                                "backups.progress.encrypting_backup",
                                                "backups.progress.saving_metadata"}));

  auto unchanged = service.createAutoBackup(false);
  ASSERT_TRUE(unchanged);
  // The call succeeds with an empty value when the fingerprint matches the newest auto backup.
  EXPECT_FALSE(unchanged->has_value()) << "nothing changed since the newest auto backup";
  // Moves the clock on so the forced backup gets a later timestamp than the first.
  clock.advance(std::chrono::seconds(1));
  auto forced = service.createAutoBackup(true);
  ASSERT_TRUE(forced && forced->has_value());

  addProfile("p2", "Neu");
  ASSERT_TRUE(service.restoreAutoBackup(*(*first)->id)) << "restore";
  EXPECT_EQ(profiles(), (std::vector<std::string>{"p1:Alt"}));
  // Three entries: the two auto backups and the safety backup that the restore took of the live
  // data.
  EXPECT_EQ(catalogue().size(), 3u) << "both auto backups and the one before the restore listed, none twice";
  EXPECT_EQ(caravell::testing::readBytes(files() / "befund.pdf"), "document") << "documents stay";
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"backups", "data"})) << "no workspace left";
  EXPECT_TRUE(db().isDbInitialized());
}

TEST_F(BackupServiceTest, AFullBackupWithPasswordRestoresDataAndDocuments) {
  addProfile("p1", "Alt");
  writeFile(files() / "befund.pdf", "old document");
  const fs::path destination = test.root() / "elsewhere" / "praxis.cvbackup";
  // The surrounding spaces in the password are accepted later without them, by the preview and by
  // the restore.
  auto full = service.createFullBackup(destination, crypto::SecretString("  geheim "));
  ASSERT_TRUE(full) << full.error().message;
  EXPECT_TRUE(full->requiresUserPassword);
  // The catalogue records the hash of the encrypted file as written to the chosen destination.
  EXPECT_EQ(sha256OfFile(destination).value(), full->encryptedSha256);
  EXPECT_FALSE(fs::exists(userRoot() / "backups" / "_temp"));

  ASSERT_TRUE(db().execute("UPDATE profiles SET last_name = 'Geaendert' WHERE id = 'p1'"));
  fs::remove(files() / "befund.pdf");
  writeFile(files() / "neu.pdf", "new document");
  const auto changed = userTree();

  // A password-protected backup is refused without a password and with a wrong one. Both codes are
  // checked before the folder comparison below.
  auto none = service.restoreFullBackup(*full->id, std::nullopt);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, "BACKUP_PASSWORD_REQUIRED");
  auto wrong = service.restoreFullBackup(*full->id, crypto::SecretString("falsch"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().code, "BACKUP_WRONG_PASSWORD");
  EXPECT_EQ(userTree(), changed) << "refusals change nothing";

  // The preview decrypts the external file and reads its manifest without changing the live data.
  auto preview = service.previewFullBackup(destination, crypto::SecretString("geheim"));
  ASSERT_TRUE(preview) << preview.error().message;
  ASSERT_TRUE(preview->manifest);
  EXPECT_EQ((*preview->manifest)["numberOfProfiles"], 1);
  EXPECT_EQ((*preview->manifest)["fileCount"], 1);

  std::optional<Backup> safety;
  ASSERT_TRUE(service.restoreFullBackup(*full->id, crypto::SecretString("geheim"), &safety));
  EXPECT_EQ(profiles(), (std::vector<std::string>{"p1:Alt"}));
  EXPECT_EQ(caravell::testing::readBytes(files() / "befund.pdf"), "old document");
  EXPECT_FALSE(fs::exists(files() / "neu.pdf"));
  ASSERT_TRUE(safety) << "the live data was saved before it was replaced";
  // The full backup stays in the catalogue after the restore, next to the safety auto backup.
  EXPECT_EQ(catalogue(), (std::vector<std::string>{"auto:" + safety->encryptedFileName, "full:praxis.cvbackup"}));
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"backups", "data"}));

  // A mistaken restore is undone by the backup taken before it.
  std::int64_t safetyId = 0;
  const auto listed = service.list();
  ASSERT_TRUE(listed);
  for (const auto& b : *listed) {
    // The safety backup is found by file name because the restore rewrites the catalogue rows.
    if (b.encryptedFileName == safety->encryptedFileName) safetyId = *b.id;
  }
  auto undone = service.restoreAutoBackup(safetyId);
  ASSERT_TRUE(undone) << undone.error().message;
  // Restoring the safety backup brings back the edit that was made after the full backup.
  EXPECT_EQ(profiles(), (std::vector<std::string>{"p1:Geaendert"}));
}

// A restore leaves the change counter past every state recorded before it, so the
// next edit is never mistaken for the state of an older backup.
TEST_F(BackupServiceTest, AfterARestoreTheNextEditIsNeverMistakenForAnOlderState) {
  addProfile("p1", "Alt");
  auto old = service.createAutoBackup(true);
  ASSERT_TRUE(old && old->has_value());
  // Five updates raise the change counter past the value stored with the old backup.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(db().execute("UPDATE profiles SET last_name = 'x' || ? WHERE id = 'p1'", {i}));
  std::optional<Backup> safety;
  ASSERT_TRUE(service.restoreAutoBackup(*(*old)->id, &safety));
  ASSERT_TRUE(safety);
  auto counter = db().select("SELECT value FROM data_change_counter");
  ASSERT_TRUE(counter && !counter->empty());
  // After the restore, the live counter must exceed the counter stored in the safety backup, which
  // was taken at the highest state before the restore.
  EXPECT_GT(*counter->front().integer("value"), *safety->snapshot.changeCount);
}

TEST_F(BackupServiceTest, EveryRefusalLeavesTheUsersFolderAsItWas) {
  addProfile("p1", "Alt");
  writeFile(files() / "befund.pdf", "document");
  auto autoBackup = service.createAutoBackup(true);
  ASSERT_TRUE(autoBackup && autoBackup->has_value());
  const fs::path fullFile = test.root() / "praxis.cvbackup";
  auto full = service.createFullBackup(fullFile, std::nullopt);
  ASSERT_TRUE(full);

  // A backup from a newer program: its history names a migration this build lacks.
  ASSERT_TRUE(db().execute("INSERT INTO __schema_migrations (tag, created_at) VALUES ('9999_from-the-future', 1)"));
  auto newer = service.createFullBackup(test.root() / "newer.cvbackup", std::nullopt);
  ASSERT_TRUE(newer);
  ASSERT_TRUE(db().execute("DELETE FROM __schema_migrations WHERE tag = '9999_from-the-future'"));

  // The same archive sealed under another account's key.
  const fs::path foreign = test.root() / "foreign.cvbackup";
  {
    const fs::path plain = test.root() / "foreign.zip";
    // Re-seals the same archive content under a different key, so only the key differs from a
    // valid backup.
    ASSERT_TRUE(decryptEnvelopeToFile(crypto::SecretString(kTestPassphrase), fullFile, plain));
    ASSERT_TRUE(encryptFileToEnvelope(crypto::SecretString("another account's database key!!"), plain, foreign));
    fs::remove(plain);
  }
  const fs::path plainZip = test.root() / "plain.zip";
  // The bytes begin with the ZIP local file header signature, so the file looks like an
  // unencrypted archive.
  writeFile(plainZip, std::string("PK\x03\x04", 4) + std::string(100, 'z'));
  // Added after all backups were made, so any restore that got through would visibly drop p2.
  addProfile("p2", "Neu");

  struct Case {
    const char* name;
    std::function<Result<>()> attempt;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"another account", [&] { return service.restoreExternalFullBackup(foreign, std::nullopt); },
       std::string(kBackupNotDecryptable)},
      {"a plain archive", [&] { return service.restoreExternalFullBackup(plainZip, std::nullopt); },
       std::string(kBackupPlainZip)},
      {"a newer schema", [&] { return service.restoreExternalFullBackup(test.root() / "newer.cvbackup", std::nullopt); },
       std::string(kBackupNewerSchema)},
      {"too little disk space",
       [&] {
         // Lowered only for this call and put back before returning, so later cases still have
         // space.
         freeBytes = 1024;
         auto result = service.restoreFullBackup(*full->id, std::nullopt);
         freeBytes = std::uintmax_t{1} << 40;
         return result;
       },
       std::string(kBackupDiskFull)},
      {"a changed auto backup file",
       [&] {
         const std::string path = (*autoBackup)->path;
         auto bytes = caravell::testing::readBytes(path);
         // Flipping one bit keeps the size but breaks the stored hash.
         bytes[40] ^= 1;
         writeFile(path, bytes);
         return service.restoreAutoBackup(*(*autoBackup)->id);
       },
       "BACKUP_INTEGRITY_ERROR"},
  };
  for (const auto& c : cases) {
    const auto before = userTree();
    const auto result = c.attempt();
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().code, c.code) << c.name << ": " << result.error().message;
    auto after = userTree();
    // This case changes the backup file itself, so that one path is removed from both snapshots
    // before they are compared.
    if (std::string(c.name) == "a changed auto backup file") {
      after.erase(fs::path((*autoBackup)->path).lexically_relative(userRoot()).generic_string());
      auto expected = before;
      expected.erase(fs::path((*autoBackup)->path).lexically_relative(userRoot()).generic_string());
      EXPECT_EQ(after, expected) << c.name;
    } else {
      EXPECT_EQ(after, before) << c.name;
    }
    // Neither the database nor the profiles may change on any refusal.
    EXPECT_EQ(profiles(), (std::vector<std::string>{"p1:Alt", "p2:Neu"})) << c.name;
  }
}

TEST_F(BackupServiceTest, TheFiftyFirstAutoBackupPrunesTheOldestButNoFullBackup) {
  const fs::path autoFolder = userRoot() / "backups" / "auto";
  // Seeds 50 auto rows with increasing created_at values and real files. The rows carry no
  // fingerprint columns, so the next unforced backup is not skipped.
  for (int i = 0; i < 50; ++i) {
    Backup old;
    old.backupType = std::string(kBackupTypeAuto);
    old.createdAt = 1000 + i;
    old.encryptedFileName = "old-" + std::to_string(i) + ".db.enc";
    old.path = (autoFolder / old.encryptedFileName).string();
    writeFile(old.path, "x");
    ASSERT_TRUE(db().execute("INSERT INTO user_backups (backup_type, created_at, framework_version, schema_version, "
                             "path, encrypted_file_name) VALUES ('auto', ?, '1', 1, ?, ?)",
                             {old.createdAt, old.path, old.encryptedFileName}));
  }
  // A full backup row with a path outside the user folder must survive pruning.
  ASSERT_TRUE(db().execute("INSERT INTO user_backups (backup_type, created_at, framework_version, schema_version, "
                           "path, encrypted_file_name) VALUES ('full', 1, '1', 1, '/elsewhere/x.cvbackup', 'x.cvbackup')"));
  auto newest = service.createAutoBackup(false);
  ASSERT_TRUE(newest && newest->has_value());
  const auto names = catalogue();
  // 51 = 50 autos after pruning one plus the one full backup. The oldest auto loses both its row
  // and its file, and the next oldest stays.
  EXPECT_EQ(names.size(), 51u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "auto:old-0.db.enc"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "full:x.cvbackup"), 1);
  EXPECT_FALSE(fs::exists(autoFolder / "old-0.db.enc"));
  EXPECT_TRUE(fs::exists(autoFolder / "old-1.db.enc"));
}

// The crash test on real files: a forked child restores and is killed at one
// named moment; the parent runs the login's recovery and opens the database.
TEST_F(BackupServiceTest, ARestoreKilledAtAnyMomentOpensAsExactlyOldOrNew) {
  // The "fast" style forks and runs the statement directly in the child, so the child shares this
  // fixture's objects.
  GTEST_FLAG_SET(death_test_style, "fast");
  addProfile("p1", "Alt");
  writeFile(files() / "befund.pdf", "old document");
  auto full = service.createFullBackup(test.root() / "praxis.cvbackup", std::nullopt);
  ASSERT_TRUE(full) << full.error().message;
  auto autoBackup = service.createAutoBackup(true);
  ASSERT_TRUE(autoBackup && autoBackup->has_value());
  // After both backups, a new profile and a swapped document make the live state differ from both
  // of them.
  addProfile("p2", "Neu");
  fs::remove(files() / "befund.pdf");
  writeFile(files() / "neu.pdf", "new document");

  const std::vector<std::string> before = {"p1:Alt", "p2:Neu"};
  const std::vector<std::string> restored = {"p1:Alt"};
  struct Case {
    std::string_view point;
    bool endsRestored;
  };
  // Kill points before the commit mark must recover to the old state. The commit mark and any
  // point after it must recover to the restored one.
  const std::vector<Case> cases = {{kKillAfterJournal, false},   {kKillAfterLiveAside, false},
                                   {kKillAfterStagedIn, false},  {kKillAfterCommitMark, true},
                                   {kKillAfterOldRemoved, true}};
  for (const bool fullRestore : {true, false}) {
    for (const auto& c : cases) {
      const std::string label = std::string(fullRestore ? "full " : "auto ") + std::string(c.point);
      BackupService dying(BackupServiceDeps{
          .database = test.client(),
          .session = session,
          .clock = clock,
          .timeZone = zone,
          .appRoot = test.root(),
          .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
          .progress = {},
          .killPoint = [point = c.point](std::string_view reached) {
            // SIGKILL cannot be caught, so the child stops with no cleanup, the way a crash would
            // stop it.
            if (reached == point) std::raise(SIGKILL);
          },
          .freeSpace = [](const fs::path&) { return std::uintmax_t{1} << 40; },
      });
      // A restore re-inserts the catalogue, so ids change: find the rows by file.
      const std::string wanted = fullRestore ? full->encryptedFileName : (*autoBackup)->encryptedFileName;
      std::int64_t id = 0;
      const auto listed = service.list();
      ASSERT_TRUE(listed) << label;
      for (const auto& b : *listed) {
        if (b.encryptedFileName == wanted) id = *b.id;
      }
      // An id of zero means the backup row was not found after earlier restores.
      ASSERT_NE(id, 0) << label;
      // Only the child holds the database open: a connection the parent kept would
      // clean up files by name on closing, which the killed program never does.
      db().closeDatabase();
      // The child opens its own connection and restores. If no kill point fires, it exits
      // normally, and the death assertion fails with the printed message.
      EXPECT_EXIT((void)db().initializeDatabase(kTestPassphrase, kTestUser);
                  {
                    auto result = fullRestore ? dying.restoreFullBackup(id, std::nullopt) : dying.restoreAutoBackup(id);
                    std::fprintf(stderr, "restore ended without the kill: %s\n",
                                 result ? "done" : result.error().message.c_str());
                    std::exit(0);
                  },
                  ::testing::KilledBySignal(SIGKILL), "")
          << label;

      // What the next login does: recovery first, then the database opens.
      ASSERT_TRUE(recoverInterruptedRestore(userRoot())) << label;
      ASSERT_TRUE(db().initializeDatabase(kTestPassphrase, kTestUser)) << label;
      // Migrations run again as a login would, on whatever state recovery left.
      ASSERT_TRUE(db::runMigrations(db())) << label;
      EXPECT_EQ(profiles(), c.endsRestored ? restored : before) << label;
      // An auto restore replaces only the database, so the new document stays either way. A full
      // restore swaps documents only when it ends restored.
      const bool newDocuments = !c.endsRestored || !fullRestore;
      EXPECT_EQ(fs::exists(files() / "neu.pdf"), newDocuments) << label;
      EXPECT_EQ(fs::exists(files() / "befund.pdf"), !newDocuments) << label;
      // Recovery never removes auto backup files.
      EXPECT_TRUE(fs::exists((*autoBackup)->path)) << label << ": auto backups all there";
      EXPECT_EQ(rootNames(), (std::vector<std::string>{"backups", "data"})) << label;

      // Back to the state before the restore for the next moment.
      if (c.endsRestored) {
        // Puts p2 back, and for a full restore the new document set too, so the next kill point
        // starts from the same live state.
        addProfile("p2", "Neu");
        if (fullRestore) {
          fs::remove(files() / "befund.pdf");
          writeFile(files() / "neu.pdf", "new document");
        }
      }
    }
  }
}

}  // namespace
}  // namespace caravell::backups
