/*
 * Supplies the installation's AES key. getDeviceKey returns the cached key, else decodes the
 * vault's Base64 record, else creates a random key and stores it. The two Laederlappen methods
 * fetch the key this way and seal or open with AES-GCM, Base64 outside. clear forgets only the
 * cache, while clearAll also removes the vault record.
 */
#include "security/device_key_service.hpp"

#include "common/logger.hpp"
#include "crypto/aes_gcm.hpp"
#include "crypto/random.hpp"

namespace caravell::security {

DeviceKeyService::DeviceKeyService(VaultStorageService& vault) : vault_(vault) {}

Result<crypto::SecretBytes> DeviceKeyService::getDeviceKey() {
  // The lock is held through the vault access, so two first calls cannot create two different
  // keys.
  std::lock_guard lock(mutex_);
  if (key_) return *key_;
  if (auto stored = vault_.getString(kDeviceKeyRecord)) {
    auto raw = crypto::base64Decode(*stored);
    // Decoded text and bytes are wiped as soon as they are no longer needed.
    crypto::wipe(stored->data(), stored->size());
    // A record that does not decode or has the wrong length falls through to making a new key
    // under the same record name.
    if (raw && raw->size() == crypto::kAesKeySize) {
      key_ = crypto::SecretBytes(*raw);
      crypto::wipe(raw->data(), raw->size());
      return *key_;
    }
    // Nothing encrypted under a damaged key can be read again; a new key lets remember-me work afresh.
    createLogger("device-key").warn("stored device key is damaged; creating a new one");
  }
  crypto::SecretBytes fresh(crypto::kAesKeySize);
  try {
    fillRandom(std::span(fresh.data(), fresh.size()));
  } catch (const std::exception&) {
    return err(FailureKind::Encryption, "The system's random source failed");
  }
  crypto::SecretString encoded(crypto::base64Encode(fresh.view()));
  // The key is cached only after the vault accepts it. If storing fails, nothing is cached and the
  // next call tries again with another fresh key.
  if (auto stored = vault_.setString(kDeviceKeyRecord, encoded.view()); !stored) return err(stored.error());
  key_ = fresh;
  return fresh;
}

Result<std::string> DeviceKeyService::encryptLaederlappen(const crypto::SecretString& laederlappen) {
  auto key = getDeviceKey();
  if (!key) return err(key.error());
  auto sealed = crypto::aesGcmSeal(key->view(), laederlappen.bytes());
  if (!sealed) return err(sealed.error());
  return crypto::base64Encode(*sealed);
}

Result<crypto::SecretString> DeviceKeyService::decryptLaederlappen(std::string_view encrypted) {
  auto key = getDeviceKey();
  if (!key) return err(key.error());
  const auto sealed = crypto::base64Decode(encrypted);
  if (!sealed) return err(FailureKind::Encryption, "Encrypted passphrase is not valid Base64");
  auto plain = crypto::aesGcmOpen(key->view(), *sealed);
  if (!plain) return err(FailureKind::Encryption, "Encrypted passphrase could not be decrypted");
  // The plaintext buffer is wiped once copied into the SecretString.
  crypto::SecretString text{std::string(crypto::asText(*plain))};
  crypto::wipe(plain->data(), plain->size());
  return text;
}

void DeviceKeyService::clear() {
  std::lock_guard lock(mutex_);
  key_.reset();
}

Result<> DeviceKeyService::clearAll() {
  clear();
  return vault_.remove(kDeviceKeyRecord);
}

}  // namespace caravell::security
