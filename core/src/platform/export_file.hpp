#pragma once
// Writing a file to a place the user picked in the save dialog. The path may
// lie anywhere the user can write; it never comes from the page.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/result.hpp"
#include "platform/desktop.hpp"

namespace caravell {

// Creates missing parent folders ("create parent failed: " + reason), then writes
// the bytes to a temporary name beside the target and renames it over the target
// ("write failed: " + reason), so a failure never destroys an existing file.
// Written owner-only (0600): exports are invoices and client documents.
Result<> exportWriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

enum class SaveOutcome { Saved, Cancelled };

// Asks the save dialog with `name` as the default and, when `name` has an
// extension, one filter named by it in capitals for it in small letters; then writes.
Result<SaveOutcome> saveFileAs(SaveDialog& dialog, std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace caravell
