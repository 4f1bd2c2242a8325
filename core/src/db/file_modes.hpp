#pragma once
// Health data stays readable by its owner only: folders 0700, files 0600.
#include <filesystem>

namespace caravell::db {

// Folders come from `createPrivateDirectories` (platform/private_file.hpp).

// Creates `file` empty and owner-only when it is missing; narrows an existing
// file to owner-only. Best effort: the engine reports a file it cannot open.
void ensurePrivateFile(const std::filesystem::path& file);

// Flushes a file's (or a folder's) contents to the disk, so a rename that
// follows never publishes a half-written file. Answers whether it worked.
bool syncToDisk(const std::filesystem::path& path);

}  // namespace caravell::db
