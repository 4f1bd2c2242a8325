/*
 * Carries a login from verified credentials to an open session and back out. authenticate,
 * authenticateOffline and verifyRememberMe each produce a VerifiedLogin: from the server, from the
 * stored offline proof, or from the remember-me record. openSession then opens and migrates the
 * per-user encrypted database with the passphrase, places the tokens, merges device values into
 * the server user and saves it. After an online login it also rewrites the offline proof and
 * remember-me record. clearLocalSession undoes this, and the remaining methods keep the server,
 * the database row and the vault's user copy in step.
 */
#include "features/auth/data/auth_repository.hpp"

#include <filesystem>

#include "common/logger.hpp"
#include "platform/app_directories.hpp"
#include "db/migrations.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using security::CredentialStatus;
using security::LaederlappenService;

const Logger& authLog() {
  static const Logger logger = createLogger("auth");
  return logger;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool isBlank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

std::optional<User> parseStoredUser(const std::string& text) {
  const json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  auto user = userFromStoredJson(parsed);
  if (!user) return std::nullopt;
  return std::move(*user);
}

// SQLite pages are at least 512 bytes and a database file is whole pages: a
// file of another length has been cut off or overwritten, whatever the key.
bool looksCutOff(const std::filesystem::path& file) {
  // An unreadable or empty file does not count as cut off. A file of 12,388 bytes (three 4096-byte
  // pages plus 100) does.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return !ec && size > 0 && size % 512 != 0;
}

// Builds the PATCH body for the two fields a device can fill in: the name (or null), and the
// country as lowercase "at" or "de", with null for anything else.
json serverBlanks(const User& user) {
  json body = {{"fullName", user.fullName ? json(*user.fullName) : json(nullptr)}, {"country", nullptr}};
  if (user.country == "AT") body["country"] = "at";
  if (user.country == "DE") body["country"] = "de";
  return body;
}

}  // namespace

// Merges the device's earlier copy of the same account into a server user. A missing country is
// taken only when the copy says AT or DE, and a blank name (missing or whitespace only) only from
// a non-blank one. The result is true only when the country or name was taken, meaning the server
// should be told. The job type is copied silently when the server has none. A copy with another
// account id changes nothing.
bool fillBlanksFromDevice(User& server, const std::optional<User>& stored) {
  if (!stored || stored->id != server.id) return false;
  bool adopted = false;
  if (!server.country && (stored->country == "AT" || stored->country == "DE")) {
    server.country = stored->country;
    adopted = true;
  }
  if (isBlank(server.fullName) && !isBlank(stored->fullName)) {
    server.fullName = stored->fullName;
    adopted = true;
  }
  if (!server.jobType) server.jobType = stored->jobType;
  return adopted;
}

AuthRepository::AuthRepository(Deps deps) : d_(deps), users_(deps.database) {}

std::optional<User> AuthRepository::storedUser(const std::string& loginIdentifier) {
  const auto text = d_.storage.getStoredUserJson(loginIdentifier);
  return text ? parseStoredUser(*text) : std::nullopt;
}

Result<VerifiedLogin> AuthRepository::authenticate(const std::string& loginIdentifier,
                                                   const crypto::SecretString& password) {
  auto answer = d_.remote.login(loginIdentifier, password);
  // Any failure other than Network is answered as it is; only an unreachable server leads to the
  // offline path.
  if (!answer) {
    if (answer.error().kind != FailureKind::Network) return err(answer.error());
    authLog().info("account server not reachable; trying the offline login");
    return authenticateOffline(loginIdentifier, password);
  }
  VerifiedLogin login;
  login.mode = LoginMode::Online;
  login.loginIdentifier = loginIdentifier;
  login.user = std::move(answer->user);
  login.lockSalt = answer->encryption.lockSalt;
  login.surrogate = answer->encryption.surrogate;
  login.accessToken = std::move(answer->accessToken);
  login.refreshToken = std::move(answer->refreshToken);
  login.migrationStatus = answer->migrationStatus;
  // A laederlappen sent by the server is used as the passphrase. Otherwise it is derived locally
  // from the password, lock salt and surrogate the server returned.
  if (answer->encryption.laederlappen) {
    login.passphrase = crypto::SecretString(std::move(*answer->encryption.laederlappen));
  } else {
    auto derived = d_.laederlappen.generateUserLaederlappen(password, login.lockSalt, login.surrogate);
    if (!derived) return err(FailureKind::Server, "Failed to generate security indicators");
    login.passphrase = std::move(*derived);
  }
  return login;
}

