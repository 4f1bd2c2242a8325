#pragma once
// Creating, listing, restoring and deleting backups of the logged-in user.
//
// - One lane: every operation holds the same lock, so two never share a workspace.
// - Each operation captures the database key, the user and the session
//   generation once at its start; a catalogue row is written only while that
//   session is still the current one.
// - A restore stages the new `data` folder beside the old one and swaps it in
//   under a journal (data/restore_swap.hpp). Every refusal before the swap
//   (password, account, damage, counts, newer schema, disk space) leaves the
//   live folder untouched; a failure after it puts the old folder back.
// - The user's `backups` folder is never moved or merged: auto backups stay
//   where they are through any restore.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "db/database_client.hpp"
#include "features/backups/data/backup_repository.hpp"
#include "features/backups/data/restore_swap.hpp"
#include "features/backups/domain/backup.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "runtime/session_context.hpp"

namespace caravell::backups {

// Refusals of a restore before anything changed (Backup failures, expected).
inline constexpr std::string_view kBackupNewerSchema = "BACKUP_NEWER_SCHEMA";
inline constexpr std::string_view kBackupDiskFull = "BACKUP_DISK_FULL";
inline constexpr std::string_view kBackupDamaged = "BACKUP_DAMAGED";

struct BackupProgress {
  int step = 0;
  int totalSteps = 0;
  std::string_view labelKey;
};

struct BackupServiceDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  const Clock& clock;
  const TimeZone& timeZone;
  std::filesystem::path appRoot;  // the local data directory
  std::function<std::optional<crypto::SecretString>()> databaseKey;
  std::function<void(const BackupProgress&)> progress = {};
  KillPoint killPoint = {};
  // Bytes free on the volume of `path` (replaceable in tests).
  std::function<std::uintmax_t(const std::filesystem::path&)> freeSpace = {};
};

struct BackupPreview {
  bool requiresPassword = false;
  std::optional<nlohmann::ordered_json> manifest;
};

class BackupService {
 public:
  explicit BackupService(BackupServiceDeps deps);

  Result<std::vector<Backup>> list();
  // Nothing when the data did not change since the newest auto backup (unless forced).
  Result<std::optional<Backup>> createAutoBackup(bool force);
  Result<Backup> createFullBackup(const std::filesystem::path& destinationFile,
                                  const std::optional<crypto::SecretString>& password);
  Result<> restoreAutoBackup(std::int64_t id);
  Result<> restoreFullBackup(std::int64_t id, const std::optional<crypto::SecretString>& password);
  Result<> restoreExternalFullBackup(const std::filesystem::path& file,
                                     const std::optional<crypto::SecretString>& password);
  Result<BackupPreview> previewFullBackup(const std::filesystem::path& file,
                                          const std::optional<crypto::SecretString>& password);
  Result<> deleteBackup(std::int64_t id, bool deleteFile);
  // Removes restore workspaces older than ten minutes.
  void sweepStaleWorkspaces();

  // The user's managed backup folder.
  Result<std::filesystem::path> backupsFolder();

 private:
  struct Operation;
  Result<Operation> begin();
  void report(int step, int total, std::string_view key) const;
  Result<std::filesystem::path> makeWorkspace(const Operation& op);
  void pruneAutoBackups();
  Result<> checkSnapshot(const Operation& op, const std::filesystem::path& snapshot);
  Result<> checkFreeSpace(const Operation& op, std::uintmax_t needed);
  // Stages `fill` + the snapshot as the new data folder and swaps it in.
  Result<> replaceData(const Operation& op, const std::filesystem::path& snapshot,
                       const std::function<Result<>(const std::filesystem::path&)>& fill);
  Result<> restoreFromFullFile(const Operation& op, const std::filesystem::path& file,
                               const std::optional<crypto::SecretString>& password);

  BackupServiceDeps d_;
  BackupRepository repository_;
  std::mutex lane_;
};

}  // namespace caravell::backups
