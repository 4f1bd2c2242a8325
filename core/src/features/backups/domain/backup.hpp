#pragma once
// One row of the backup catalogue (`user_backups`). The catalogue lives in the
// database it describes; a restore carries the rows of the replaced database over.
#include <cstdint>
#include <optional>
#include <string>

#include "features/backups/domain/snapshot_fingerprint.hpp"

namespace caravell::backups {

inline constexpr std::string_view kBackupTypeAuto = "auto";
inline constexpr std::string_view kBackupTypeFull = "full";
inline constexpr std::size_t kAutoBackupsKept = 50;

struct Backup {
  std::optional<std::int64_t> id;
  std::string backupType;      // "auto" or "full"
  std::int64_t createdAt = 0;  // seconds since the epoch
  std::string frameworkVersion = "1";
  std::int64_t schemaVersion = 1;
  bool requiresUserPassword = false;
  std::string path;
  std::string encryptedFileName;
  std::string encryptedSha256;
  std::int64_t encryptedSizeBytes = 0;
  std::string status = "available";
  SnapshotFingerprint snapshot;  // auto backups only
};

// Rows of two databases that name the same file: type with the hash, else the
// name and size, else the path and time.
std::string backupIdentityKey(const Backup& backup);

}  // namespace caravell::backups