// Verifies the password against the stored proof. The stored user record must parse and carry the
// stored user id, and the passphrase derived from the password must pass the vault check for that
// id. A passing login is marked passphraseProven, which openUserData relies on when a database
// open fails. Thrown exceptions become an OfflineLogin failure.
Result<VerifiedLogin> AuthRepository::authenticateOffline(const std::string& loginIdentifier,
                                                          const crypto::SecretString& password) {
  try {
    auto stored = d_.storage.getOfflineCredentials(loginIdentifier);
    switch (stored.status) {
      case CredentialStatus::NotFound: return err(FailureKind::NoOfflineCredentials, "No offline credentials found");
      case CredentialStatus::Expired:
        return err(FailureKind::OfflineLoginExpired, "Offline login has expired. Please login online to refresh.");
      case CredentialStatus::Corrupted:
        return err(FailureKind::CredentialStorageCorrupted, "Stored credentials are corrupted and have been cleared");
      case CredentialStatus::Found: break;
    }
    const auto& credentials = *stored.data;
    auto user = parseStoredUser(credentials.userJson);
    if (!user || user->id != credentials.userId) {
      return err(FailureKind::CredentialStorageCorrupted, "Stored user data could not be parsed");
    }
    auto passphrase = d_.laederlappen.generateUserLaederlappen(password, credentials.lockSalt, credentials.surrogate);
    if (!passphrase) return err(FailureKind::Authentication, "Failed to generate laederlappen");
    if (!LaederlappenService::verifyVaultCheck(credentials.vaultCheck, *passphrase, credentials.lockSalt,
                                               credentials.surrogate, credentials.userId)) {
      return err(FailureKind::VaultCheck, "Invalid credentials");
    }
    VerifiedLogin login;
    login.mode = LoginMode::Offline;
    login.loginIdentifier = loginIdentifier;
    login.user = std::move(*user);
    login.passphrase = std::move(*passphrase);
    login.lockSalt = credentials.lockSalt;
    login.surrogate = credentials.surrogate;
    login.passphraseProven = true;
    login.daysUntilOfflineExpiry =
        security::SecureStorageService::getOfflineCredentialsDaysUntilExpiry(credentials, d_.clock.now());
    return login;
  } catch (const std::exception& e) {
    return err(FailureKind::OfflineLogin, std::string("Offline login error: ") + e.what());
  }
}

// Nothing is returned when no auto-login is armed, and the caller goes on without it. A missing
// record is answered as expired and left alone. An unparsable user or a failed vault check clears
// the record through invalid, so later starts do not try it again.
std::optional<Result<VerifiedLogin>> AuthRepository::verifyRememberMe() {
  if (!d_.storage.isRememberMeActive()) return std::nullopt;
  const auto identifier = d_.storage.getActiveRememberMeIdentifier();
  if (!identifier) return std::nullopt;
  try {
    const auto invalid = [&](FailureKind kind, const char* message) -> Result<VerifiedLogin> {
      if (auto cleared = d_.storage.clearRememberMe(*identifier); !cleared) {
        authLog().warn("could not clear the remember-me record:", cleared.error().message);
      }
      return err(kind, message);
    };
    auto data = d_.storage.getRememberMeData(*identifier);
    if (!data) return err(FailureKind::RememberMeExpired, "Remember Me session expired");
    auto user = parseStoredUser(data->userJson);
    if (!user || user->id != data->userId) {
      return invalid(FailureKind::CredentialStorageCorrupted, "Stored user data could not be parsed");
    }
    auto passphrase = d_.laederlappen.decryptLaederlappen(data->encryptedLaederlappen);
    if (!passphrase || !LaederlappenService::verifyVaultCheck(data->vaultCheck, *passphrase, data->lockSalt,
                                                              data->surrogate, data->userId)) {
      return invalid(FailureKind::VaultCheck, "Remember me data is invalid or has been tampered with");
    }
    VerifiedLogin login;
    login.mode = LoginMode::RememberMe;
    login.loginIdentifier = *identifier;
    login.user = std::move(*user);
    login.passphrase = std::move(*passphrase);
    login.lockSalt = data->lockSalt;
    login.surrogate = data->surrogate;
    login.passphraseProven = true;
    login.accessToken = data->accessToken;
    login.refreshToken = data->refreshToken;
    return Result<VerifiedLogin>(std::move(login));
  } catch (const std::exception& e) {
    return Result<VerifiedLogin>(err(FailureKind::RememberMeLogin, std::string("Remember me login error: ") + e.what()));
  }
}

