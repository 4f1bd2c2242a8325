/*
 * Wraps the account server's login, logout and current-user endpoints. Login and logout build
 * their own HttpRequest and send it through a separate transport, so they carry no bearer token
 * and trigger no refresh. Logout-all and the /me calls go through the ApiClient and share its
 * tokens and refresh. Answers from /me must contain a data envelope with a non-empty string id
 * before they become a ServerUser.
 */
#include "features/auth/data/auth_remote_data_source.hpp"

#include "common/logger.hpp"
#include "platform/app_identity.hpp"

namespace caravell {
namespace {

using nlohmann::json;

const Logger& remoteLog() {
  static const Logger logger = createLogger("auth.remote");
  return logger;
}

// Failures of the Network kind are what lead the repository to try the offline login.
Failure expectedNetworkFailure(std::string message) {
  auto failure = makeFailure(FailureKind::Network, std::move(message));
  failure.expected = true;
  return failure;
}

Result<ServerUser> readUserEnvelope(const json& body) {
  if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) {
    return err(FailureKind::Server, "Malformed /me response: missing data envelope");
  }
  const json& data = body["data"];
  if (!data.contains("id") || !data["id"].is_string() || data["id"].get<std::string>().empty()) {
    return err(FailureKind::Server, "Malformed /me response: missing user id");
  }
  auto user = userFromServerJson(data);
  if (!user) return err(user.error());
  return ServerUser{std::move(*user), parseMigrationStatus(data.value("migrationStatus", json()))};
}

}  // namespace

// Any platform other than macOS and Windows reports itself as "Web".
std::string_view loginOsName() {
#if defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Win";
#else
  return "Web";
#endif
}

AuthRemoteDataSource::AuthRemoteDataSource(ApiClient& api, RemoteTimeouts timeouts, HttpClient http)
    : api_(api), timeouts_(timeouts), http_(std::move(http)) {}

Result<LoginAnswer> AuthRemoteDataSource::login(const std::string& loginIdentifier,
                                                const crypto::SecretString& password) {
  HttpRequest request;
  request.method = "POST";
  request.url = api_.coreBaseUrl() + "/v1/auth/login";
  request.timeout = timeouts_.login;
  request.headers["Content-Type"] = "application/json";
  json body = {{"loginIdentifier", loginIdentifier},
               {"password", std::string(password.view())},
               {"os", loginOsName()},
               {"srcVersion", kAppVersion},
               {"client_type", "caravell2"}};
  request.body = body.dump();
  // The password's copies do not outlive the request.
  auto& typed = body["password"].get_ref<std::string&>();
  crypto::wipe(typed.data(), typed.size());
  auto response = http_.send(request);
  crypto::wipe(request.body.data(), request.body.size());
  if (!response) {
    // A TIMEOUT error code gives "Request was cancelled."; any other transport error is reported
    // as no connection.
    const bool timedOut = response.error().code == "TIMEOUT";
    remoteLog().warn("login request did not reach the server:", response.error().message);
    return err(expectedNetworkFailure(timedOut ? "Request was cancelled." : "No internet connection."));
  }
  const json parsed = json::parse(response->body, nullptr, false);
  // An unparsable body on a success status is a server fault. On an error status the body is
  // handed on as null, so parseLoginAnswer maps the status alone.
  if (parsed.is_discarded() && response->status >= 200 && response->status < 300) {
    return err(FailureKind::Server, "Login failed. Please try again.");
  }
  return parseLoginAnswer(response->status, parsed.is_discarded() ? json() : parsed);
}

void AuthRemoteDataSource::logout(const std::string& refreshToken) {
  HttpRequest request;
  request.method = "POST";
  request.url = api_.coreBaseUrl() + "/v1/auth/logout";
  request.timeout = timeouts_.logout;
  request.headers["Content-Type"] = "application/json";
  request.body = json{{"refreshToken", refreshToken}}.dump();
  const auto response = http_.send(request);
  // The body carries the refresh token, so it is wiped once the send returns, whatever the answer.
  crypto::wipe(request.body.data(), request.body.size());
  if (!response) {
    remoteLog().info("remote logout did not reach the server; local logout goes on:", response.error().message);
  } else if (response->status < 200 || response->status >= 300) {
    remoteLog().info("remote logout answered", response->status, "; local logout goes on");
  }
}

void AuthRemoteDataSource::logoutAll() {
  ApiRequestOptions options;
  options.method = "POST";
  options.body = json::object();
  options.timeout = timeouts_.logout;
  // This call goes through the client, so it is sent with the access token and may refresh that
  // token first.
  if (const auto answer = api_.request("/v1/auth/logout-all", options); !answer) {
    remoteLog().info("logout on all devices was not confirmed by the server:", answer.error().message);
  }
}

Result<ServerUser> AuthRemoteDataSource::fetchMe() {
  auto answer = api_.get("/v1/auth/me");
  if (!answer) return err(answer.error());
  return readUserEnvelope(answer->data);
}

Result<ServerUser> AuthRemoteDataSource::patchMe(const json& changes) {
  auto answer = api_.patch("/v1/auth/me", changes);
  if (!answer) return err(answer.error());
  return readUserEnvelope(answer->data);
}

}  // namespace caravell
