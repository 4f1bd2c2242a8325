#pragma once
// The account server's two tokens, cached in memory in front of the vault.
#include <mutex>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "security/secure_storage_service.hpp"

namespace caravell::security {

class TokenService {
 public:
  explicit TokenService(SecureStorageService& storage);

  // The cache, else the vault (which then fills the cache).
  std::optional<std::string> getAccessToken();
  std::optional<std::string> getRefreshToken();
  Result<> storeTokens(std::string_view accessToken, std::string_view refreshToken);
  void updateTokensInMemory(std::string_view accessToken, std::string_view refreshToken);
  // Clears the cache even when the vault cannot be written, and answers that failure.
  Result<> clearTokens();
  bool hasTokensInMemory();
  std::optional<std::string> cachedAccessToken();

 private:
  SecureStorageService& storage_;
  std::mutex mutex_;
  std::optional<crypto::SecretString> access_;
  std::optional<crypto::SecretString> refresh_;
};

}  // namespace caravell::security
