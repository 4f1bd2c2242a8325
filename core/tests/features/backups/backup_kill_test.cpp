// Backup work killed from outside with SIGKILL at a moment the test does not
// choose in advance: a child process runs full restores, auto restores and
// exports in a loop; the parent kills it after a seeded random number of progress
// events or a seeded random spin, then does what the next login does (recover,
// open the database) and checks that the data is exactly what it was before the
// operation or exactly what the operation makes of it.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "crypto/digest.hpp"
#include "db/migrations.hpp"
#include "features/backups/application/backup_service.hpp"
#include "features/backups/data/restore_swap.hpp"
#include "platform/app_directories.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;
using caravell::testing::kTestPassphrase;
using caravell::testing::kTestUser;

using Hashes = std::map<std::string, std::string>;

constexpr char kFullRestore = 'F';
constexpr char kAutoRestore = 'A';
constexpr char kExport = 'E';
constexpr char kProgress = 'p';
constexpr char kDone = 'd';
constexpr char kOperations[] = {kFullRestore, kAutoRestore, kExport};
constexpr const char* kFullPassword = "geheim";

std::string hashOf(const std::string& bytes) { return crypto::toHex(crypto::sha256(crypto::asBytes(bytes))); }

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

Hashes fileHashes(const fs::path& folder) {
  Hashes out;
  if (!fs::exists(folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      out[entry.path().lexically_relative(folder).generic_string()] = hashOf(readAll(entry.path()));
    }
  }
  return out;
}

// One hash per table over its rows in any order. The backup catalogue and the
// change counter move with every backup and restore by design; all else is data.
Hashes rowDigests(db::DatabaseClient& client) {
  Hashes out;
  auto tables =
      client.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  if (!tables) return {{"<error>", tables.error().message}};
  for (const auto& table : *tables) {
    const std::string name = *table.text("name");
    if (name == "user_backups" || name == "data_change_counter") continue;
    auto columns = client.select("SELECT name FROM pragma_table_info(?)", {name});
    if (!columns || columns->empty()) continue;
    std::string row;
    for (const auto& column : *columns) {
      row += (row.empty() ? "" : " || '|' || ") + std::string("quote(\"") + *column.text("name") + "\")";
    }
    auto rows = client.select("SELECT " + row + " AS r FROM \"" + name + "\"");
    if (!rows) {
      out[name] = "<error> " + rows.error().message;
      continue;
    }
    std::vector<std::string> lines;
    for (const auto& r : *rows) lines.push_back(r.text("r").value_or(""));
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const auto& line : lines) joined += line + "\n";
    out[name] = hashOf(joined);
  }
  return out;
}

// What the user sees of their data: the rows and the documents.
struct DataState {
  Hashes rows;
  Hashes documents;
  bool operator==(const DataState&) const = default;
};

std::string describe(const DataState& s) {
  std::string out = "rows:";
  for (const auto& [table, hash] : s.rows) out += " " + table + "=" + hash.substr(0, 8);
  out += "\ndocuments:";
  for (const auto& [name, hash] : s.documents) out += " " + name + "=" + hash.substr(0, 8);
  return out;
}

struct Fixtures {
  std::string autoFileName;  // the auto backup every auto restore uses
  std::string fullFileName;  // the full backup every full restore uses
  fs::path exportsFolder;
};

// The child: one login's backup work, round after round, telling the parent on
// the pipe when an operation starts, at each progress step and when it is done.
[[noreturn]] void runOperations(int out, const fs::path& appRoot, const Fixtures& fixtures, int first,
                                std::chrono::hours clockStart) {
  auto say = [out](char c) {
    if (::write(out, &c, 1) != 1) ::_exit(11);
  };
  db::DatabaseClient client(appRoot);
  if (!client.initializeDatabase(kTestPassphrase, kTestUser)) ::_exit(12);
  SessionContext session;
  session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
  caravell::testing::FakeClock clock;
  clock.advance(clockStart);
  TimeZone zone{"Europe/Vienna"};
  BackupService service{BackupServiceDeps{
      .database = client,
      .session = session,
      .clock = clock,
      .timeZone = zone,
      .appRoot = appRoot,
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
      .progress = [&say](const BackupProgress&) { say(kProgress); },
  }};
  auto idOf = [&](const std::string& fileName) -> std::int64_t {
    auto all = service.list();
    if (!all) ::_exit(13);
    for (const auto& b : *all) {
      if (b.encryptedFileName == fileName && b.id) return *b.id;
    }
    ::_exit(14);
  };
  for (int i = first;; ++i) {
    const char operation = kOperations[i % 3];
    say(operation);
    Result<> done;
    if (operation == kFullRestore) {
      done = service.restoreFullBackup(idOf(fixtures.fullFileName), crypto::SecretString(kFullPassword));
    } else if (operation == kAutoRestore) {
      done = service.restoreAutoBackup(idOf(fixtures.autoFileName));
    } else {
      auto made = service.createFullBackup(fixtures.exportsFolder / ("export-" + std::to_string(i) + ".cvbackup"),
                                           std::nullopt);
      if (!made) done = err(made.error());
    }
    if (!done) ::_exit(20 + (i % 3));
    say(kDone);
    clock.advance(std::chrono::seconds(2));
  }
}

class BackupKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test, {"anna"}));
    session.begin(SessionUser{.id = "anna", .name = std::string(kTestUser), .country = "AT"});
  }

  db::DatabaseClient& db() { return test.client(); }
  fs::path userRoot() const { return resolveUserRootDir(test.root(), kTestUser); }
  fs::path documents() const { return resolveUserFilesDir(test.root(), kTestUser); }
  fs::path backupsFolder() const { return resolveUserBackupsDir(test.root(), kTestUser); }
  fs::path autoFolder() const { return backupsFolder() / AppDirectoryConstants::BACKUPS_AUTO; }

  void setProfiles(const std::vector<std::pair<std::string, std::string>>& rows) {
    ASSERT_TRUE(db().execute("DELETE FROM profiles"));
    for (const auto& [id, lastName] : rows) {
      ASSERT_TRUE(db().execute("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, "
                               "updated_at) VALUES (?, 'anna', 'Eva', ?, ?, 1, 1)",
                               {id, lastName, "code-" + id}));
    }
  }
  void setDocuments(const std::map<std::string, std::string>& files) {
    fs::remove_all(documents());
    fs::create_directories(documents());
    for (const auto& [name, bytes] : files) writeFile(documents() / name, bytes);
  }
  DataState observe() { return {rowDigests(db()), fileHashes(documents())}; }

  caravell::testing::TestDatabase test;
  SessionContext session;
  caravell::testing::FakeClock clock;
  TimeZone zone{"Europe/Vienna"};
  BackupService service{BackupServiceDeps{
      .database = test.client(),
      .session = session,
      .clock = clock,
      .timeZone = zone,
      .appRoot = test.root(),
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kTestPassphrase)); },
  }};
};

std::uint64_t seedForThisRun() {
  if (const char* given = std::getenv("CARAVELL_KILL_SEED")) return std::strtoull(given, nullptr, 10);
  return std::random_device{}();
}

