#pragma once
// The backup catalogue and the reads a backup needs from the user's database.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/backups/domain/backup.hpp"

namespace caravell::backups {

class BackupRepository {
 public:
  explicit BackupRepository(db::DatabaseClient& database) : database_(database) {}

  Result<std::int64_t> insert(const Backup& backup);
  // Newest `created_at` first.
  Result<std::vector<Backup>> list();
  // NotFound when there is no such row.
  Result<Backup> byId(std::int64_t id);
  Result<> remove(std::int64_t id);

  // The state of the user's data now; a count that cannot be read is 0, an
  // activity time that cannot be read is none.
  SnapshotFingerprint currentFingerprint(std::string_view userId);

  // The counter every edit of the user's tables moves; none when it cannot be read.
  std::optional<std::int64_t> changeCount();
  // After a restore: the restored counter moves past `floor` (the replaced
  // database's), so no fingerprint stored before can match an edit made after.
  Result<> moveChangeCountPast(std::int64_t floor);

  // A consistent single-file copy of the open database, still under its key,
  // after a full checkpoint. The path is bound, never spliced into the statement.
  Result<> snapshotInto(const std::filesystem::path& destination);

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell::backups
