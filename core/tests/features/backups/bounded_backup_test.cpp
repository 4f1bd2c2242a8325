#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <stop_token>

#include "db/migrations.hpp"
#include "features/backups/application/backup_service.hpp"
#include "platform/app_directories.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using caravell::testing::kTestUser;

constexpr std::string_view kNextUser = "bert@example.at";

// The backup before logout on a real database, held at named moments by the
// test's hook instead of by the clock.
class BoundedBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test, {"anna"}));
    session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
  }

  db::DatabaseClient& db() { return test.client(); }
  fs::path autoFolder(std::string_view user = kTestUser) const {
    return resolveUserBackupsDir(test.root(), user) / AppDirectoryConstants::BACKUPS_AUTO;
  }
  std::vector<std::string> namesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::int64_t catalogueRows() {
    auto rows = db().select("SELECT count(*) AS n FROM user_backups");
    return rows && !rows->empty() ? rows->front().integer("n").value_or(-1) : -1;
  }
  // Some megabytes of notes, so the snapshot is a real copy and not a single step.
  void fillDatabase() {
    const std::string text(4096, 'x');
    ASSERT_TRUE(db().withTransaction([&](db::Transaction& tx) -> Result<> {
      for (int i = 0; i < 1500; ++i) {
        if (auto added = tx.execute("INSERT INTO user_notes (title, description, created_at, updated_at) VALUES (?, ?, 1, 1)",
                                    {"note " + std::to_string(i), text});
            !added) {
          return err(added.error());
        }
      }
      return {};
    }));
  }
  // What logout and the next login of another user do to the shared client and session.
  void switchTo(std::string_view user, std::string id) {
    session.end();
    db().closeDatabase();
    session.begin(SessionUser{.id = id, .name = std::string(user), .country = "AT"});
    ASSERT_TRUE(db().initializeDatabase(kTestPassphrase, user));
    ASSERT_TRUE(db::runMigrations(db()));
  }

  caravell::testing::TestDatabase test;
  SessionContext session;
  caravell::testing::FakeClock clock;
  TimeZone zone{"Europe/Vienna"};
  std::function<void(std::string_view)> hook;
  std::shared_ptr<FileStoreGate> filesGate = std::make_shared<FileStoreGate>();
  BackupService service{BackupServiceDeps{
      .database = test.client(),
      .session = session,
      .clock = clock,
      .timeZone = zone,
      .appRoot = test.root(),
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
      .progress = {},
      .killPoint = [this](std::string_view point) {
        if (hook) hook(point);
      },
      .freeSpace = {},
      .filesGate = filesGate,
  }};
};

TEST_F(BoundedBackupTest, TheBoundInterruptsARunningSnapshotAndLeavesNothingBehind) {
  fillDatabase();
  std::stop_source bound;
  bool snapshotWasRunning = false;
  hook = [&](std::string_view point) {
    if (point != kAutoSnapshotRunning) return;
    snapshotWasRunning = true;
    bound.request_stop();  // the bound is reached while the engine copies
  };
  // The clock's bound is far away: only the stop above can end the wait.
  const auto outcome = service.runBoundedAutoBackup("logout", std::chrono::hours(1), bound.get_token());
  EXPECT_FALSE(outcome.finishedInTime);
  EXPECT_FALSE(outcome.created);
  EXPECT_EQ(service.waitForLateWork(), LateBackupEnd::Interrupted);
  EXPECT_TRUE(snapshotWasRunning);
  EXPECT_EQ(catalogueRows(), 0);
  EXPECT_EQ(namesIn(autoFolder()), std::vector<std::string>{});
  for (const auto& name : namesIn(resolveUserBackupsDir(test.root(), kTestUser))) {
    EXPECT_EQ(name, "auto") << "no snapshot or workspace left";
  }
  // The database is usable at once, and the next backup is complete.
  hook = {};
  auto next = service.createAutoBackup(false);
  ASSERT_TRUE(next && next->has_value()) << (next ? "skipped" : next.error().message);
}

