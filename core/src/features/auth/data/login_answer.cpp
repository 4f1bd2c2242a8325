/*
 * Turns the account server's answer to a login into either a LoginAnswer or a Failure to show.
 * parseLoginAnswer accepts only a 2xx status with an object body whose "success" is exactly true,
 * and hands every other answer to loginRefusal, which picks the failure kind from the body's
 * "type" or, when the body does not say success is false, from the HTTP status. The local helpers
 * read string fields without throwing, and an empty string counts as absent where nonEmpty is
 * used.
 */
#include "features/auth/data/login_answer.hpp"

#include <algorithm>

namespace caravell {
namespace {

using nlohmann::json;

std::string lowerCase(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes with the high bit set; only
  // ASCII letters change.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A non-object, a missing key or a non-string value (a number, null) all read as absent instead of
// throwing.
std::optional<std::string> text(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> nonEmpty(std::optional<std::string> value) {
  return value && !value->empty() ? value : std::nullopt;
}

}  // namespace

Failure loginRefusal(long status, const json& body) {
  // Any "success" other than literal true (false, or the string "true") is judged by "type"; a
  // body without "success" falls through to the status.
  if (body.is_object() && body.contains("success") && body["success"] != true) {
    const std::string type = text(body, "type").value_or("");
    const std::string message = text(body, "message").value_or("Authentication failed");
    if (type == "AUTHENTICATION_ERROR") {
      // Only a message that says so: "Invalid email or password" is a wrong password.
      const std::string lower = lowerCase(message);
      const bool unconfirmed =
          lower.find("not confirmed") != std::string::npos || lower.find("unconfirmed") != std::string::npos;
      return makeFailure(unconfirmed ? FailureKind::AuthEmailNotConfirmed : FailureKind::AuthInvalidCredentials, message);
    }
    if (type == "VALIDATION_ERROR") return makeFailure(FailureKind::AuthMissingValues, message);
    if (type == "RATE_LIMIT_ERROR") return makeFailure(FailureKind::RateLimit, message);
    return makeFailure(FailureKind::Auth, message, type.empty() ? std::nullopt : std::optional(type));
  }
  if (status == 429) return makeFailure(FailureKind::RateLimit, "Too many requests. Please try again later.");
  // Example: status 500 with body {} gives a Server failure whose code is "500".
  return makeFailure(FailureKind::Server, "Server error", std::to_string(status));
}

Result<LoginAnswer> parseLoginAnswer(long status, const json& body) {
  if (status < 200 || status >= 300 || !body.is_object() || body.value("success", json()) != true) {
    return err(loginRefusal(status, body));
  }
  const json& data = body.value("data", json());
  if (!data.is_object() || !data.contains("user")) return err(FailureKind::Server, "Login failed. Please try again.");
  auto user = userFromServerJson(data["user"]);
  if (!user) return err(FailureKind::Server, "Login failed. Please try again.");

  const json& encryption = data.value("encryption", json());
  // Without the encryption block no database passphrase can be worked out, so the whole login
  // fails.
  if (!encryption.is_object()) {
    return err(FailureKind::Server, "Server did not return encryption params. Ensure client_type is set.");
  }
  LoginAnswer answer;
  answer.user = std::move(*user);
  // A missing lockSalt or surrogate becomes an empty string rather than a failure.
  answer.encryption = {text(encryption, "lockSalt").value_or(""), text(encryption, "surrogate").value_or(""),
                       nonEmpty(text(encryption, "laederlappen"))};
  answer.accessToken = nonEmpty(text(data, "accessToken"));
  answer.refreshToken = nonEmpty(text(data, "refreshToken"));
  // A missing or malformed migrationStatus leaves this absent without failing the login.
  answer.migrationStatus = parseMigrationStatus(data.value("migrationStatus", json()));
  return answer;
}

}  // namespace caravell
