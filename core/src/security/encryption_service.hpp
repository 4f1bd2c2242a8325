#pragma once
// Encryption of stored documents under the file key:
//   key  = HKDF-SHA-256(UTF-8 passphrase, salt kFileKeySalt, info kFileKeyInfo), 32 bytes
//   file = 12-byte random IV ‖ AES-256-GCM ciphertext ‖ 16-byte tag (no header)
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
  bool isInitialized() const;
  // Wipes the key.
  void clear();

 private:
  std::optional<crypto::SecretBytes> keyCopy() const;

  mutable std::shared_mutex mutex_;
  std::optional<crypto::SecretBytes> key_;
};

}  // namespace caravell::security