// Lets an online login, whose passphrase was not checked locally, prove itself against the stored
// vault check of the same user. Without a stored proof it proves nothing.
bool AuthRepository::storedCheckProves(const VerifiedLogin& login) {
  const auto stored = d_.storage.getOfflineCredentials(login.loginIdentifier);
  if (stored.status != CredentialStatus::Found) return false;
  const auto& c = *stored.data;
  return c.userId == login.user.id &&
         LaederlappenService::verifyVaultCheck(c.vaultCheck, login.passphrase, c.lockSalt, c.surrogate, c.userId);
}

Result<> AuthRepository::openUserData(const VerifiedLogin& login) {
  // Closing first drops any earlier user's keys and database before this user's are opened.
  closeUserData();
  const std::string name = login.accountName();
  if (d_.beforeOpen) {
    if (auto ready = d_.beforeOpen(resolveUserRootDir(d_.database.appDataDir(), name)); !ready) return ready;
  }
  auto opened = d_.database.initializeDatabase(login.passphrase.view(), name);
  if (!opened) {
    const std::string& message = opened.error().message;
    // Failures other than a wrong key or a corrupt file are passed on unchanged.
    if (!contains(message, "Invalid encryption key") && !contains(message, "corrupted database")) return opened;
    // The engine says the same for both; the vault check and the file's length tell them apart.
    const auto file = resolveActiveDbAbsolutePath(d_.database.appDataDir(), name);
    // When a vault check has proven the passphrase, the key cannot be at fault. A file of
    // impossible length is damaged whatever the key. Both cases are reported as damage; anything
    // else is reported as a key mismatch.
    if (login.passphraseProven || storedCheckProves(login) || looksCutOff(file)) {
      auto failure = makeFailure(FailureKind::Database, std::string(kDatabaseDamagedMessage),
                                 std::string(kDatabaseDamagedCode));
      reportFailure("auth.db-damaged", failure);
      return err(std::move(failure));
    }
    auto failure = makeFailure(FailureKind::DatabaseKeyMismatch, std::string(kDatabaseKeyMismatchMessage));
    reportFailure("auth.db-key", failure);
    return err(std::move(failure));
  }
  // If migration or key setup fails, the database is closed again, so no half-opened session stays
  // behind.
  if (auto migrated = db::runMigrations(d_.database); !migrated) {
    d_.database.closeDatabase();
    return migrated;
  }
  if (auto keyed = d_.encryption.initializeFromLaederlappen(login.passphrase); !keyed) {
    d_.database.closeDatabase();
    return keyed;
  }
  return {};
}

void AuthRepository::closeUserData() {
  d_.laederlappen.clearAllLaederlappen();
  d_.encryption.clear();
  d_.database.closeDatabase();
}

// Puts the right token pair in the vault for the new session; vaultPairIsTheirs compares against
// the identifier of the last online login. For example, if A logs in online and B then logs in
// offline, A's pair is cleared, so B's requests carry none of A's tokens.
void AuthRepository::keepTokens(const VerifiedLogin& login) {
  const auto both = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && !a->empty() && b && !b->empty();
  };
  // The vault's pair belongs to whoever logged in online last.
  const bool vaultPairIsTheirs = d_.storage.getStoredLoginIdentifier() == login.loginIdentifier;
  switch (login.mode) {
    case LoginMode::Online:
      // A pair of the previous user must not serve this one.
      if (both(login.accessToken, login.refreshToken)) {
        d_.tokens.storeTokens(login.accessToken, login.refreshToken);
      } else {
        d_.tokens.clearTokens();
      }
      break;
    case LoginMode::Offline:
      if (!vaultPairIsTheirs) d_.tokens.clearTokens();
      break;
    case LoginMode::RememberMe:
      // The vault's pair is the latest rotated one; the saved pair is only the fallback.
      if (vaultPairIsTheirs && (d_.tokens.accessToken() || d_.tokens.refreshToken())) break;
      d_.tokens.clearTokens();
      if (both(login.accessToken, login.refreshToken)) d_.tokens.storeTokens(login.accessToken, login.refreshToken);
      break;
  }
}

