// A generated practice (a database of about a fifth of the total, documents of 10 KB to
// 50 MB for the rest) saved as a full backup and restored through the backup service,
// against the bare tools on the same files: `tar | openssl enc -aes-256-ctr -pbkdf2
// -iter 600000` for the export, `openssl enc -d | tar -x` for the restore. Prints
// "RESULT <name> <value> <unit>": the times, the throughput ratios (bare time / our
// time; 1 means as fast as the bare tools) and the peak memory of this process (the
// tools run as their own processes and are not counted).
//
// Size: CARAVELL_BENCH_BACKUP_MB, default 64 (about a minute on a desktop); the
// reference size of a large practice is 1024.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench_support.hpp"
#include "crypto/random.hpp"
#include "features/backups/application/backup_service.hpp"
#include "platform/app_directories.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "runtime/session_context.hpp"

namespace {

namespace fs = std::filesystem;
using caravell::bench::fail;
using caravell::bench::timed;

constexpr std::string_view kBench = "bench-backup";
constexpr std::string_view kKey = "bench-passphrase-0123456789abcdef";

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

std::uintmax_t totalBytes() {
  const char* text = std::getenv("CARAVELL_BENCH_BACKUP_MB");
  const long mb = text ? std::strtol(text, nullptr, 10) : 64;
  if (mb < 8 || mb > 16384) fail(kBench, "CARAVELL_BENCH_BACKUP_MB must be between 8 and 16384");
  return static_cast<std::uintmax_t>(mb) << 20;
}

void writeRandomFile(const fs::path& file, std::uintmax_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  constexpr std::size_t kChunk = 1 << 20;
  for (std::uintmax_t left = size; left > 0;) {
    const auto piece = static_cast<std::size_t>(std::min<std::uintmax_t>(left, kChunk));
    const auto bytes = caravell::randomBytes(piece);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(piece));
    left -= piece;
  }
  if (!out) fail(kBench, "cannot write " + file.string());
}

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status != 0) fail(kBench, "command failed: " + command);
  return status;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

int main() {
  using namespace caravell;
  const std::uintmax_t total = totalBytes();
  bench::BenchDatabase bench(kBench, "bench-user");
  auto& database = bench.client();
  const fs::path appRoot = database.appDataDir();
  const fs::path dataDir = resolveUserDataDir(appRoot, "bench");

  // The database: notes of random text until it holds about a fifth of the total.
  const std::uintmax_t databaseBytes = total / 5;
  {
    const std::string chunk = randomHex(2048);  // 4 KB of text per note
    std::uintmax_t written = 0;
    while (written < databaseBytes) {
      auto added = database.withTransaction([&](db::Transaction& tx) -> Result<> {
        for (int i = 0; i < 256; ++i) {
          if (auto row = tx.execute("INSERT INTO user_notes (title, description, created_at, updated_at) "
                                    "VALUES (?, ? || hex(randomblob(16)), 1, 1)",
                                    {"note", chunk});
              !row) {
            return err(row.error());
          }
        }
        return {};
      });
      if (!added) fail(kBench, "notes: " + added.error().message);
      written += 256 * (chunk.size() + 32);
    }
  }
  // Documents from 10 KB to 50 MB, each size class twice as large as the one before.
  std::uintmax_t documents = 0;
  int count = 0;
  for (std::uintmax_t size = 10 << 10; documents < total - databaseBytes; size = std::min<std::uintmax_t>(size * 2, 50 << 20)) {
    const auto piece = std::min(size, total - databaseBytes - documents);
    writeRandomFile(dataDir / "files" / "profiles" / ("p" + std::to_string(count % 7)) / ("doc-" + std::to_string(count) + ".bin"), piece);
    documents += piece;
    ++count;
  }

  SessionContext session;
  session.begin(SessionUser{.id = "bench-user", .name = "bench", .country = "AT"});
  TimeZone zone("Europe/Vienna");
  backups::BackupService service(backups::BackupServiceDeps{
      .database = database,
      .session = session,
      .clock = systemClock(),
      .timeZone = zone,
      .appRoot = appRoot,
      .databaseKey = [] { return std::optional<crypto::SecretString>(crypto::SecretString(kKey)); },
  });

  const fs::path work = appRoot / "bench-work";
  fs::create_directories(work);
  const fs::path ours = work / "practice.cvbackup";
  const fs::path bare = work / "practice.tar.enc";
  const fs::path bareOut = work / "bare-restore";
  const std::string pass = "-pass pass:" + std::string(kKey);

  const double exportMs = timed([&] {
    if (auto made = service.createFullBackup(ours, std::nullopt); !made) fail(kBench, "export: " + made.error().message);
  });
  const double bareExportMs = timed([&] {
    run("tar -cf - -C " + quoted(dataDir.parent_path()) + " data | openssl enc -aes-256-ctr -pbkdf2 -iter 600000 " +
        pass + " -out " + quoted(bare));
  });
  const double restoreMs = timed([&] {
    if (auto restored = service.restoreExternalFullBackup(ours, std::nullopt); !restored) {
      fail(kBench, "restore: " + restored.error().message);
    }
  });
  const double bareRestoreMs = timed([&] {
    fs::create_directories(bareOut);
    run("openssl enc -d -aes-256-ctr -pbkdf2 -iter 600000 " + pass + " -in " + quoted(bare) + " | tar -xf - -C " +
        quoted(bareOut));
  });

  const double mb = static_cast<double>(total) / (1 << 20);
  std::cout << "RESULT backup_practice_size " << mb << " MB\n";
  std::cout << "RESULT backup_documents " << count << " files\n";
  std::cout << "RESULT backup_export_ms " << exportMs << " ms\n";
  std::cout << "RESULT backup_export_bare_ms " << bareExportMs << " ms\n";
  std::cout << "RESULT backup_export_ratio " << bareExportMs / exportMs << " ratio\n";
  std::cout << "RESULT backup_restore_ms " << restoreMs << " ms\n";
  std::cout << "RESULT backup_restore_bare_ms " << bareRestoreMs << " ms\n";
  std::cout << "RESULT backup_restore_ratio " << bareRestoreMs / restoreMs << " ratio\n";
  std::cout << "RESULT backup_peak_memory " << peakMegabytes() << " MB\n";
  database.closeDatabase();
  return 0;
}
