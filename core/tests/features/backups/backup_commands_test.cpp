/*
 * Drives the backup commands through a `CommandTable` with JSON arguments, the way the page calls
 * them, and checks the JSON answers. `SetUp` registers the commands against one `BackupService`,
 * and the folder-backed open dialog is built on `pickFolder`. Each test fills that folder with
 * `offer()` and then calls `backups.pickFile`. The pick returns a token that later `previewFile`
 * and `restoreFile` calls pass back. That token is tied to the session that picked and is spent by
 * one restore. `RecordingOpener` stands in for the opener so the `reveal` test can see which path
 * was handed over.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "features/backups/commands.hpp"
#include "platform/app_directories.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using caravell::testing::kTestUser;
using nlohmann::json;

// Truncates on open, so writing a name twice leaves only the latest bytes.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Records every path given to `openPath` and succeeds, so a test can check what `backups.reveal`
// asked to open; `openUrl` does nothing and also succeeds.
class RecordingOpener : public Opener {
 public:
  Result<> openUrl(const std::string&) override { return {}; }
  Result<> openPath(const fs::path& path) override {
    opened.push_back(path);
    return {};
  }
  std::vector<fs::path> opened;
};

// The page's side of picking a file to restore from: a token, never a path.
class BackupCommandsTest : public ::testing::Test {
 protected:
  // The session's user id "anna" matches the `user_id` that `addProfile` writes; the maintenance
  // dependency is deliberately null.
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test, {"anna"}));
    session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
    registerBackupCommands(table, BackupCommandDeps{.service = service,
                                                    .saveDialog = std::make_shared<NoSaveDialog>(),
                                                    .openDialog = std::make_shared<FolderOpenFilesDialog>(pickFolder),
                                                    .opener = opener,
                                                    .session = session,
                                                    .maintenance = nullptr,
                                                    .events = events,
                                                    .clock = clock,
                                                    .timeZone = zone});
  }

  // Returns the whole answer envelope; tests read its `ok`, `value` and `error` members.
  json call(const std::string& command, const json& args = json::object()) { return table.invoke(command, args); }
  void addProfile(const std::string& id) {
    ASSERT_TRUE(test.client().execute("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, "
                                      "created_at, updated_at) VALUES (?, 'anna', 'Eva', 'M', ?, 1, 1)",
                                      {id, "code-" + id}));
  }
  // Answers -1 when the query fails or yields no row, so a broken count never equals the expected
  // 1 or 2.
  std::int64_t profileCount() {
    auto rows = test.client().select("SELECT count(*) AS n FROM profiles");
    return rows && !rows->empty() ? rows->front().integer("n").value_or(-1) : -1;
  }
  // The folder holds exactly `files` (name → bytes, or a copy of a file when the bytes name one).
  void offer(const std::map<std::string, std::string>& files) {
    // Clearing first keeps files from an earlier case or loop round out of the next pick.
    fs::remove_all(pickFolder);
    fs::create_directories(pickFolder);
    for (const auto& [name, bytes] : files) writeFile(pickFolder / name, bytes);
  }

  caravell::testing::TestDatabase test;
  SessionContext session;
  caravell::testing::FakeClock clock;
  TimeZone zone{"Europe/Vienna"};
  EventBus events;
  CommandTable table{session};
  // Members initialise in declaration order, so `test` already exists here and in `service` below.
  fs::path pickFolder = test.root() / "picked";
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  // Free space is reported as 2^40 bytes, so space checks never refuse.
  std::shared_ptr<BackupService> service = std::make_shared<BackupService>(BackupServiceDeps{
      .database = test.client(),
      .session = session,
      .clock = clock,
      .timeZone = zone,
      .appRoot = test.root(),
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
      .progress = {},
      .killPoint = {},
      .freeSpace = [](const fs::path&) { return std::uintmax_t{1} << 40; },
  });
};

// Both backups are made while only `p1` exists, so each restore must bring the count back to 1.
TEST_F(BackupCommandsTest, APickedFullOrAutoBackupFileIsPreviewedAndRestoredByToken) {
  addProfile("p1");
  const fs::path full = test.root() / "elsewhere" / "praxis.cvbackup";
  ASSERT_TRUE(service->createFullBackup(full, crypto::SecretString("geheim")));
  auto autoBackup = service->createAutoBackup(true);
  ASSERT_TRUE(autoBackup && autoBackup->has_value());
  const std::string fullBytes = caravell::testing::readBytes(full);
  const std::string autoBytes = caravell::testing::readBytes((*autoBackup)->path);

  // The auto backup's bytes are offered under a new name in the picked folder, apart from the
  // backups folder.
  for (const auto& [name, bytes, type] : {std::tuple{"praxis.cvbackup", fullBytes, "full"},
                                          std::tuple{"copied.db.enc", autoBytes, "auto"}}) {
    // One extra profile per round; the previous round's restore left 1, so the count is 2 again.
    addProfile(std::string("extra-") + type);
    ASSERT_EQ(profileCount(), 2) << type;
    offer({{name, bytes}});
    const auto picked = call("backups.pickFile");
    ASSERT_TRUE(picked["ok"]) << picked.dump();
    EXPECT_EQ(picked["value"]["status"], "picked");
    const auto& file = picked["value"]["file"];
    EXPECT_EQ(file["backupType"], type);
    EXPECT_EQ(file["fileName"], name);
    EXPECT_EQ(file["sizeBytes"], bytes.size());
    // The serialised answer must not contain the picked folder's path anywhere.
    EXPECT_EQ(picked.dump().find(pickFolder.string()), std::string::npos) << "the page never sees the path";
    const std::string token = file["token"];

    const auto preview = call("backups.previewFile", {{"token", token}});
    ASSERT_TRUE(preview["ok"]) << preview.dump();
    EXPECT_EQ(preview["value"]["requiresPassword"], std::string(type) == "full") << type;
    if (std::string(type) == "full") {
      const auto opened = call("backups.previewFile", {{"token", token}, {"password", "geheim"}});
      EXPECT_EQ(opened["value"]["manifest"]["numberOfProfiles"], 1) << opened.dump();
      // A wrong password is refused, and the count check after it shows the data untouched.
      const auto wrong = call("backups.restoreFile", {{"token", token}, {"password", "falsch"}});
      EXPECT_EQ(wrong["error"]["code"], "BACKUP_WRONG_PASSWORD");
      EXPECT_EQ(profileCount(), 2) << "a refusal changes nothing";
    }
    // The password is passed for the auto round too, and the restore still succeeds.
    const auto restored = call("backups.restoreFile", {{"token", token}, {"password", "geheim"}});
    ASSERT_TRUE(restored["ok"]) << restored.dump();
    EXPECT_EQ(profileCount(), 1) << type;
    EXPECT_TRUE(restored["value"]["safetyBackup"].is_object());
    // Reusing the same token after a successful restore is refused as expired.
    EXPECT_EQ(call("backups.restoreFile", {{"token", token}})["error"]["code"], "BACKUP_PICK_EXPIRED")
        << "a token restores once";
  }
}

// Every refused pick must carry its own error code and be flagged `expected`.
TEST_F(BackupCommandsTest, PicksThatAreNoBackupAreNamedAndRefusedBeforeAnyKeyWork) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string code;  // empty: cancelled
  };
  // The zip case starts with the ZIP local-header signature and the database case with the SQLite
  // header string; each is padded to 64 bytes.
  const std::vector<Case> cases = {
      {"nothing picked", {}, ""},
      {"a plain archive", {{"backup.zip", std::string("PK\x03\x04", 4) + std::string(64, 'z')}}, "BACKUP_PLAIN_ZIP"},
      {"a plain database", {{"caravell.db", std::string("SQLite format 3\0", 16) + std::string(64, 'x')}},
       "BACKUP_PLAIN_DATABASE"},
      {"any other file", {{"notes.txt", std::string(64, 'n')}}, "BACKUP_UNSUPPORTED_FILE"},
      {"two files", {{"a.cvbackup", std::string(64, 'a')}, {"b.cvbackup", std::string(64, 'b')}}, "BACKUP_PICK_ONE"},
  };
  for (const auto& c : cases) {
    offer(c.files);
    const auto answer = call("backups.pickFile");
    if (c.code.empty()) {
      EXPECT_EQ(answer["value"], (json{{"status", "cancelled"}, {"file", nullptr}})) << c.name;
      continue;
    }
    ASSERT_FALSE(answer["ok"].get<bool>()) << c.name;
    EXPECT_EQ(answer["error"]["code"], c.code) << c.name;
    EXPECT_TRUE(answer["error"]["expected"].get<bool>()) << c.name;
  }
  // A token belongs to the login that picked the file.
  offer({{"praxis.cvbackup", std::string(64, 'p')}});
  // A `.cvbackup` name with arbitrary bytes still gets a token here.
  const std::string token = call("backups.pickFile")["value"]["file"]["token"];
  // Ending and restarting a session for the same user makes the earlier token expire.
  session.end();
  session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
  EXPECT_EQ(call("backups.previewFile", {{"token", token}})["error"]["code"], "BACKUP_PICK_EXPIRED");
}

TEST_F(BackupCommandsTest, RevealOpensTheFolderOfTheBackupFile) {
  auto made = service->createAutoBackup(true);
  ASSERT_TRUE(made && made->has_value());
  // The id comes from the catalogue entry the auto backup created.
  const auto id = *(*made)->id;
  ASSERT_TRUE(call("backups.reveal", {{"id", id}})["ok"]);
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], fs::path((*made)->path).parent_path()) << "the folder, never the file itself";
  // With the file deleted, reveal fails and the opener is not called a second time.
  fs::remove((*made)->path);
  EXPECT_EQ(call("backups.reveal", {{"id", id}})["error"]["code"], "BACKUP_FILE_NOT_FOUND");
  EXPECT_EQ(opener->opened.size(), 1u);
}

}  // namespace
}  // namespace caravell::backups
