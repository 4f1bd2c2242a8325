#pragma once
// Who is logged in. Work started for one login carries the generation it began
// under; a result that arrives after logout or another login is dropped, never
// written into the next user's data.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace caravell {

struct SessionUser {
  std::string id;    // account id
  std::string name;  // login identifier
  std::optional<std::string> country;  // "AT", "DE" or nothing
};

class SessionContext {
 public:
  void begin(SessionUser user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
    ++generation_;
  }
  void end() {
    std::lock_guard lock(mutex_);
    user_.reset();
    ++generation_;
  }

  // A changed record of the user already logged in (a new country, say): same
  // login, same generation. Answers false when that user is no longer logged in.
  bool updateUser(SessionUser user) {
    std::lock_guard lock(mutex_);
    if (!user_ || user_->id != user.id) return false;
    user_ = std::move(user);
    return true;
  }

  std::optional<SessionUser> user() const {
    std::lock_guard lock(mutex_);
    return user_;
  }
  // The logged-in user, or an expected AuthFailure for commands that need one.
  Result<SessionUser> requireUser() const {
    std::lock_guard lock(mutex_);
    if (!user_) return err(makeFailure(FailureKind::Auth, "Not logged in", "NOT_LOGGED_IN"));
    return *user_;
  }

  std::uint64_t generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
  }
  bool isCurrent(std::uint64_t generation) const { return this->generation() == generation; }

 private:
  mutable std::mutex mutex_;
  std::optional<SessionUser> user_;
  std::uint64_t generation_ = 0;
};

}  // namespace caravell
