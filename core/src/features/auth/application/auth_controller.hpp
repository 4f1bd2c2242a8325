#pragma once
// The login as the page sees it: one state (status, user, mode, failure …),
// published as "auth.changed" on every change, and the actions that move it.
//
// Login, automatic login and logout may overlap (commands run on a pool):
// - one login at a time;
// - opening and closing the user's data never interleave (one lock);
// - a logout makes every login still in flight drop its result;
// - work started for one session (background refresh, a late server answer)
//   writes only while that session is still the current one.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/event_bus.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/session_context.hpp"
#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "db/serial_queue.hpp"
#include "features/auth/data/auth_repository.hpp"
#include "features/auth/domain/auth_state.hpp"
#include "security/session_credential_holder.hpp"

namespace caravell {

inline constexpr std::string_view kAuthChangedEvent = "auth.changed";
inline constexpr std::string_view kDataResetEvent = "data-reset";

struct AuthHooks {
  // Every change of state, in order (who error reports name, for one).
  std::function<void(const AuthState&)> stateChanged;
};

// Other features take part through `lifecycle`: its after-login list runs once the
// session has begun, its before-logout list while the user's data is still open
// (status "logging-out" with preLogoutBackupInProgress), its data-reset list right
// after the user's data has closed.
struct AuthControllerDeps {
  AuthRepository& repository;
  SessionContext& session;
  EventBus& events;
  security::SessionCredentialHolder& credentials;
  const LoginLifecycle& lifecycle;
};

class AuthController {
 public:
  AuthController(AuthControllerDeps deps, AuthHooks hooks = {});
  ~AuthController();
  AuthController(const AuthController&) = delete;
  AuthController& operator=(const AuthController&) = delete;

  AuthState state();
  // Once at start: the remember-me login when it is armed; otherwise (and on
  // any failure) status "none" with the stored identifier for the form.
  AuthState checkAutoLogin();
  // Online, or offline when the server cannot be reached. A failure leaves
  // status "error" with that failure.
  Result<AuthState> login(std::string loginIdentifier, const crypto::SecretString& password, bool rememberMe);
  // Never fails: a vault that cannot be cleared leaves status "error" with a CacheFailure.
  AuthState logout(bool clearRememberMe = true, bool skipPreLogoutBackup = false);
  AuthState logoutAll();
  AuthState clearError();
  // Checks the password against the current user's offline proof; changes nothing.
  bool verifyPassword(const crypto::SecretString& password);
  // True when the server answered and the user was refreshed.
  bool refreshUserFromServer();
  Result<ProfileUpdate> updateProfile(const ProfileChanges& changes);

  void setStateChanged(std::function<void(const AuthState&)> hook);

  // Waits until the background work queued so far has run (tests, shutdown).
  void waitForBackgroundWork();

 private:
  struct SessionSnapshot {
    std::string loginIdentifier;
    User user;
    std::uint64_t generation = 0;
  };

  template <class Change>
  AuthState update(Change&& change);
  AuthHooks hooks();
  std::optional<SessionSnapshot> currentSession();
  std::optional<std::string> storedIdentifier();

  Result<AuthState> failLogin(Failure failure, std::uint64_t epoch);
  // Call with flowMutex_ held.
  void endSessionLocked();
  std::uint64_t beginSessionLocked(const VerifiedLogin& login, const LoginResult& result,
                                   const crypto::SecretString* typedPassword);
  // The local end of a logout: session, secrets, database, state, "data-reset".
  AuthState closeSessionLocked(bool clearRememberMe, bool clearOfflineCredentials, std::string_view where);
  bool refreshUser(std::uint64_t generation);
  void adoptUserLocked(const SessionSnapshot& session, const User& user,
                       const std::optional<std::optional<MigrationStatus>>& migrationStatus);

  AuthControllerDeps d_;
  std::mutex hooksMutex_;
  AuthHooks hooks_;

  std::mutex stateMutex_;
  AuthState state_;
  bool storedIdentifierRead_ = false;
  std::optional<std::string> currentIdentifier_;  // the typed identifier of the open session

  std::mutex eventOrderMutex_;  // "auth.changed" events leave in the order of the changes
  std::mutex loginMutex_;       // one login (or automatic login) at a time
  std::mutex flowMutex_;        // opening, changing and closing the user's data
  std::atomic<std::uint64_t> epoch_ = 0;  // every logout moves it; logins begun before it are dropped

  SerialQueue background_;  // last member: stops (after its accepted work) before the rest goes
};

}  // namespace caravell
