#pragma once
// The database passphrase ("laederlappen"): derived at every login from the
// password, the account's lock salt and its surrogate; held in memory while
// the user is logged in; never stored in clear.
//
//   hash       = bcrypt "$2a$10$" + lock salt over the UTF-8 password
//   byte i     = surrogate byte i (0 past its end) XOR code of hash character 28 + i, i = 0…31
//   passphrase = the 32 bytes as code points 0–255, kept and used as UTF-8
//
// The vault check proves a passphrase offline: lowercase hex of
// HMAC-SHA-256(key = passphrase, message = lockSalt ":" surrogate ":" userId).
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "security/bcrypt_worker.hpp"
#include "security/device_key_service.hpp"

namespace caravell::security {

inline constexpr std::size_t kLaederlappenLength = 32;
inline constexpr std::string_view kBcryptPrefix = "$2a$10$";

// Decimal byte values separated by "-"; each part only digits, 0–255. Anything else: nothing.
std::optional<std::vector<std::uint8_t>> surrogateToBytes(std::string_view surrogate);
// The passphrase from the surrogate bytes and the last 32 characters of the bcrypt hash.
std::optional<crypto::SecretString> xorWithSurrogate(const std::vector<std::uint8_t>& surrogateBytes,
                                                     std::string_view hashText);

class LaederlappenService {
 public:
  LaederlappenService(DeviceKeyService& deviceKey, BcryptWorker& worker);

  // Waits for bcrypt on the worker. Nothing when the surrogate does not parse,
  // bcrypt fails, or the user logged out (clearAllLaederlappen) meanwhile.
  std::optional<crypto::SecretString> generateUserLaederlappen(const crypto::SecretString& userPassword,
                                                               std::string_view lockSalt,
                                                               std::string_view surrogate);

  bool setLaederlappen(crypto::SecretString laederlappen, nlohmann::json user);
  std::optional<crypto::SecretString> getCurrentLaederlappen() const;
  std::optional<nlohmann::json> getUserContext() const;
  void setUserContext(nlohmann::json user);
  bool isUserAuthenticated() const;
  // Logout: wipes the passphrase, forgets the user, stops the worker, and makes
  // any derivation still running come back empty.
  void clearAllLaederlappen();

  static std::string generateVaultCheck(const crypto::SecretString& laederlappen, std::string_view lockSalt,
                                        std::string_view surrogate, std::string_view userId);
  static bool verifyVaultCheck(std::string_view expectedVaultCheck, const crypto::SecretString& laederlappen,
                               std::string_view lockSalt, std::string_view surrogate, std::string_view userId);

  Result<std::string> encryptLaederlappen(const crypto::SecretString& laederlappen);
  Result<crypto::SecretString> decryptLaederlappen(std::string_view encrypted);

 private:
  DeviceKeyService& deviceKey_;
  BcryptWorker& worker_;
  mutable std::mutex mutex_;
  std::optional<crypto::SecretString> current_;
  std::optional<nlohmann::json> user_;
  std::atomic<std::uint64_t> generation_ = 0;
};

}  // namespace caravell::security
