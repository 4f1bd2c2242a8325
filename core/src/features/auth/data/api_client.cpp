/*
 * Sends requests to the account server and to other addresses, attaching the bearer token only on
 * the core origin. request resolves the address, refreshes a token that is near expiry, calls
 * perform, retries once after a 401 below the core base, and maps status and body into an
 * ApiResponse or a failure. perform also adopts rotated tokens from core answers. refreshOnce lets
 * one caller run the refresh while the others wait on its shared future. The token store shared
 * through the pointer holds all token state.
 */
#include "features/auth/data/api_client.hpp"

#include <algorithm>

#include "common/logger.hpp"
#include "features/auth/data/access_token.hpp"

namespace caravell {
namespace {

// A token with 30 seconds or less left is refreshed before use: with exp 1000 and now 975 it is,
// with now 960 it is not.
constexpr long long kRefreshMarginSeconds = 30;
const char* const kLoginPath = "/v1/auth/login";
const char* const kRefreshPath = "/v1/auth/refresh";

bool isSuccess(long status) { return status >= 200 && status < 300; }

bool isJson(const HttpResponse& response) {
  const auto it = response.headers.find("content-type");
  return it != response.headers.end() && it->second.find("json") != std::string::npos;
}

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;  // what follows the authority, without query or fragment

