#pragma once
// The account server's login, logout and current-user endpoints. Login and
// logout go out directly (no token, short limits); the rest through the client.
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "features/auth/data/api_client.hpp"
#include "features/auth/data/login_answer.hpp"
#include "platform/http_client.hpp"

namespace caravell {

inline constexpr std::chrono::milliseconds kLoginTimeout{8'000};
inline constexpr std::chrono::milliseconds kLogoutTimeout{5'000};

struct RemoteTimeouts {
  std::chrono::milliseconds login = kLoginTimeout;
  std::chrono::milliseconds logout = kLogoutTimeout;
};

struct ServerUser {
  User user;
  std::optional<MigrationStatus> migrationStatus;
};

// What the login tells the server about this program.
std::string_view loginOsName();

class AuthRemoteDataSource {
 public:
  AuthRemoteDataSource(ApiClient& api, RemoteTimeouts timeouts = {}, HttpClient http = {});

  // POST /v1/auth/login. A transport fault is an expected NetworkFailure
  // ("No internet connection." or, past the time limit, "Request was cancelled.");
  // every answer is mapped by parseLoginAnswer.
  Result<LoginAnswer> login(const std::string& loginIdentifier, const crypto::SecretString& password);
  // POST /v1/auth/logout with the refresh token; whatever happens is only logged.
  void logout(const std::string& refreshToken);
  // POST /v1/auth/logout-all through the client; whatever happens is only logged.
  void logoutAll();
  // GET /v1/auth/me.
  Result<ServerUser> fetchMe();
  // PATCH /v1/auth/me with the given fields; the server's record after the change.
  Result<ServerUser> patchMe(const nlohmann::json& changes);

 private:
  ApiClient& api_;
  RemoteTimeouts timeouts_;
  HttpClient http_;
};

}  // namespace caravell
