#pragma once
// The per-installation AES-256 key that protects the remember-me copy of the
// database passphrase. Kept in the vault as Base64 of its 32 bytes.
#include <mutex>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "security/vault_storage_service.hpp"

namespace caravell::security {

class DeviceKeyService {
 public:
  static constexpr std::string_view kDeviceKeyRecord = "caravell_device_key";

  explicit DeviceKeyService(VaultStorageService& vault);

  // Loads the key, creating and storing one when there is none; cached after.
  Result<crypto::SecretBytes> getDeviceKey();
  // Base64(IV ‖ ciphertext ‖ tag) with a fresh IV.
  Result<std::string> encryptLaederlappen(const crypto::SecretString& laederlappen);
  // Fails on a wrong key or a damaged value.
  Result<crypto::SecretString> decryptLaederlappen(std::string_view encrypted);
  // Forgets the cached key.
  void clear();
  // Also clears the stored key: remember-me records made with it can no longer be read.
  Result<> clearAll();

 private:
  VaultStorageService& vault_;
  std::mutex mutex_;
  std::optional<crypto::SecretBytes> key_;
};

}  // namespace caravell::security