// Writes the offline proof from an online login. Then, depending on rememberMe, it either disarms
// auto-login or stores the encrypted passphrase, the tokens and the same vault check in the
// remember-me record. Each failure is reported and skipped, so the login itself still succeeds
// without them.
void AuthRepository::keepOfflineProof(const VerifiedLogin& login, const User& user, bool rememberMe) {
  const std::string userJson = userToJson(user).dump();
  const std::string vaultCheck =
      LaederlappenService::generateVaultCheck(login.passphrase, login.lockSalt, login.surrogate, user.id);
  if (auto stored = d_.storage.storeOfflineCredentials({.lockSalt = login.lockSalt,
                                                        .surrogate = login.surrogate,
                                                        .vaultCheck = vaultCheck,
                                                        .userId = user.id,
                                                        .loginIdentifier = login.loginIdentifier,
                                                        .userJson = userJson});
      !stored) {
    reportFailure("auth.offline-credentials", stored.error());
  }
  if (!rememberMe) {
    if (auto disarmed = d_.storage.disarmAutoLogin(login.loginIdentifier); !disarmed) {
      reportFailure("auth.remember-me", disarmed.error());
    }
    return;
  }
  auto encrypted = d_.laederlappen.encryptLaederlappen(login.passphrase);
  if (!encrypted) {
    reportFailure("auth.remember-me", encrypted.error());
    return;
  }
  if (auto stored = d_.storage.storeRememberMe({.loginIdentifier = login.loginIdentifier,
                                                .encryptedLaederlappen = *encrypted,
                                                .lockSalt = login.lockSalt,
                                                .surrogate = login.surrogate,
                                                .vaultCheck = vaultCheck,
                                                .userId = user.id,
                                                .userJson = userJson,
                                                .accessToken = login.accessToken,
                                                .refreshToken = login.refreshToken});
      !stored) {
    reportFailure("auth.remember-me", stored.error());
  }
}

// The database has to be open before the user row is written, and device values are merged into
// the user before it is stored anywhere. Only online logins rewrite the offline proof; offline and
// remember-me logins leave it as stored.
Result<OpenedSession> AuthRepository::openSession(const VerifiedLogin& login, bool rememberMe) {
  if (auto opened = openUserData(login); !opened) return err(opened.error());
  keepTokens(login);

  OpenedSession session;
  User user = login.user;
  if (login.mode == LoginMode::Online) {
    session.serverShouldLearnBlanks = fillBlanksFromDevice(user, storedUser(login.loginIdentifier));
  }
  d_.laederlappen.setLaederlappen(login.passphrase, userToJson(user));

  if (auto saved = users_.upsertUser(user); !saved) {
    // A failed save closes the user data again, and an online login also drops the tokens it has
    // just stored.
    closeUserData();
    if (login.mode == LoginMode::Online) d_.tokens.clearTokens();
    return err(saved.error());
  }
  if (login.mode == LoginMode::Online) keepOfflineProof(login, user, rememberMe);

  session.result = LoginResult{.user = std::move(user),
                               .mode = login.mode,
                               .daysUntilOfflineExpiry = login.daysUntilOfflineExpiry,
                               .migrationStatus = login.migrationStatus};
  return session;
}

// Checks a password against the stored offline proof only, with no server call. Without a found
// proof the answer is false.
bool AuthRepository::verifyPassword(const std::string& loginIdentifier, const crypto::SecretString& password) {
  const auto stored = d_.storage.getOfflineCredentials(loginIdentifier);
  if (stored.status != CredentialStatus::Found) return false;
  const auto& c = *stored.data;
  const auto passphrase = d_.laederlappen.generateUserLaederlappen(password, c.lockSalt, c.surrogate);
  return passphrase && LaederlappenService::verifyVaultCheck(c.vaultCheck, *passphrase, c.lockSalt, c.surrogate, c.userId);
}

bool AuthRepository::isRememberMeActive() { return d_.storage.isRememberMeActive(); }

bool AuthRepository::hasOfflineCredentials(const std::string& loginIdentifier) {
  return d_.storage.hasOfflineCredentials(loginIdentifier);
}

std::optional<std::string> AuthRepository::getStoredLoginIdentifier() { return d_.storage.getStoredLoginIdentifier(); }

void AuthRepository::remoteLogout() {
  // Without a refresh token in the vault, nothing is sent.
  if (const auto refresh = d_.tokens.refreshToken()) d_.remote.logout(*refresh);
}

