#pragma once
// Backup files on disk in the envelope of crypto/envelope.hpp. Output goes to a
// private temporary name beside the target and is renamed into place only when
// complete (and, when decrypting, authentic): a refusal leaves nothing behind.
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "crypto/envelope.hpp"

namespace caravell::backups {

// Refusal codes of the opener (Backup failures, expected).
inline constexpr std::string_view kBackupNotDecryptable = "BACKUP_NOT_DECRYPTABLE";
inline constexpr std::string_view kBackupPlainZip = "BACKUP_PLAIN_ZIP";
inline constexpr std::string_view kBackupPlainDatabase = "BACKUP_PLAIN_DATABASE";

Result<crypto::EnvelopeWritten> encryptFileToEnvelope(const crypto::SecretString& databaseKey,
                                                      const std::filesystem::path& source,
                                                      const std::filesystem::path& destination);

Result<> decryptEnvelopeToFile(const crypto::SecretString& databaseKey, const std::filesystem::path& source,
                               const std::filesystem::path& destination);

// Lower-case hex SHA-256 of a file, read in pieces.
Result<std::string> sha256OfFile(const std::filesystem::path& file);

}  // namespace caravell::backups
