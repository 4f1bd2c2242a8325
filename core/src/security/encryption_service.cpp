/*
 * Holds the optional file key under a shared mutex. initializeFromLaederlappen derives it with
 * HKDF and stores it under the exclusive lock. encrypt and decrypt copy it under the shared lock
 * and run AES-GCM outside the lock, and clear drops it.
 */
#include "security/encryption_service.hpp"

#include <mutex>

#include "crypto/aes_gcm.hpp"
#include "crypto/digest.hpp"
#include "security/key_constants.hpp"

namespace caravell::security {

Result<> EncryptionService::initializeFromLaederlappen(const crypto::SecretString& laederlappen) {
  // Derivation runs before taking the lock. A failed derivation leaves any earlier key in place.
  auto key = crypto::hkdfSha256(laederlappen.bytes(), crypto::asBytes(kFileKeySalt), crypto::asBytes(kFileKeyInfo),
                                crypto::kAesKeySize);
  if (!key) return err(key.error());
  std::unique_lock lock(mutex_);
  // Replaces any key already held, so a second initialization switches keys for all later calls.
  key_ = std::move(*key);
  return {};
}

std::optional<crypto::SecretBytes> EncryptionService::keyCopy() const {
  // A copy, so a long encryption does not hold up a logout that clears the key.
  std::shared_lock lock(mutex_);
  return key_;
}

Result<crypto::Bytes> EncryptionService::encrypt(crypto::ByteView bytes) const {
  const auto key = keyCopy();
  // Without a key, encrypt and decrypt fail as Encryption with kNotInitializedMessage before any
  // crypto runs.
  if (!key) return err(FailureKind::Encryption, std::string(kNotInitializedMessage));
  return crypto::aesGcmSeal(key->view(), bytes);
}

Result<crypto::Bytes> EncryptionService::decrypt(crypto::ByteView encrypted) const {
  const auto key = keyCopy();
  if (!key) return err(FailureKind::Encryption, std::string(kNotInitializedMessage));
  return crypto::aesGcmOpen(key->view(), encrypted);
}

// Needs no key, so it works before initialization; it answers the SHA-256 digest as hex text.
std::string EncryptionService::computeSha256(crypto::ByteView bytes) { return crypto::toHex(crypto::sha256(bytes)); }

bool EncryptionService::isInitialized() const {
  std::shared_lock lock(mutex_);
  return key_.has_value();
}

void EncryptionService::clear() {
  std::unique_lock lock(mutex_);
  key_.reset();
}

}  // namespace caravell::security
