/*
 * Keeps an access and a refresh token in memory behind one mutex, as a TokenStore for tests.
 * storeTokens only overwrites the tokens it is given, so passing nullopt for one keeps the stored
 * value. clearTokens drops both.
 */
#pragma once
#include <mutex>

#include "features/auth/data/token_store.hpp"

namespace caravell::testing {

class MemoryTokenStore : public TokenStore {
 public:
  std::optional<std::string> accessToken() override {
    std::lock_guard lock(mutex_);
    return access_;
  }
  std::optional<std::string> refreshToken() override {
    std::lock_guard lock(mutex_);
    return refresh_;
  }
  void storeTokens(const std::optional<std::string>& access, const std::optional<std::string>& refresh) override {
    std::lock_guard lock(mutex_);
    if (access) access_ = access;
    if (refresh) refresh_ = refresh;
  }
  void clearTokens() override {
    std::lock_guard lock(mutex_);
    access_.reset();
    refresh_.reset();
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> access_;
  std::optional<std::string> refresh_;
};

}  // namespace caravell::testing
