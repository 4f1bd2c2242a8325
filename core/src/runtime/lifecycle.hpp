#pragma once
// The moments of a login other features take part in, without the login naming
// them: each feature's install adds its participants, the auth controller runs them.
//
// - afterLogin: the session has begun and the user's data is open. A failure is
//   reported and the login goes on (the feature says why on its own screen).
// - beforeLogout: the user's data is still open (the bounded automatic backup).
// - onDataReset: the user's data has just closed (logout, or another login
//   replacing this one): features drop what they cached for that user.
// - beforeOpen: a login is about to open the user's data, given the user's root
//   folder (finishing work a crash interrupted). Unlike the others, the first
//   failure stops the list and the login: the data must not open half-repaired.
//
// Participants run in the order they were added, on the caller's thread; a
// failure or an escaping exception is reported under the participant's name
// and the next one still runs. Adding is safe at any time, also while a list runs.
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/logger.hpp"
#include "common/result.hpp"
#include "runtime/session_context.hpp"

namespace caravell {

template <class... Args>
class Participants {
 public:
  using Participant = std::function<Result<>(const Args&...)>;

  void add(std::string name, Participant participant) {
    std::lock_guard lock(mutex_);
    list_.emplace_back(std::move(name), std::move(participant));
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return list_.empty();
  }

  // Stops at the first failure (or escaping exception) and answers it.
  Result<> runEach(const Args&... args) const {
    std::vector<std::pair<std::string, Participant>> list;
    {
      std::lock_guard lock(mutex_);
      list = list_;
    }
    for (const auto& [name, participant] : list) {
      try {
        if (auto done = participant(args...); !done) return done;
      } catch (const std::exception&) {
        return err(makeFailure(FailureKind::Unexpected, name + " failed unexpectedly"));
      }
    }
    return {};
  }

  void runAll(const Args&... args) const {
    std::vector<std::pair<std::string, Participant>> list;
    {
      std::lock_guard lock(mutex_);
      list = list_;
    }
    for (const auto& [name, participant] : list) {
      try {
        if (auto done = participant(args...); !done) reportFailure(name, done.error());
      } catch (const std::exception&) {
        reportFailure(name, makeFailure(FailureKind::Unexpected, name + " failed unexpectedly"), {},
                      std::current_exception());
      }
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Participant>> list_;
};

using AfterLoginParticipants = Participants<SessionUser>;
using BeforeLogoutParticipants = Participants<SessionUser>;
using DataResetParticipants = Participants<>;
using BeforeOpenParticipants = Participants<std::filesystem::path>;

// The three lists a login runs; the core owns one, the features fill it.
struct LoginLifecycle {
  AfterLoginParticipants afterLogin;
  BeforeLogoutParticipants beforeLogout;
  DataResetParticipants onDataReset;
  BeforeOpenParticipants beforeOpen;
};

}  // namespace caravell
