#pragma once
// What the page knows about the login: the status, the user, how the session
// started, the last failure, and what the login form pre-fills.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/failure.hpp"
#include "features/auth/domain/user.hpp"

namespace caravell {

enum class AuthStatus { None, Checking, LoggingIn, Authenticated, AuthenticatedOffline, LoggingOut, Error };
enum class LoginMode { Online, Offline, RememberMe };

// "none", "checking", "logging-in", "authenticated", "authenticated-offline", "logging-out", "error"
std::string_view authStatusName(AuthStatus status);
// "online", "offline", "rememberMe"
std::string_view loginModeName(LoginMode mode);

// Legacy-data status the server sends beside the user.
struct MigrationStatus {
  bool hasLegacyHistory = false;
  std::optional<std::string> migratedAt;
  std::optional<std::string> invitedAt;
};

// A missing or malformed status is no status.
std::optional<MigrationStatus> parseMigrationStatus(const nlohmann::json& value);
nlohmann::json migrationStatusToJson(const std::optional<MigrationStatus>& status);

struct LoginResult {
  User user;
  LoginMode mode = LoginMode::Online;
  std::optional<long> daysUntilOfflineExpiry;
  std::optional<MigrationStatus> migrationStatus;
};

struct AuthState {
  AuthStatus status = AuthStatus::None;
  std::optional<User> user;
  std::optional<LoginMode> loginMode;
  std::optional<Failure> failure;
  std::optional<long> daysUntilOfflineExpiry;
  std::optional<std::string> storedLoginIdentifier;
  std::optional<MigrationStatus> migrationStatus;
  bool preLogoutBackupInProgress = false;

  bool isAuthenticated() const {
    return status == AuthStatus::Authenticated || status == AuthStatus::AuthenticatedOffline;
  }
};

// The answer of every auth command and the payload of "auth.changed".
nlohmann::json authStateToJson(const AuthState& state);

}  // namespace caravell
