#include "features/auth/commands.hpp"

#include "app/command_args.hpp"

namespace caravell {
namespace {

using nlohmann::json;

Failure invalidArgument(const std::string& message) {
  return makeFailure(FailureKind::Validation, message, "INVALID_ARGUMENTS");
}

// An optional flag: absent → the default; anything but a boolean is refused.
Result<bool> optionalFlag(const json& args, const char* field, bool fallback) {
  const auto it = args.find(field);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return err(invalidArgument(std::string("Missing or invalid argument: ") + field));
  return it->get<bool>();
}

Result<ProfileChanges> profileChanges(const json& args) {
  ProfileChanges changes;
  if (const auto it = args.find("fullName"); it != args.end()) {
    if (it->is_null()) {
      changes.fullName = std::optional<std::string>();
    } else if (it->is_string()) {
      std::string name = it->get<std::string>();
      const auto first = name.find_first_not_of(" \t\r\n");
      const auto last = name.find_last_not_of(" \t\r\n");
      // An empty name is no name.
      changes.fullName = first == std::string::npos ? std::optional<std::string>()
                                                    : std::optional(name.substr(first, last - first + 1));
    } else {
      return err(invalidArgument("fullName must be a text or null"));
    }
  }
  if (const auto it = args.find("region"); it != args.end()) {
    if (it->is_null() || (it->is_string() && *it == "other")) {
      changes.country = std::optional<std::string>();
    } else if (const auto country = normaliseCountry(*it)) {
      changes.country = country;
    } else {
      return err(invalidArgument("region must be \"AT\", \"DE\", \"other\" or null"));
    }
  }
  return changes;
}

}  // namespace

void registerAuthCommands(CommandTable& table, AuthController& auth) {
  table.add("auth.state", [&auth](const json&) -> Result<json> { return authStateToJson(auth.state()); });

  table.add("auth.checkAutoLogin",
            [&auth](const json&) -> Result<json> { return authStateToJson(auth.checkAutoLogin()); });

  table.add("auth.login", [&auth](const json& args) -> Result<json> {
    auto identifier = requireString(args, "loginIdentifier");
    if (!identifier) return err(identifier.error());
    auto password = requireString(args, "password");
    if (!password) return err(password.error());
    const crypto::SecretString secret(std::move(*password));
    auto rememberMe = optionalFlag(args, "rememberMe", false);
    if (!rememberMe) return err(rememberMe.error());
    auto state = auth.login(std::move(*identifier), secret, *rememberMe);
    if (!state) return err(state.error());
    return authStateToJson(*state);
  });

  table.add("auth.logout", [&auth](const json& args) -> Result<json> {
    auto clearRememberMe = optionalFlag(args, "clearRememberMe", true);
    if (!clearRememberMe) return err(clearRememberMe.error());
    auto skipBackup = optionalFlag(args, "skipPreLogoutBackup", false);
    if (!skipBackup) return err(skipBackup.error());
    return authStateToJson(auth.logout(*clearRememberMe, *skipBackup));
  });

  table.add("auth.logoutAll", [&auth](const json&) -> Result<json> { return authStateToJson(auth.logoutAll()); });

  table.add("auth.clearError", [&auth](const json&) -> Result<json> { return authStateToJson(auth.clearError()); });

  table.add("auth.verifyPassword", [&auth](const json& args) -> Result<json> {
    auto password = requireString(args, "password");
    if (!password) return err(password.error());
    const crypto::SecretString secret(std::move(*password));
    return json(auth.verifyPassword(secret));
  });

  table.add("auth.refreshUserFromServer",
            [&auth](const json&) -> Result<json> { return json(auth.refreshUserFromServer()); });

  table.add("auth.updateProfile", [&auth](const json& args) -> Result<json> {
    auto changes = profileChanges(args);
    if (!changes) return err(changes.error());
    auto updated = auth.updateProfile(*changes);
    if (!updated) return err(updated.error());
    return json{{"user", userToJson(updated->user)}, {"reachedServer", updated->reachedServer}};
  });
}

}  // namespace caravell