TEST_F(BoundedBackupTest, ABackupPastItsBoundNeverWritesIntoTheNextLoginAndIsAdoptedByItsOwner) {
  std::stop_source bound;
  std::promise<void> nextLoginOpen;
  auto nextLoginOpened = nextLoginOpen.get_future();
  hook = [&](std::string_view point) {
    if (point != kAutoSnapshotWritten) return;
    bound.request_stop();     // the caller gets control back …
    nextLoginOpened.wait();   // … and another user logs in before the file is sealed
  };
  const auto outcome = service.runBoundedAutoBackup("logout", std::chrono::hours(1), bound.get_token());
  EXPECT_FALSE(outcome.finishedInTime);

  switchTo(kNextUser, "bert");
  ASSERT_TRUE(caravell::testing::addTestUser(db(), "bert"));
  nextLoginOpen.set_value();
  EXPECT_EQ(service.waitForLateWork(), LateBackupEnd::LeftForAdoption);
  EXPECT_EQ(catalogueRows(), 0) << "the next user's catalogue is untouched";
  EXPECT_EQ(namesIn(autoFolder(kNextUser)), std::vector<std::string>{});
  const auto left = namesIn(autoFolder());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].ends_with(".db.enc"));
  EXPECT_EQ(left[1], left[0] + ".adopt");

  // The owner logs in again: the file joins the catalogue, the note goes.
  hook = {};
  switchTo(kTestUser, "anna");
  service.adoptLateBackups();
  auto listed = service.list();
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().encryptedFileName, left[0]);
  EXPECT_EQ(listed->front().backupType, "auto");
  EXPECT_TRUE(listed->front().snapshot.complete());
  EXPECT_EQ(namesIn(autoFolder()), std::vector<std::string>{left[0]});
  // Restorable: it is exactly what was written.
  EXPECT_TRUE(service.restoreAutoBackup(*listed->front().id));
}

TEST_F(BoundedBackupTest, ABackupWithinItsBoundIsRecordedAndTheDestructiveMarkForcesTheNext) {
  const auto first = service.runBoundedAutoBackup("logout", std::chrono::hours(1));
  EXPECT_TRUE(first.finishedInTime);
  EXPECT_TRUE(first.created);
  const auto unchanged = service.runBoundedAutoBackup("logout", std::chrono::hours(1));
  EXPECT_TRUE(unchanged.finishedInTime);
  EXPECT_FALSE(unchanged.created) << "nothing changed";
  service.markDestructiveDataChange();
  const auto marked = service.runBoundedAutoBackup("window-close", std::chrono::hours(1));
  EXPECT_TRUE(marked.created) << "the mark forces one";
  EXPECT_FALSE(service.consumeDestructiveDataChange()) << "and is used up";
  EXPECT_EQ(catalogueRows(), 2);
}

// The documents and the snapshot of a full backup are of one moment: uploads and
// deletes (which pass the gate) wait while the backup reads them.
TEST_F(BoundedBackupTest, AFullBackupHoldsUploadsAndDeletesWhileItReadsTheDocuments) {
  const fs::path document = resolveUserFilesDir(test.root(), kTestUser) / "befund.pdf";
  fs::create_directories(document.parent_path());
  std::ofstream(document) << "document";
  std::optional<bool> changeCouldPass;
  hook = [&](std::string_view point) {
    if (point == kFullDocumentsRead) changeCouldPass = filesGate->tryChange().owns_lock();
  };
  auto full = service.createFullBackup(test.root() / "praxis.cvbackup", std::nullopt);
  ASSERT_TRUE(full) << full.error().message;
  ASSERT_TRUE(changeCouldPass.has_value()) << "the backup reached the point after reading";
  EXPECT_FALSE(*changeCouldPass) << "an upload or delete would have waited";
  EXPECT_TRUE(filesGate->tryChange().owns_lock()) << "and passes once the backup has read them";
}

// Edits the activity time does not see still count as changes.
TEST_F(BoundedBackupTest, EveryKindOfEditMakesTheNextAutoBackup) {
  const std::vector<std::pair<const char*, std::string>> edits = {
      {"a protocol saved",
       "INSERT INTO editor_contents (content_type, entity_id, content, created_at, updated_at) "
       "VALUES ('session_official_protocol', 's1', 'text', 1, 1)"},
      {"the protocol changed", "UPDATE editor_contents SET content = 'more text'"},
      {"a document added",
       "INSERT INTO files_metadata (entity_type, entity_id, category, relative_path, display_name, original_name, "
       "mime_type, size, created_at, updated_at) VALUES ('profile', 'p1', 'document', 'a.pdf', 'a', 'a.pdf', "
       "'application/pdf', 3, 1, 1)"},
      {"a document removed", "DELETE FROM files_metadata"},
  };
  ASSERT_TRUE(service.createAutoBackup(false));
  for (const auto& [name, sql] : edits) {
    auto unchanged = service.createAutoBackup(false);
    ASSERT_TRUE(unchanged) << name;
    EXPECT_FALSE(unchanged->has_value()) << name << ": nothing changed before it";
    ASSERT_TRUE(db().execute(sql)) << name;
    auto made = service.createAutoBackup(false);
    ASSERT_TRUE(made) << name;
    EXPECT_TRUE(made->has_value()) << name;
  }
}

}  // namespace
}  // namespace caravell::backups
