/*
 * Caches the account server's access and refresh tokens as secret strings in front of
 * SecureStorageService, all under one mutex. The getters fill the cache from the vault on a miss;
 * storeTokens writes both cache and vault, updateTokensInMemory only the cache, and clearTokens
 * empties the cache before it clears the vault.
 */
#include "security/token_service.hpp"

namespace caravell::security {
namespace {

// Copies the secret out as plain text; an empty slot gives nothing.
std::optional<std::string> text(const std::optional<crypto::SecretString>& value) {
  if (!value) return std::nullopt;
  return std::string(value->view());
}

}  // namespace

TokenService::TokenService(SecureStorageService& storage) : storage_(storage) {}

std::optional<std::string> TokenService::getAccessToken() {
  std::lock_guard lock(mutex_);
  if (!access_) {
    // Only a hit is cached, so after a miss the next call asks the vault again.
    if (auto stored = storage_.getAccessToken()) access_ = crypto::SecretString(std::move(*stored));
  }
  return text(access_);
}

std::optional<std::string> TokenService::getRefreshToken() {
  std::lock_guard lock(mutex_);
  if (!refresh_) {
    if (auto stored = storage_.getRefreshToken()) refresh_ = crypto::SecretString(std::move(*stored));
  }
  return text(refresh_);
}

Result<> TokenService::storeTokens(std::string_view accessToken, std::string_view refreshToken) {
  std::lock_guard lock(mutex_);
  access_ = crypto::SecretString(accessToken);
  refresh_ = crypto::SecretString(refreshToken);
  // The cache is set before the vault write, so even when that write fails this instance answers
  // with the new tokens.
  return storage_.storeTokens(accessToken, refreshToken);
}

void TokenService::updateTokensInMemory(std::string_view accessToken, std::string_view refreshToken) {
  std::lock_guard lock(mutex_);
  access_ = crypto::SecretString(accessToken);
  refresh_ = crypto::SecretString(refreshToken);
}

Result<> TokenService::clearTokens() {
  std::lock_guard lock(mutex_);
  access_.reset();
  refresh_.reset();
  return storage_.clearTokens();
}

bool TokenService::hasTokensInMemory() {
  std::lock_guard lock(mutex_);
  // Both are needed; one cached token alone counts as none.
  return access_.has_value() && refresh_.has_value();
}

// Unlike getAccessToken, this never reads the vault.
std::optional<std::string> TokenService::cachedAccessToken() {
  std::lock_guard lock(mutex_);
  return text(access_);
}

}  // namespace caravell::security
