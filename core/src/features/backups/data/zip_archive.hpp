#pragma once
// The ZIP inside a full backup, over libzip. Entries are stored, not deflated:
// the archive is encrypted right after, and the documents it carries (PDF,
// images) are compressed already. With a password (trimmed; blank means none)
// every entry is WinZip AES-256, so standard tools open the archive; its own
// key derivation is weak (1000 rounds of PBKDF2-SHA-1), which is why the
// envelope around it carries the real protection.
#include <filesystem>
#include <optional>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::backups {

// Surrounding white space removed; nothing when that leaves nothing.
std::optional<crypto::SecretString> trimmedZipPassword(const std::optional<crypto::SecretString>& password);

// One entry per regular file below `folder`, named by its relative path with
// "/", in byte order; no folder entries. Written through a temporary file.
Result<> zipDirectory(const std::filesystem::path& folder, const std::filesystem::path& zipPath,
                      const std::optional<crypto::SecretString>& password);

// Checks every entry before writing any: a suspicious or escaping name, a
// link or special file, or a name given twice refuses the whole archive.
// A wrong or missing password is a BackupWrongPassword failure.
Result<> unzipDirectory(const std::filesystem::path& zipPath, const std::filesystem::path& destination,
                        const std::optional<crypto::SecretString>& password);

// Reads the first file entry completely with the password; any failure is false.
bool probeZipPassword(const std::filesystem::path& zipPath, const std::optional<crypto::SecretString>& password);

}  // namespace caravell::backups
