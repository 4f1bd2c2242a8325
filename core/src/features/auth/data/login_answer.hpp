#pragma once
// What a login answer means: the parts the login needs, or the failure to show.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "features/auth/domain/auth_state.hpp"
#include "features/auth/domain/user.hpp"

namespace caravell {

struct LoginEncryption {
  std::string lockSalt;
  std::string surrogate;
  std::optional<std::string> laederlappen;  // sent by some servers instead of deriving it here
};

struct LoginAnswer {
  User user;
  LoginEncryption encryption;
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
  std::optional<MigrationStatus> migrationStatus;
};

// Reads the server's answer to POST /v1/auth/login (status and parsed body).
Result<LoginAnswer> parseLoginAnswer(long status, const nlohmann::json& body);

// The failure for a refused login: by the body's "type" when it says success is
// false, else by the HTTP status.
Failure loginRefusal(long status, const nlohmann::json& body);

}  // namespace caravell
