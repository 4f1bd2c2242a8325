#pragma once
// Files that hold secrets or health data: owner-only (files 0600, folders 0700),
// written to a temporary name beside the target and renamed over it, so a
// failure at any point leaves the old file whole.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace caravell {

// Creates `dir` with its missing ancestors; the folders it creates are 0700.
// An existing folder keeps its mode. The error is the system's reason.
std::expected<void, std::string> createPrivateDirectories(const std::filesystem::path& dir);

// Writes `data` as `target` (0600): temporary file "<name>.tmp-<random>" in the
// same folder, flushed to the disk, renamed over `target`, folder flushed.
// The parent folder must exist. On failure the temporary file is removed.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& target,
                                                     std::span<const std::uint8_t> data);

// The whole file; the error code tells a missing file (no_such_file_or_directory) from others.
std::expected<std::vector<std::uint8_t>, std::error_code> readWholeFile(const std::filesystem::path& file);

}  // namespace caravell
