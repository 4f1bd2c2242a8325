#pragma once
// The files of a backup payload. A payload never carries the database itself
// (".db", any case: the snapshot stands in for it) nor its side files ("-wal",
// "-shm", "-journal", the migration safety copy): a stale write-ahead log beside
// a restored snapshot would corrupt it. Symbolic links and special files are
// never followed or copied.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace caravell::backups {

bool isExcludedFromPayload(std::string_view fileName);

// Relative paths with "/" of the regular files below `folder`, excluded ones
// skipped, in byte order of their UTF-8 text. Unreadable folders give nothing.
std::vector<std::string> listPayloadFiles(const std::filesystem::path& folder);

// SHA-256 over, for each listed file in order: its path, a zero byte, its bytes,
// a zero byte; 64 lower-case hex digits. Byte order keeps the hash the same on
// every machine, whatever the language of the user interface.
Result<std::string> directoryIntegritySha256(const std::filesystem::path& folder);

// Copies the listed files of `from` below `to`, creating private folders.
Result<> copyPayloadTree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace caravell::backups
