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
// - Right before a restore replaces the data, an auto backup of the live data is
//   forced (a mistaken restore must not lose what changed since the last one);
//   when it fails, the restore is refused and nothing changes.
// - The bounded backup (before logout, before the window closes) hands control
//   back at its bound: a snapshot still running is interrupted; a backup past its
//   snapshot finishes on its own thread and, when its login has ended by then,
//   leaves a note beside its file that the next login of that user adopts.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "db/database_client.hpp"
#include "features/backups/data/backup_repository.hpp"
#include "features/backups/data/restore_swap.hpp"
#include "features/backups/domain/backup.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"
#include "runtime/file_store_gate.hpp"
#include "runtime/session_context.hpp"

namespace caravell::backups {

// Refusals of a restore before anything changed (Backup failures, expected).
inline constexpr std::string_view kBackupNewerSchema = "BACKUP_NEWER_SCHEMA";
inline constexpr std::string_view kBackupDiskFull = "BACKUP_DISK_FULL";
inline constexpr std::string_view kBackupDamaged = "BACKUP_DAMAGED";
// Refusals of a picked file (Backup failures, expected).
inline constexpr std::string_view kBackupUnsupportedFile = "BACKUP_UNSUPPORTED_FILE";

inline constexpr std::chrono::milliseconds kBoundedAutoBackupLimit{15000};

// The named moments of an auto backup a test may hold it at (BackupServiceDeps::killPoint).
inline constexpr std::string_view kAutoSnapshotRunning = "auto-snapshot-running";
inline constexpr std::string_view kAutoSnapshotWritten = "auto-snapshot-written";
inline constexpr std::string_view kFullDocumentsRead = "full-documents-read";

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
  // Shut while a full backup reads the documents and while a restore replaces them.
  std::shared_ptr<FileStoreGate> filesGate = nullptr;
};

// A file the user picked to restore from, named by its kind before any key work.
struct PickedBackupFile {
  std::filesystem::path path;
  std::string backupType;  // "full" (.cvbackup) or "auto" (.enc)
  std::string fileName;
  std::uintmax_t sizeBytes = 0;
};

// What the caller of a bounded backup learns when it gets control back.
struct BoundedBackupOutcome {
  bool finishedInTime = false;  // false: the bound came first; the backup was stopped or goes on alone
  bool created = false;         // a backup file was written within the bound
};

// How a bounded backup ended, also when that was after its bound.
enum class LateBackupEnd { None, Created, Skipped, Interrupted, LeftForAdoption, Failed };

struct BackupPreview {
  bool requiresPassword = false;
  std::optional<nlohmann::ordered_json> manifest;
};

class BackupService {
 public:
  explicit BackupService(BackupServiceDeps deps);
  ~BackupService();  // stops and waits for bounded backups still running
  BackupService(const BackupService&) = delete;
  BackupService& operator=(const BackupService&) = delete;

  Result<std::vector<Backup>> list();
  // Nothing when the data did not change since the newest auto backup (unless forced).
  Result<std::optional<Backup>> createAutoBackup(bool force);
  Result<Backup> createFullBackup(const std::filesystem::path& destinationFile,
                                  const std::optional<crypto::SecretString>& password);
  // Every restore first forces an auto backup of the live data; `safetyBackup`
  // (when given) receives it.
  Result<> restoreAutoBackup(std::int64_t id, std::optional<Backup>* safetyBackup = nullptr);
  Result<> restoreFullBackup(std::int64_t id, const std::optional<crypto::SecretString>& password,
                             std::optional<Backup>* safetyBackup = nullptr);
  Result<> restoreExternalFullBackup(const std::filesystem::path& file,
                                     const std::optional<crypto::SecretString>& password,
                                     std::optional<Backup>* safetyBackup = nullptr);
  // An auto backup file from outside the catalogue (same account): the database
  // is replaced, the live documents stay.
  Result<> restoreExternalAutoBackup(const std::filesystem::path& file, std::optional<Backup>* safetyBackup = nullptr);
  // Names a picked file: `.cvbackup` full, `.enc` auto; a plain ZIP or database
  // file and anything else are refused with their codes. Reads only the first bytes.
  static Result<PickedBackupFile> inspectPickedFile(const std::filesystem::path& file);
  Result<BackupPreview> previewFullBackup(const std::filesystem::path& file,
                                          const std::optional<crypto::SecretString>& password);
  Result<> deleteBackup(std::int64_t id, bool deleteFile);
  // Removes restore workspaces older than ten minutes.
  void sweepStaleWorkspaces();

  // An auto backup that never keeps its caller longer than `bound` (or than
  // `stop` is requested) and never fails; a destructive-change mark forces it.
  // `context` names the moment in the log ("logout", "window-close").
  BoundedBackupOutcome runBoundedAutoBackup(std::string_view context,
                                            std::chrono::milliseconds bound = kBoundedAutoBackupLimit,
                                            std::stop_token stop = {});
  // Bulk data was removed (sample data cleared, say): the next bounded backup is forced.
  void markDestructiveDataChange();
  bool consumeDestructiveDataChange();
  // Waits for bounded backups still running past their bound; answers how the last one ended.
  LateBackupEnd waitForLateWork();
  // Asks them to stop and waits (shutdown).
  void stopLateWork();
  // At login: catalogue rows for auto backups that finished after their login ended.
  void adoptLateBackups();

  // The user's managed backup folder.
  Result<std::filesystem::path> backupsFolder();

 private:
  struct Operation;
  struct LateRun;
  Result<Operation> begin();
  // Call with the lane held. Nothing when skipped; `interrupted` stops the snapshot.
  Result<std::optional<Backup>> createAutoBackupLocked(const Operation& op, bool force,
                                                       const std::function<bool()>& interrupted,
                                                       LateBackupEnd* end = nullptr);
  // Writes the row while `op`'s login and database are still the current ones;
  // otherwise leaves a note for the next login of that user. Answers whether the row was written.
  Result<bool> recordOrLeaveForAdoption(const Operation& op, Backup& backup);
  Result<> restoreFromAutoFile(const Operation& op, const std::filesystem::path& file, bool encrypted,
                               std::optional<Backup>* safetyBackup);
  void report(int step, int total, std::string_view key) const;
  Result<std::filesystem::path> makeWorkspace(const Operation& op);
  void pruneAutoBackups();
  Result<> checkSnapshot(const Operation& op, const std::filesystem::path& snapshot);
  Result<> checkFreeSpace(const Operation& op, std::uintmax_t needed);
  // Stages `fill` + the snapshot as the new data folder and swaps it in.
  Result<> replaceData(const Operation& op, const std::filesystem::path& snapshot,
                       const std::function<Result<>(const std::filesystem::path&)>& fill,
                       std::optional<Backup>* safetyBackup);
  Result<> restoreFromFullFile(const Operation& op, const std::filesystem::path& file,
                               const std::optional<crypto::SecretString>& password,
                               std::optional<Backup>* safetyBackup);

  BackupServiceDeps d_;
  BackupRepository repository_;
  std::timed_mutex lane_;
  std::atomic<bool> destructiveChange_ = false;
  std::mutex lateMutex_;
  std::vector<std::shared_ptr<LateRun>> late_;
};

}  // namespace caravell::backups
