#pragma once
// The client's token store over the token cache and the vault. The client
// hands over only what changed (a rotated access token alone, say); the cache
// always writes the pair, so the one not handed over keeps its current value.
#include <mutex>

#include "features/auth/data/token_store.hpp"
#include "security/token_service.hpp"

namespace caravell {

class VaultTokenStore final : public TokenStore {
 public:
  explicit VaultTokenStore(security::TokenService& tokens) : tokens_(tokens) {}

  std::optional<std::string> accessToken() override;
  std::optional<std::string> refreshToken() override;
  void storeTokens(const std::optional<std::string>& access, const std::optional<std::string>& refresh) override;
  void clearTokens() override;

 private:
  security::TokenService& tokens_;
  // A rotation and a refresh landing together must not mix their pairs.
  std::mutex mutex_;
};

}  // namespace caravell
