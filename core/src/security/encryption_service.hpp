#pragma once
// Encryption of stored documents under the file key:
//   key  = HKDF-SHA-256(UTF-8 passphrase, salt kFileKeySalt, info kFileKeyInfo), 32 bytes
//   file = 12-byte random IV ‖ AES-256-GCM ciphertext ‖ 16-byte tag (no header)
#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <optional>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::security {

inline constexpr std::string_view kNotInitializedMessage =
    "EncryptionService not initialized \xE2\x80\x94 call initializeFromLaederlappen first";

class EncryptionService {
 public:
  Result<> initializeFromLaederlappen(const crypto::SecretString& laederlappen);
  Result<crypto::Bytes> encrypt(crypto::ByteView bytes) const;
  // Fails when no key is held, the data is too short, or the tag does not verify.
  Result<crypto::Bytes> decrypt(crypto::ByteView encrypted) const;
  static std::string computeSha256(crypto::ByteView bytes);

  // The same layout for files read and written in pieces (file_stream_encryption.cpp),
  // so large files never sit in memory whole. `target` is written owner-only under a
  // temporary name and renamed into place only when complete.
  // encryptFile answers the plain size.
  Result<std::uint64_t> encryptFile(const std::filesystem::path& source, const std::filesystem::path& target) const;
  // The whole plaintext, handed out only after the tag verified.
  Result<crypto::Bytes> decryptFile(const std::filesystem::path& source) const;
  // The plaintext as `target`, renamed into place only after the tag verified.
  Result<std::uint64_t> decryptFileTo(const std::filesystem::path& source, const std::filesystem::path& target) const;
  bool isInitialized() const;
  // Wipes the key.
  void clear();

 private:
  std::optional<crypto::SecretBytes> keyCopy() const;

  mutable std::shared_mutex mutex_;
  std::optional<crypto::SecretBytes> key_;
};

}  // namespace caravell::security