void AuthRepository::remoteLogoutAll() { d_.remote.logoutAll(); }

Result<> AuthRepository::clearLocalSession(const std::optional<std::string>& loginIdentifier, bool clearRememberMe,
                                           bool clearOfflineCredentials) {
  // Every step runs even when one fails; the first failure is answered.
  Result<> first;
  const auto note = [&](Result<> step) {
    if (!step && first) first = std::move(step);
  };
  // Tokens and the open database always go. The per-user records go only when an identifier is
  // given, and the active auto-login only with clearRememberMe.
  note(d_.tokenService.clearTokens());
  closeUserData();
  if (loginIdentifier) {
    note(d_.storage.clearForUser(*loginIdentifier, {.clearRememberMe = clearRememberMe,
                                                   .clearOfflineCreds = clearOfflineCredentials}));
  }
  if (clearRememberMe) note(d_.storage.clearActiveAutoLogin());
  if (!first) return err(makeFailure(FailureKind::Cache, "Failed to clear secure storage: " + first.error().message));
  return {};
}

// The /me answer must be for the signed-in account id. When device values filled blanks they are
// pushed to the server; if that push fails, the locally merged user is still returned.
Result<ServerUser> AuthRepository::fetchUserFromServer(const std::string& loginIdentifier, const User& current) {
  auto me = d_.remote.fetchMe();
  if (!me) return err(me.error());
  if (me->user.id != current.id) return err(FailureKind::Server, "The server answered for another account");
  if (fillBlanksFromDevice(me->user, storedUser(loginIdentifier))) {
    if (auto told = pushFilledBlanks(me->user)) me->user = std::move(*told);
  }
  return me;
}

Result<User> AuthRepository::pushFilledBlanks(const User& user) {
  auto answer = d_.remote.patchMe(serverBlanks(user));
  if (!answer) {
    authLog().warn("the server did not take the values filled from this device; next login tries again:",
                   answer.error().message);
    return err(answer.error());
  }
  User fromServer = std::move(answer->user);
  // The server's answer may lack the job type; in that case the merged value is kept.
  if (!fromServer.jobType) fromServer.jobType = user.jobType;
  return fromServer;
}

// ProfileChanges fields are optional twice: an outer value means the field changes, and an inner
// empty means clear it. A change with no fields sends nothing and reports reachedServer as false.
// An unreachable server keeps the change on this device, also with reachedServer false, and any
// other failure is returned.
Result<ProfileUpdate> AuthRepository::pushProfileChanges(const User& current, const ProfileChanges& changes) {
  User local = current;
  json body = json::object();
  if (changes.fullName) {
    local.fullName = *changes.fullName;
    body["fullName"] = *changes.fullName ? json(**changes.fullName) : json(nullptr);
  }
  if (changes.country) {
    local.country = *changes.country;
    // The country goes through serverBlanks, so the server gets "at", "de" or null.
    body["country"] = serverBlanks(local)["country"];
  }
  if (body.empty()) return ProfileUpdate{std::move(local), false};
  auto answer = d_.remote.patchMe(body);
  if (!answer) {
    if (answer.error().kind != FailureKind::Network) return err(answer.error());
    authLog().warn("profile change kept on this device only; the server was not reached");
    return ProfileUpdate{std::move(local), false};
  }
  User fromServer = std::move(answer->user);
  if (fromServer.id != current.id) return err(FailureKind::Server, "The server answered for another account");
  if (!fromServer.jobType) fromServer.jobType = current.jobType;
  return ProfileUpdate{std::move(fromServer), true};
}

Result<> AuthRepository::upsertUser(const User& user) { return users_.upsertUser(user); }

Result<> AuthRepository::syncActiveUserSnapshot(const std::string& loginIdentifier, const User& user) {
  return d_.storage.updateStoredUserJson(loginIdentifier, userToJson(user).dump());
}

Result<> AuthRepository::saveUser(const std::string& loginIdentifier, const User& user) {
  // The row is written first, then the in-memory user context, then the vault snapshot. A failed
  // row write returns before the context changes.
  if (auto saved = upsertUser(user); !saved) return saved;
  d_.laederlappen.setUserContext(userToJson(user));
  if (auto synced = syncActiveUserSnapshot(loginIdentifier, user); !synced) {
    // The row holds the record; the vault copy only pre-fills the next offline login.
    authLog().warn("could not rewrite the stored user record:", synced.error().message);
  }
  return {};
}

}  // namespace caravell
