#pragma once
// The state of the user's data at a moment, stored with each auto backup so an
// unchanged state is not saved twice. Rows written before the counts or the change
// counter existed have none and never cause a skip.
#include <cstdint>
#include <optional>

namespace caravell::backups {

struct SnapshotFingerprint {
  std::optional<std::int64_t> profileCount;
  std::optional<std::int64_t> sessionCount;
  std::optional<std::int64_t> accElementCount;
  std::optional<std::int64_t> lastActivityAt;  // seconds since the epoch; none when all tables are empty
  // Moved by every edit of the user's tables (protocols and documents too, which the
  // activity time does not cover); none when it cannot be read.
  std::optional<std::int64_t> changeCount;

  bool complete() const { return profileCount && sessionCount && accElementCount && changeCount; }
  // Counts equal, change counters equal, activity times both absent or the same second.
  bool operator==(const SnapshotFingerprint&) const = default;
};

// Skip only when the newest stored fingerprint is complete and equals the current one.
inline bool shouldSkipAutoBackup(const std::optional<SnapshotFingerprint>& newestStored,
                                 const SnapshotFingerprint& current) {
  return newestStored && newestStored->complete() && *newestStored == current;
}

}  // namespace caravell::backups
