/*
 * Maps the auth.* command names onto the login controller. Each handler reads and bounds its
 * arguments through the ArgReader and calls finish before it touches the controller, so an
 * argument fault is answered without any side effect. The controller's state or result is then
 * turned into JSON. Passwords are moved into a SecretString as soon as they are read. The handlers
 * hold the controller by reference, so it has to outlive the command table.
 */
#include "features/auth/commands.hpp"

#include "common/unicode_text.hpp"

namespace caravell {
namespace {

using nlohmann::json;

constexpr TextRule kLoginIdentifier{.maxLength = 320};  // an e-mail address at most
constexpr TextRule kPassword{.maxLength = 1'024};
constexpr TextRule kFullName{.maxLength = 200};

// Profile arguments have three states: absent leaves the field alone, null clears it, and a value
// sets it. A name of "  Anna " is stored as "Anna", while a name of only spaces becomes a clear. A
// region of "other" clears the country just as null does, and anything normaliseCountry rejects is
// recorded as an argument fault.
Result<ProfileChanges> readProfileChanges(ArgReader& args) {
  ProfileChanges changes;
  // An empty name is no name.
  if (const auto name = args.nullableText("fullName", kFullName)) {
    auto trimmed = *name ? trimText(**name) : std::string();
    changes.fullName = trimmed.empty() ? std::optional<std::string>() : std::optional(std::move(trimmed));
  }
  if (const auto region = args.nullableText("region", {.maxLength = 10})) {
    if (!*region || **region == "other") {
      changes.country = std::optional<std::string>();
    } else if (const auto country = normaliseCountry(**region)) {
      changes.country = country;
    } else {
      args.fail("region", arg_error::kNotAllowed, "region must be \"AT\", \"DE\", \"other\" or null");
    }
  }
  // The region refusal recorded above surfaces here through finish, so no partial change reaches
  // the controller.
  if (auto done = args.finish(); !done) return err(done.error());
  return changes;
}

}  // namespace

void registerAuthCommands(CommandTable& table, AuthController& auth) {
  // The login commands work with or without a login: the controller knows the state.
  table.add("auth.state", [&auth]() -> Result<json> { return authStateToJson(auth.state()); });
  table.add("auth.checkAutoLogin", [&auth]() -> Result<json> { return authStateToJson(auth.checkAutoLogin()); });
  table.add("auth.logoutAll", [&auth]() -> Result<json> { return authStateToJson(auth.logoutAll()); });
  table.add("auth.clearError", [&auth]() -> Result<json> { return authStateToJson(auth.clearError()); });
  table.add("auth.refreshUserFromServer", [&auth]() -> Result<json> { return json(auth.refreshUserFromServer()); });

  table.add("auth.login", [&auth](ArgReader& args) -> Result<json> {
    auto identifier = args.text("loginIdentifier", kLoginIdentifier);
    auto password = args.text("password", kPassword);
    const bool rememberMe = args.flag("rememberMe", false);
    if (auto done = args.finish(); !done) return err(done.error());
    // The password is moved, not copied, into the SecretString, so the only remaining copy is held
    // by the secret type.
    const crypto::SecretString secret(std::move(*password));
    auto state = auth.login(std::move(*identifier), secret, rememberMe);
    if (!state) return err(state.error());
    return authStateToJson(*state);
  });

  table.add("auth.logout", [&auth](ArgReader& args) -> Result<json> {
    // Without arguments, a logout clears remember-me and still runs the pre-logout backup.
    const bool clearRememberMe = args.flag("clearRememberMe", true);
    const bool skipBackup = args.flag("skipPreLogoutBackup", false);
    if (auto done = args.finish(); !done) return err(done.error());
    return authStateToJson(auth.logout(clearRememberMe, skipBackup));
  });

  table.add("auth.verifyPassword", [&auth](ArgReader& args) -> Result<json> {
    auto password = args.text("password", kPassword);
    if (auto done = args.finish(); !done) return err(done.error());
    const crypto::SecretString secret(std::move(*password));
    return json(auth.verifyPassword(secret));
  });

  table.add("auth.updateProfile", [&auth](ArgReader& args) -> Result<json> {
    auto changes = readProfileChanges(args);
    if (!changes) return err(changes.error());
    auto updated = auth.updateProfile(*changes);
    if (!updated) return err(updated.error());
    return json{{"user", userToJson(updated->user)}, {"reachedServer", updated->reachedServer}};
  });
}

}  // namespace caravell
