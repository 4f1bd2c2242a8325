/*
 * Wraps another FileSystemService. saveFile encrypts through EncryptionService and hands the
 * ciphertext to the inner store, and readFile reads from it and then decrypts. Without a key, both
 * answer a FileStorage failure.
 */
#include "security/encrypted_file_system_service.hpp"

#include "common/logger.hpp"

namespace caravell::security {

Result<std::string> EncryptedFileSystemService::saveFile(const std::string& path, crypto::ByteView bytes) {
  if (!encryption_.isInitialized()) {
    return err(FailureKind::FileStorage, "Encryption not initialized \xE2\x80\x94 cannot save file");
  }
  auto encrypted = encryption_.encrypt(bytes);
  // A failed encrypt while no key is held now means the key was cleared after the first check.
  // That answers the same not-initialized failure, unreported, rather than an encryption failure.
  if (!encrypted && !encryption_.isInitialized()) {
    // Logged out between the check and the encryption.
    return err(FailureKind::FileStorage, "Encryption not initialized \xE2\x80\x94 cannot save file");
  }
  if (!encrypted) {
    auto failure = makeFailure(FailureKind::FileStorage, "Encryption failed");
    // The caller sees only the generic message; the cause goes to the report.
    reportFailure("encrypted-fs", failure, {{"operation", "saveFile"}, {"cause", encrypted.error().message}});
    return err(failure);
  }
  return inner_.saveFile(path, *encrypted);
}

Result<crypto::Bytes> EncryptedFileSystemService::readFile(const std::string& path) {
  auto stored = inner_.readFile(path);
  // The inner store's failure passes on unchanged and is checked before the key, so a missing file
  // reports as such even when no key is held.
  if (!stored) return stored;
  if (!encryption_.isInitialized()) {
    return err(FailureKind::FileStorage, "Encryption not initialized \xE2\x80\x94 cannot read file");
  }
  auto plain = encryption_.decrypt(*stored);
  if (!plain) {
    auto failure = makeFailure(FailureKind::FileStorage, "Decryption failed");
    reportFailure("encrypted-fs", failure, {{"operation", "readFile"}, {"cause", plain.error().message}});
    return err(failure);
  }
  return plain;
}

}  // namespace caravell::security
