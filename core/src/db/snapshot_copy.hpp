#pragma once
// A consistent single-file copy of a database file, taken on a connection of its
// own: the program's connection (and every command waiting for it) is neither
// held nor touched, and the copy can be cut off. The copy stays under the same key.
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/result.hpp"

namespace caravell::db {

inline constexpr std::string_view kSnapshotInterruptedCode = "DB_SNAPSHOT_INTERRUPTED";

// Copies `live` (opened read-only under `key`) into `destination`, which must not
// exist yet; the destination path is bound, never spliced into the statement.
// `interrupted` is asked every few hundred engine steps; when it answers true the
// copy stops, the partial file is removed and the failure has kSnapshotInterruptedCode.
Result<void> snapshotCopy(const std::filesystem::path& live, std::string_view key,
                          const std::filesystem::path& destination, const std::function<bool()>& interrupted);

}  // namespace caravell::db
