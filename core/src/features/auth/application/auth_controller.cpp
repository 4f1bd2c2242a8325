/*
 * Drives the login state described in the header: login, automatic login and logout each move a
 * single AuthState through update. Update publishes every change as an event and hands it to the
 * stateChanged hook. Opening and closing the user's data happen under flowMutex_ in the methods
 * whose names end in Locked. An epoch counter lets a logout void logins still running, and session
 * generations keep background refreshes from writing into a later session. Repository calls may
 * throw, so each entry point catches std::exception and turns it into a Failure or a log line.
 */
#include "features/auth/application/auth_controller.hpp"

#include <exception>
#include <utility>

#include "common/logger.hpp"

namespace caravell {
namespace {

// A function-local static, built once on first use; C++ makes that first initialization
// thread-safe.
const Logger& authLog() {
  static const Logger logger = createLogger("auth");
  return logger;
}

// Expected failures (a wrong password) are ordinary; the rest is reported once.
void logFailure(std::string_view where, const Failure& failure) {
  if (isExpectedFailure(failure)) {
    authLog().warn(std::string(where) + " failed:", std::string(failure.kindName()), failure.message);
  } else {
    reportFailure(where, failure);
  }
}

Failure unexpected(std::string_view what, const std::exception& e) {
  return makeFailure(FailureKind::Unexpected, std::string(what) + ": " + e.what());
}

// Strips spaces, tabs and line breaks at both ends, so "  id42\t" gives "id42". An all-blank
// string becomes empty, which login then treats as a missing value.
std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

Failure loginInterrupted() {
  return makeFailure(FailureKind::Auth, "The login was interrupted by a logout", "LOGIN_INTERRUPTED");
}

SessionUser sessionUserOf(const User& user, const std::string& accountName) {
  return SessionUser{.id = user.id, .name = accountName, .country = user.country};
}

// The session keeps its name (the user's folder); a changed country reaches it.
void keepSessionCountry(SessionContext& session, const User& user) {
  auto current = session.user();
  if (!current || current->id != user.id) return;
  current->country = user.country;
  session.updateUser(std::move(*current));
}

}  // namespace

AuthController::AuthController(AuthControllerDeps deps, AuthHooks hooks) : d_(deps), hooks_(std::move(hooks)) {}

AuthController::~AuthController() = default;

template <class Change>
AuthState AuthController::update(Change&& change) {
  // eventOrderMutex_ is held across the change and the publish, so two concurrent updates publish
  // in the order they changed the state. stateMutex_ is released before publishing, so listeners
  // and the hook can call state() without deadlock.
  std::lock_guard order(eventOrderMutex_);
  AuthState snapshot;
  {
    std::lock_guard lock(stateMutex_);
    change(state_);
    snapshot = state_;
  }
  d_.events.publish(std::string(kAuthChangedEvent), authStateToJson(snapshot));
  // The hook is copied under hooksMutex_, so setStateChanged may run at the same moment.
  if (const auto changed = hooks().stateChanged) changed(snapshot);
  return snapshot;
}

AuthHooks AuthController::hooks() {
  std::lock_guard lock(hooksMutex_);
  return hooks_;
}

void AuthController::setStateChanged(std::function<void(const AuthState&)> hook) {
  std::lock_guard lock(hooksMutex_);
  hooks_.stateChanged = std::move(hook);
}

// Queues an empty task behind everything so far. On a serial queue, its completion means all
// earlier tasks have run.
void AuthController::waitForBackgroundWork() { background_.enqueue([] {}).wait(); }

// A storage error becomes "no stored identifier" instead of failing the caller.
std::optional<std::string> AuthController::storedIdentifier() {
  try {
    return d_.repository.getStoredLoginIdentifier();
  } catch (const std::exception& e) {
    authLog().warn("could not read the stored login identifier:", e.what());
    return std::nullopt;
  }
}

// Double-checked read. The repository is read outside stateMutex_, so racing callers may both read
// it, but only the first to relock records the result. An identifier already set, for example by a
// login, is kept.
AuthState AuthController::state() {
  {
    std::lock_guard lock(stateMutex_);
    if (storedIdentifierRead_) return state_;
  }
  // First look: the form wants the identifier even before any login.
  const auto stored = storedIdentifier();
  std::lock_guard lock(stateMutex_);
  if (!storedIdentifierRead_) {
    storedIdentifierRead_ = true;
    if (!state_.storedLoginIdentifier) state_.storedLoginIdentifier = stored;
  }
  return state_;
}

std::optional<AuthController::SessionSnapshot> AuthController::currentSession() {
  std::lock_guard lock(stateMutex_);
  // Gives a snapshot only when authenticated with both a user and the typed identifier.
  if (!state_.isAuthenticated() || !state_.user || !currentIdentifier_) return std::nullopt;
  return SessionSnapshot{*currentIdentifier_, *state_.user, d_.session.generation()};
}

Result<AuthState> AuthController::failLogin(Failure failure, std::uint64_t epoch) {
  // A moved epoch means a logout ran in between. The failure is neither logged nor written, so the
  // logout's state stands.
  if (epoch_.load() != epoch) {
    // A logout came in between: it has set the state, and whatever went wrong no longer matters.
    authLog().info("a login ended after a logout; its result is dropped");
    return err(loginInterrupted());
  }
  logFailure("auth.login", failure);
  update([&](AuthState& s) {
    s.status = AuthStatus::Error;
    s.failure = failure;
    s.user.reset();
    s.loginMode.reset();
    s.daysUntilOfflineExpiry.reset();
    s.migrationStatus.reset();
  });
  return err(std::move(failure));
}

// Ends the session and drops the held password before closing the database, then runs the
// data-reset listeners. It leaves AuthState alone; the caller's next update sets it.
void AuthController::endSessionLocked() {
  if (!d_.session.user()) return;
  // Another login while one is open: the old user's data goes first, and the page forgets it.
  authLog().info("a new login replaces the open session");
  d_.session.end();
  d_.credentials.clear();
  d_.repository.closeUserData();
  {
    std::lock_guard lock(stateMutex_);
    currentIdentifier_.reset();
  }
  d_.lifecycle.onDataReset.runAll();
  d_.events.publish(std::string(kDataResetEvent), nullptr);
}

std::uint64_t AuthController::beginSessionLocked(const VerifiedLogin& login, const LoginResult& result,
                                                 const crypto::SecretString* typedPassword) {
  const std::string accountName = login.accountName();
  {
    std::lock_guard lock(stateMutex_);
    currentIdentifier_ = login.loginIdentifier;
  }
  // The generation read right after begin tags this session for later background work.
  d_.session.begin(sessionUserOf(result.user, accountName));
  const std::uint64_t generation = d_.session.generation();
  // Only a typed password is held. A remember-me login passes null and clears any password still
  // held.
  if (typedPassword) {
    d_.credentials.set(accountName, typedPassword->view());
  } else {
    d_.credentials.clear();
  }

  if (const auto user = d_.session.user()) d_.lifecycle.afterLogin.runAll(*user);
  return generation;
}

Result<AuthState> AuthController::login(std::string loginIdentifier, const crypto::SecretString& password,
                                        bool rememberMe) {
  // loginMutex_ covers the whole login, including network calls. flowMutex_ is taken only after
  // authenticate, so a logout, which needs only flowMutex_, is not stuck behind a slow server.
  std::lock_guard one(loginMutex_);
  const std::uint64_t epoch = epoch_.load();
  state();  // the stored identifier is known before the first event
  loginIdentifier = trimmed(std::move(loginIdentifier));
  update([](AuthState& s) {
    s.status = AuthStatus::LoggingIn;
    s.failure.reset();
  });
  // This check runs after trimming, so a blank identifier counts as missing.
  if (loginIdentifier.empty() || password.empty()) {
    return failLogin(makeFailure(FailureKind::AuthMissingValues, "Missing required values"), epoch);
  }
  try {
    auto verified = d_.repository.authenticate(loginIdentifier, password);
    if (!verified) return failLogin(verified.error(), epoch);

    std::lock_guard flow(flowMutex_);
    // A logout that ran after authenticate has already closed everything. Going on would open a
    // session after it, so the state is left as the logout set it.
    if (epoch_.load() != epoch) {
      authLog().info("a login finished after a logout; its result is dropped");
      return err(loginInterrupted());
    }
    endSessionLocked();
    auto opened = d_.repository.openSession(*verified, rememberMe);
    // endSessionLocked has already run, so a failure here leaves no session open and status error.
    if (!opened) return failLogin(opened.error(), epoch);

    const LoginResult& result = opened->result;
    const std::uint64_t generation = beginSessionLocked(*verified, result, &password);
    const auto stored = storedIdentifier();
    const AuthState next = update([&](AuthState& s) {
      s = AuthState{};
      s.status = result.mode == LoginMode::Offline ? AuthStatus::AuthenticatedOffline : AuthStatus::Authenticated;
      s.user = result.user;
      s.loginMode = result.mode;
      s.daysUntilOfflineExpiry = result.daysUntilOfflineExpiry;
      s.migrationStatus = result.migrationStatus;
      // The identifier storage holds is preferred. If storage holds none, the typed one fills the
      // form.
      s.storedLoginIdentifier = stored ? stored : std::optional(loginIdentifier);
    });
    authLog().info("logged in", std::string(loginModeName(result.mode)));

    // The push runs off the login path. Its answer is adopted only if this login's session is
    // still current, which is checked under flowMutex_.
    if (opened->serverShouldLearnBlanks) {
      SessionSnapshot session{loginIdentifier, result.user, generation};
      background_.enqueue([this, session] {
        auto told = d_.repository.pushFilledBlanks(session.user);
        if (!told) return;
        std::lock_guard flow(flowMutex_);
        if (d_.session.isCurrent(session.generation)) adoptUserLocked(session, *told, std::nullopt);
      });
    }
    return next;
  } catch (const std::exception& e) {
    return failLogin(unexpected("Login failed", e), epoch);
  }
}

// Returns at once when already authenticated. An outer failure of verifyRememberMe goes back to
// none without a log line; an inner failure is logged first.
AuthState AuthController::checkAutoLogin() {
  std::lock_guard one(loginMutex_);
  if (const auto now = state(); now.isAuthenticated()) return now;
  const std::uint64_t epoch = epoch_.load();
  const auto stored = storedIdentifier();
  update([&](AuthState& s) {
    s.status = AuthStatus::Checking;
    s.storedLoginIdentifier = stored;
  });
  // Skips the change when a logout has moved the epoch, so the logout's state stays, but it still
  // publishes that state.
  const auto none = [&] {
    return update([&](AuthState& s) {
      if (epoch_.load() != epoch) return;
      s.status = AuthStatus::None;
      s.failure.reset();
    });
  };
  try {
    auto verified = d_.repository.verifyRememberMe();
    if (!verified) return none();
    if (!*verified) {
      logFailure("auth.auto-login", verified->error());
      return none();
    }
    std::lock_guard flow(flowMutex_);
    // A logout came first: the current state is returned without opening anything.
    if (epoch_.load() != epoch) return state();
    endSessionLocked();
    auto opened = d_.repository.openSession(**verified, false);
    if (!opened) {
      logFailure("auth.auto-login", opened.error());
      return none();
    }
    const LoginResult& result = opened->result;
    const std::uint64_t generation = beginSessionLocked(**verified, result, nullptr);
    const AuthState next = update([&](AuthState& s) {
      s = AuthState{};
      s.status = AuthStatus::Authenticated;
      s.user = result.user;
      // The mode is always RememberMe and the status is never the offline one here.
      s.loginMode = LoginMode::RememberMe;
      s.storedLoginIdentifier = stored ? stored : std::optional((*verified)->loginIdentifier);
    });
    authLog().info("logged in", std::string(loginModeName(LoginMode::RememberMe)));
    // The stored record may be days old; the server's is fetched without holding up the start.
    background_.enqueue([this, generation] { refreshUser(generation); });
    return next;
  } catch (const std::exception& e) {
    reportFailure("auth.auto-login", unexpected("Automatic login failed", e));
    return none();
  }
}

AuthState AuthController::logout(bool clearRememberMe, bool skipPreLogoutBackup) {
  // The epoch moves before flowMutex_ is taken, so a login that re-checks it under that lock drops
  // its result.
  ++epoch_;
  std::lock_guard flow(flowMutex_);
  update([](AuthState& s) { s.status = AuthStatus::LoggingOut; });
  d_.credentials.clear();

  // Before-logout listeners run only with an open user, a non-empty list and no skip flag.
  // preLogoutBackupInProgress brackets them.
  if (const auto user = d_.session.user(); !skipPreLogoutBackup && user && !d_.lifecycle.beforeLogout.empty()) {
    update([](AuthState& s) { s.preLogoutBackupInProgress = true; });
    d_.lifecycle.beforeLogout.runAll(*user);
    update([](AuthState& s) { s.preLogoutBackupInProgress = false; });
  }

  // A remote failure is only logged; the local session is still cleared.
  try {
    d_.repository.remoteLogout();
  } catch (const std::exception& e) {
    authLog().warn("remote logout failed; local logout goes on:", e.what());
  }

  return closeSessionLocked(clearRememberMe, false, "auth.logout");
}

AuthState AuthController::logoutAll() {
  // Unlike logout, this also clears remember-me and offline credentials and runs no before-logout
  // listeners.
  ++epoch_;
  std::lock_guard flow(flowMutex_);
  update([](AuthState& s) { s.status = AuthStatus::LoggingOut; });
  d_.credentials.clear();
  try {
    d_.repository.remoteLogoutAll();
  } catch (const std::exception& e) {
    authLog().warn("logout on all devices did not reach the server:", e.what());
  }
  return closeSessionLocked(true, true, "auth.logout-all");
}

AuthState AuthController::closeSessionLocked(bool clearRememberMe, bool clearOfflineCredentials,
                                             std::string_view where) {
  d_.session.end();
  std::optional<std::string> identifier;
  {
    std::lock_guard lock(stateMutex_);
    // Taking the identifier out under stateMutex_ passes it to clearLocalSession and leaves
    // nothing for currentSession to return.
    identifier = std::exchange(currentIdentifier_, std::nullopt);
  }
  Result<> cleared;
  try {
    cleared = d_.repository.clearLocalSession(identifier, clearRememberMe, clearOfflineCredentials);
  } catch (const std::exception& e) {
    cleared = err(makeFailure(FailureKind::Cache, std::string("Failed to clear secure storage: ") + e.what()));
  }
  if (!cleared) reportFailure(where, cleared.error());
  // Read after clearing, so the form shows the identifier that survived.
  const auto stored = storedIdentifier();
  const AuthState next = update([&](AuthState& s) {
    s = AuthState{};
    // A failed clear still ends the session, but status becomes error and carries the failure.
    s.status = cleared ? AuthStatus::None : AuthStatus::Error;
    if (!cleared) s.failure = cleared.error();
    s.storedLoginIdentifier = stored;
  });
  authLog().info("logged out");
  // Nothing the page keeps of this user may survive.
  d_.lifecycle.onDataReset.runAll();
  d_.events.publish(std::string(kDataResetEvent), nullptr);
  return next;
}

AuthState AuthController::clearError() {
  // state() first, so the stored identifier is loaded. Only error moves to none; any other status
  // is published unchanged.
  state();
  return update([](AuthState& s) {
    if (s.status != AuthStatus::Error) return;
    s.status = AuthStatus::None;
    s.failure.reset();
  });
}

bool AuthController::verifyPassword(const crypto::SecretString& password) {
  const auto session = currentSession();
  // Without an open session or with an empty password, the answer is false and the repository is
  // not asked.
  if (!session || password.empty()) return false;
  try {
    return d_.repository.verifyPassword(session->loginIdentifier, password);
  } catch (const std::exception& e) {
    authLog().warn("password check failed:", e.what());
    return false;
  }
}

bool AuthController::refreshUserFromServer() {
  const auto session = currentSession();
  return session && refreshUser(session->generation);
}

// Takes a generation rather than a snapshot, so work queued for an earlier session returns false.
// The generation is checked again under flowMutex_ after the network call.
bool AuthController::refreshUser(std::uint64_t generation) {
  const auto session = currentSession();
  if (!session || session->generation != generation) return false;
  try {
    auto fetched = d_.repository.fetchUserFromServer(session->loginIdentifier, session->user);
    if (!fetched) {
      // Offline, or the server's session has ended: the record stays as it is.
      const Failure& failure = fetched.error();
      // These failures mean offline or a server session that has ended, so they go to the info
      // log. Anything else goes through logFailure.
      if (failure.kind == FailureKind::Network || failure.is(FailureKind::Auth) || failure.code == "401") {
        authLog().info("the user record was not refreshed:", failure.message);
      } else {
        logFailure("auth.refresh-user", failure);
      }
      return false;
    }
    std::lock_guard flow(flowMutex_);
    if (!d_.session.isCurrent(generation)) return false;
    adoptUserLocked(*session, fetched->user, fetched->migrationStatus);
    return true;
  } catch (const std::exception& e) {
    reportFailure("auth.refresh-user", unexpected("Refreshing the user failed", e));
    return false;
  }
}

void AuthController::adoptUserLocked(const SessionSnapshot& session, const User& user,
                                     const std::optional<std::optional<MigrationStatus>>& migrationStatus) {
  // Neither the session nor the state changes unless the user is saved first.
  if (auto saved = d_.repository.saveUser(session.loginIdentifier, user); !saved) {
    reportFailure("auth.save-user", saved.error());
    return;
  }
  keepSessionCountry(d_.session, user);
  update([&](AuthState& s) {
    s.user = user;
    // The outer optional says whether to touch the migration status at all; an inner nullopt
    // clears it. The background push passes nullopt and keeps it.
    if (migrationStatus) s.migrationStatus = *migrationStatus;
  });
}

Result<ProfileUpdate> AuthController::updateProfile(const ProfileChanges& changes) {
  const auto session = currentSession();
  if (!session) return err(makeFailure(FailureKind::Auth, "Not logged in", "NOT_LOGGED_IN"));
  // The push happens outside flowMutex_. The session is checked afterwards, so a logout during the
  // request drops the change.
  auto pushed = d_.repository.pushProfileChanges(session->user, changes);
  if (!pushed) return err(pushed.error());
  std::lock_guard flow(flowMutex_);
  if (!d_.session.isCurrent(session->generation)) {
    return err(makeFailure(FailureKind::Auth, "The session ended before the change was saved", "NOT_LOGGED_IN"));
  }
  if (auto saved = d_.repository.saveUser(session->loginIdentifier, pushed->user); !saved) return err(saved.error());
  keepSessionCountry(d_.session, pushed->user);
  update([&](AuthState& s) { s.user = pushed->user; });
  return pushed;
}

}  // namespace caravell
