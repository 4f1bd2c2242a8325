#include "features/auth/data/vault_token_store.hpp"

#include "common/logger.hpp"

namespace caravell {
namespace {

// An empty record is the vault's "absent".
std::optional<std::string> present(std::optional<std::string> token) {
  return token && !token->empty() ? token : std::nullopt;
}

}  // namespace

std::optional<std::string> VaultTokenStore::accessToken() { return present(tokens_.getAccessToken()); }

std::optional<std::string> VaultTokenStore::refreshToken() { return present(tokens_.getRefreshToken()); }

void VaultTokenStore::storeTokens(const std::optional<std::string>& access,
                                  const std::optional<std::string>& refresh) {
  std::lock_guard lock(mutex_);
  const std::string nextAccess = present(access).value_or(present(tokens_.getAccessToken()).value_or(""));
  const std::string nextRefresh = present(refresh).value_or(present(tokens_.getRefreshToken()).value_or(""));
  // The cache holds the pair even when the vault cannot be written; the session goes on.
  if (auto stored = tokens_.storeTokens(nextAccess, nextRefresh); !stored) {
    createLogger("auth.tokens").warn("could not keep the tokens in the vault:", stored.error().message);
  }
}

void VaultTokenStore::clearTokens() {
  std::lock_guard lock(mutex_);
  if (auto cleared = tokens_.clearTokens(); !cleared) {
    createLogger("auth.tokens").error("could not clear the tokens in the vault:", cleared.error().message);
  }
}

}  // namespace caravell
