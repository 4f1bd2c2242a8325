#pragma once
// The user name and password typed at the last interactive login, in memory
// only, for the video-call service that wants them with every request. Never
// stored, never logged; empty after an automatic login and after logout.
#include <mutex>
#include <optional>
#include <string>

#include "crypto/bytes.hpp"

namespace caravell::security {

struct SessionCredentials {
  std::string username;
  crypto::SecretString password;
};

class SessionCredentialHolder {
 public:
  void set(std::string_view username, std::string_view password) {
    std::lock_guard lock(mutex_);
    credentials_ = SessionCredentials{std::string(username), crypto::SecretString(password)};
  }
  std::optional<SessionCredentials> get() const {
    std::lock_guard lock(mutex_);
    return credentials_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    credentials_.reset();
  }

 private:
  mutable std::mutex mutex_;
  std::optional<SessionCredentials> credentials_;
};

}  // namespace caravell::security