TEST_F(BackupKillTest, AnOperationKilledFromOutsideLeavesExactlyTheOldOrTheNewData) {
  const std::uint64_t seed = seedForThisRun();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (CARAVELL_KILL_SEED=" + std::to_string(seed) + " repeats it)");
  std::mt19937_64 random(seed);

  // Three states of the practice: the auto backup's, the full backup's and the live one.
  setProfiles({{"p1", "Alt"}});
  setDocuments({{"befund.pdf", "auto-time document"}});
  auto autoBackup = service.createAutoBackup(true);
  ASSERT_TRUE(autoBackup && autoBackup->has_value());
  const Hashes autoRows = rowDigests(db());

  clock.advance(std::chrono::minutes(1));
  setProfiles({{"p1", "Mitte"}, {"p2", "Berger"}});
  setDocuments({{"befund.pdf", "full-time document"}, {"sub/brief.pdf", std::string(200'000, 'b')}});
  const Fixtures fixtures{.autoFileName = (*autoBackup)->encryptedFileName,
                          .fullFileName = "praxis.cvbackup",
                          .exportsFolder = test.root() / "exports"};
  ASSERT_TRUE(service.createFullBackup(test.root() / "elsewhere" / fixtures.fullFileName,
                                       crypto::SecretString(kFullPassword)));
  const DataState fullState = observe();

  clock.advance(std::chrono::minutes(1));
  setProfiles({{"p1", "Neu"}, {"p3", "Clemens"}});
  setDocuments({{"befund.pdf", "live document"}, {"nur-live.pdf", "live only"}});
  DataState current = observe();
  ASSERT_NE(current, fullState);

  // What each operation makes of the data it starts from.
  auto after = [&](char operation, const DataState& from) -> DataState {
    if (operation == kFullRestore) return fullState;
    if (operation == kAutoRestore) return {autoRows, from.documents};  // the live documents stay
    return from;
  };
  const std::map<char, int> progressSteps = {{kFullRestore, 3 + 12}, {kAutoRestore, 3 + 6}, {kExport, 10}};

  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Hashes autoBefore = fileHashes(autoFolder());
    const int first = static_cast<int>(random() % 3);
    const int finishFirst = static_cast<int>(random() % 2);  // operations to let finish before the target
    const bool byProgress = random() % 2 == 0;

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    db().closeDatabase();  // no connection crosses the fork
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      runOperations(pipeEnds[1], test.root(), fixtures, first, std::chrono::hours(24 * (round + 1)));
    }
    ::close(pipeEnds[1]);

    char running = 0;  // started and not reported done
    auto take = [&](char c) {
      if (c == kDone) {
        current = after(running, current);
        running = 0;
      } else if (c != kProgress) {
        running = c;
      }
    };
    int started = 0;
    bool killed = false;
    char c = 0;
    while (!killed && ::read(pipeEnds[0], &c, 1) == 1) {
      take(c);
      if (c == kProgress || c == kDone || ++started <= finishFirst) continue;
      // The target operation has begun: let it run a random while, then kill it.
      if (byProgress) {
        const int wanted = static_cast<int>(random() % (progressSteps.at(c) + 1));
        for (int seen = 0; seen < wanted && ::read(pipeEnds[0], &c, 1) == 1;) {
          take(c);
          if (c == kProgress) ++seen;
          if (c == kDone) break;
        }
      } else {
        volatile std::uint64_t spin = 0;
        const std::uint64_t turns = random() % 60'000'000;
        for (std::uint64_t i = 0; i < turns; ++i) spin = spin + i;
      }
      ASSERT_EQ(::kill(child, SIGKILL), 0);
      killed = true;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // What the child said before it died is still in the pipe.
    while (::read(pipeEnds[0], &c, 1) == 1) take(c);
    ::close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child failed on its own (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    // The next login: recovery before the database opens, then the database opens.
    auto recovered = recoverInterruptedRestore(userRoot());
    ASSERT_TRUE(recovered) << recovered.error().message;
    auto opened = db().initializeDatabase(kTestPassphrase, kTestUser);
    ASSERT_TRUE(opened) << opened.error().message;
    auto check = db().select("PRAGMA quick_check");
    ASSERT_TRUE(check && !check->empty());
    EXPECT_EQ(check->front().text("quick_check"), "ok");

    const DataState now = observe();
    const DataState ifDone = running ? after(running, current) : current;
    EXPECT_TRUE(now == current || now == ifDone)
        << "killed in '" << (running ? running : '-') << "'\nfound " << describe(now) << "\nbefore "
        << describe(current) << "\nafter " << describe(ifDone);
    current = now;

    // Every auto backup that was there is still there, byte for byte, and every listed one exists.
    const Hashes autoAfter = fileHashes(autoFolder());
    for (const auto& [name, hash] : autoBefore) {
      auto found = autoAfter.find(name);
      ASSERT_NE(found, autoAfter.end()) << name << " is gone";
      EXPECT_EQ(found->second, hash) << name << " changed";
    }
    auto listed = service.list();
    ASSERT_TRUE(listed) << listed.error().message;
    for (const auto& b : *listed) {
      if (b.backupType == kBackupTypeAuto) EXPECT_TRUE(autoAfter.contains(b.encryptedFileName)) << b.encryptedFileName;
    }

    // No workspace beside the data; the backup folder's leftovers of the dead
    // process go in the login's sweep once they are old enough to be nobody's.
    std::vector<std::string> rootNames;
    for (const auto& entry : fs::directory_iterator(userRoot())) rootNames.push_back(entry.path().filename().string());
    std::sort(rootNames.begin(), rootNames.end());
    EXPECT_EQ(rootNames, (std::vector<std::string>{"backups", "data"}));
    const auto aged = fs::file_time_type::clock::now() - std::chrono::minutes(11);
    for (const auto& entry : fs::directory_iterator(backupsFolder())) {
      if (entry.path().filename() != AppDirectoryConstants::BACKUPS_AUTO) fs::last_write_time(entry.path(), aged);
    }
    for (const auto& entry : fs::directory_iterator(autoFolder())) {
      if (!entry.path().filename().string().ends_with(".db.enc")) fs::last_write_time(entry.path(), aged);
    }
    service.sweepStaleWorkspaces();
    for (const auto& entry : fs::directory_iterator(backupsFolder())) {
      EXPECT_EQ(entry.path().filename(), AppDirectoryConstants::BACKUPS_AUTO) << "workspace left";
    }
    for (const auto& entry : fs::directory_iterator(autoFolder())) {
      EXPECT_TRUE(entry.path().filename().string().ends_with(".db.enc")) << entry.path().filename() << " left";
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace caravell::backups