  // Path is left out, so two addresses on the same server are one origin whatever their paths.
  bool operator==(const Origin& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
};

std::string lowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Origin> originOf(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  Origin origin;
  origin.scheme = lowered(url.substr(0, schemeEnd));
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  const std::string_view rest = url.substr(schemeEnd + 3);
  const auto authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.empty() || authority.find_first_of("@\\") != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (!after.starts_with(':')) return std::nullopt;
      port = after.substr(1);
    }
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty() || !std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  origin.host = lowered(host);
  origin.port = port.empty() ? (origin.scheme == "https" ? "443" : "80") : std::string(port);
  std::string_view path = rest.substr(authorityEnd);
  path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
  origin.path = std::string(path);
  return origin;
}

std::optional<std::string> header(const HttpResponse& response, const std::string& name) {
  const auto it = response.headers.find(name);
  if (it == response.headers.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace

bool isSameOrigin(std::string_view a, std::string_view b) {
  const auto left = originOf(a);
  const auto right = originOf(b);
  return left && right && *left == *right;
}

ApiClient::ApiClient(std::string coreBaseUrl, std::shared_ptr<TokenStore> tokens, Now now, HttpClient http)
    : coreBaseUrl_(std::move(coreBaseUrl)), tokens_(std::move(tokens)), now_(std::move(now)), http_(std::move(http)) {}

Result<ApiResponse> ApiClient::send(const std::string& method, const std::string& url,
                                    std::optional<nlohmann::json> body) {
  ApiRequestOptions options;
  options.method = method;
  options.body = std::move(body);
  return request(url, std::move(options));
}

bool ApiClient::isCoreOrigin(const std::string& url) const { return isSameOrigin(url, coreBaseUrl_); }

bool ApiClient::isCoreUrl(const std::string& url) const {
  const auto base = originOf(coreBaseUrl_);
  const auto target = originOf(url);
  if (!base || !target || !(*base == *target)) return false;
  std::string basePath = base->path;
  while (basePath.ends_with('/')) basePath.pop_back();
  const std::string& path = target->path;
  const bool below = path == basePath || path.starts_with(basePath + "/");
  return below && path != basePath + kLoginPath && path != basePath + kRefreshPath;
}

Result<HttpResponse> ApiClient::perform(const std::string& url, const ApiRequestOptions& options,
                                        const std::optional<std::string>& token) {
  HttpRequest request;
  request.method = options.method;
  request.url = url;
  request.timeout = options.timeout;
  request.headers = options.headers;
  // Content-Type is set after the caller's headers are copied, so it replaces any value the caller
  // gave.
  request.headers["Content-Type"] = "application/json";
  if (token) request.headers["Authorization"] = "Bearer " + *token;
  if (options.body) request.body = options.body->dump();
  auto response = http_.send(request);
  // Only the account server hands out tokens; another server's headers are not taken.
  if (response && isCoreOrigin(url)) adoptRotatedTokens(*response);
  return response;
}

void ApiClient::adoptRotatedTokens(const HttpResponse& response) {
  const auto access = header(response, "new-access-token");
  const auto refresh = header(response, "new-refresh-token");
  if (access || refresh) tokens_->storeTokens(access, refresh);
}

Result<ApiResponse> ApiClient::request(const std::string& url, ApiRequestOptions options) {
  // A leading '/' makes the address relative to the core base; anything else is taken as absolute.
  const std::string fullUrl = url.starts_with('/') ? coreBaseUrl_ + url : url;

  std::optional<std::string> token;
  // With skipAuth, or on a non-core address, no token is sent, so no refresh is tried either.
  if (!options.skipAuth && isCoreOrigin(fullUrl)) {
    token = tokens_->accessToken();
    if (token) {
      const auto expiry = accessTokenExpiry(*token);
      const auto now = std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
      if (!expiry || *expiry - now <= kRefreshMarginSeconds) {
        // A refused refresh has cleared the tokens and the call goes out unauthenticated;
        // after a network fault the old token goes and the server decides.
        auto refreshed = refreshOnce(token);
        token = refreshed ? std::optional(*refreshed) : tokens_->accessToken();
      }
    }
  }

  auto response = perform(fullUrl, options, token);
  if (!response) return err(response.error());

  // The retry needs a token to have been sent and a core address outside login and refresh. A
  // second 401 after the refresh is reported as an Auth failure instead of looping.
  if (response->status == 401 && token && isCoreUrl(fullUrl)) {
    auto refreshed = refreshOnce(token);
    if (!refreshed) return err(refreshed.error());
    response = perform(fullUrl, options, *refreshed);
    if (!response) return err(response.error());
    if (response->status == 401) {
      return err(makeFailure(FailureKind::Auth, "Authentication failed after token refresh", "401"));
    }
  }

  // Any status outside 200–299 becomes a Server failure whose message carries the status and the
  // raw body, and whose code is the status.
  if (!isSuccess(response->status)) {
    return err(makeFailure(FailureKind::Server,
                           "Request failed with status " + std::to_string(response->status) + ": " + response->body,
                           std::to_string(response->status)));
  }
  ApiResponse answer{nullptr, response->status};
  // Only non-empty answers labelled as JSON are parsed; a 204 or another content type leaves data
  // null. Unparsable JSON is a failure rather than a silent null.
  if (response->status != 204 && isJson(*response) && !response->body.empty()) {
    answer.data = nlohmann::json::parse(response->body, nullptr, false);
    if (answer.data.is_discarded()) {
      return err(makeFailure(FailureKind::Server, "The server answered with malformed JSON",
                             std::to_string(response->status)));
    }
  }
  return answer;
}

Result<std::string> ApiClient::refreshAccessToken() { return refreshOnce(tokens_->accessToken()); }

// Single-flight refresh: the first caller under the mutex becomes leader and publishes its shared
// future, and the others block on it and get the same result. finish completes the promise before
// dropping the in-flight entry, so a caller arriving afterwards starts a fresh refresh instead of
// waiting on one already settled.
Result<std::string> ApiClient::refreshOnce(const std::optional<std::string>& staleToken) {
  std::shared_future<Result<std::string>> outcome;
  std::promise<Result<std::string>> promise;
  bool leader = false;
  {
    std::lock_guard lock(refreshMutex_);
    if (inflightRefresh_) {
      outcome = *inflightRefresh_;
    } else {
      outcome = promise.get_future().share();
      inflightRefresh_ = outcome;
      leader = true;
    }
  }
  if (!leader) return outcome.get();

  const auto finish = [&](Result<std::string> result) {
    promise.set_value(result);
    std::lock_guard lock(refreshMutex_);
    inflightRefresh_.reset();
    return result;
  };

  // Another caller may have refreshed between our read of the token and now.
  if (const auto current = tokens_->accessToken(); current && current != staleToken) {
    const auto expiry = accessTokenExpiry(*current);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
    // A token that differs from the caller's stale one and still has more than 30 seconds left is
    // handed out without a network call.
    if (expiry && *expiry - now > kRefreshMarginSeconds) return finish(*current);
  }

  const auto refreshToken = tokens_->refreshToken();
  if (!refreshToken) return finish(err(makeFailure(FailureKind::Auth, "No refresh token available", "NO_REFRESH_TOKEN")));

  ApiRequestOptions options;
  options.method = "POST";
  options.body = nlohmann::json{{"refreshToken", *refreshToken}};
  // The refresh call carries no bearer token. Because it goes to the core origin, perform still
  // adopts any rotated-token headers from its answer.
  auto response = perform(coreBaseUrl_ + kRefreshPath, options, std::nullopt);
  // A network fault keeps the pair: after a short outage the next call refreshes again.
  if (!response) return finish(err(response.error()));
  const auto body = nlohmann::json::parse(response->body, nullptr, false);
  // Tokens are looked up at the top level first and then under "data", so both {"accessToken": …}
  // and {"data": {"accessToken": …}} are accepted. Non-string values count as missing.
  const auto field = [&](const char* name) -> std::optional<std::string> {
    for (const auto* scope : {&body, body.is_object() && body.contains("data") ? &body["data"] : nullptr}) {
      if (scope && scope->is_object() && scope->contains(name) && (*scope)[name].is_string()) {
        return (*scope)[name].get<std::string>();
      }
    }
    return std::nullopt;
  };
  const auto access = isSuccess(response->status) && body.is_object() ? field("accessToken") : std::nullopt;
  if (!access) {
    // Only a refusal ends the session; a server that is down or confused keeps it.
    const bool refused = response->status == 400 || response->status == 401;
    if (refused) tokens_->clearTokens();
    createLogger("auth.api-client").warn("token refresh failed with status", response->status,
                                         refused ? "(tokens cleared)" : "(tokens kept)");
    return finish(err(makeFailure(FailureKind::Auth, "Token refresh failed", std::to_string(response->status))));
  }
  // An answer without a string refreshToken passes nothing for it to storeTokens.
  tokens_->storeTokens(access, field("refreshToken"));
  return finish(*access);
}

}  // namespace caravell
