/*
 * Gives the stable text names of auth statuses and login modes and converts the migration status
 * and auth state to JSON for the caller. Absent optionals become JSON null, so every key of the
 * state object is present in the output.
 */
#include "features/auth/domain/auth_state.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// Does not check that `object` is an object; parseMigrationStatus checks that first.
std::optional<std::string> text(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::string_view authStatusName(AuthStatus status) {
  switch (status) {
    case AuthStatus::None: return "none";
    case AuthStatus::Checking: return "checking";
    case AuthStatus::LoggingIn: return "logging-in";
    case AuthStatus::Authenticated: return "authenticated";
    case AuthStatus::AuthenticatedOffline: return "authenticated-offline";
    case AuthStatus::LoggingOut: return "logging-out";
    case AuthStatus::Error: return "error";
  }
  // Reached only for a value outside the listed enumerators, which then reads as "none".
  return "none";
}

std::string_view loginModeName(LoginMode mode) {
  switch (mode) {
    case LoginMode::Online: return "online";
    case LoginMode::Offline: return "offline";
    case LoginMode::RememberMe: return "rememberMe";
  }
  return "online";
}

std::optional<MigrationStatus> parseMigrationStatus(const json& value) {
  // "hasLegacyHistory" must be a real boolean: {"hasLegacyHistory":"true"} yields nothing, while a
  // missing or non-string migratedAt or invitedAt only leaves that field absent.
  if (!value.is_object() || !value.contains("hasLegacyHistory") || !value["hasLegacyHistory"].is_boolean()) {
    return std::nullopt;
  }
  return MigrationStatus{value["hasLegacyHistory"].get<bool>(), text(value, "migratedAt"), text(value, "invitedAt")};
}

json migrationStatusToJson(const std::optional<MigrationStatus>& status) {
  // No status gives JSON null, not an empty object.
  if (!status) return nullptr;
  const auto orNull = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  return {{"hasLegacyHistory", status->hasLegacyHistory},
          {"migratedAt", orNull(status->migratedAt)},
          {"invitedAt", orNull(status->invitedAt)}};
}

json authStateToJson(const AuthState& state) {
  json failure = nullptr;
  if (state.failure) {
    const json full = failureToJson(*state.failure);
    // Only kind, code, message and expected of the full failure JSON are passed on; any other
    // field it holds is dropped.
    failure = {{"kind", full["kind"]}, {"code", full["code"]}, {"message", full["message"]}, {"expected", full["expected"]}};
  }
  return {{"status", authStatusName(state.status)},
          {"user", state.user ? userToJson(*state.user) : json(nullptr)},
          {"loginMode", state.loginMode ? json(loginModeName(*state.loginMode)) : json(nullptr)},
          {"failure", failure},
          {"daysUntilOfflineExpiry", state.daysUntilOfflineExpiry ? json(*state.daysUntilOfflineExpiry) : json(nullptr)},
          {"storedLoginIdentifier", state.storedLoginIdentifier ? json(*state.storedLoginIdentifier) : json(nullptr)},
          {"migrationStatus", migrationStatusToJson(state.migrationStatus)},
          {"preLogoutBackupInProgress", state.preLogoutBackupInProgress}};
}

}  // namespace caravell
