#include "features/auth/data/api_client.hpp"

#include "common/logger.hpp"
#include "features/auth/data/access_token.hpp"

namespace caravell {
namespace {

constexpr long long kRefreshMarginSeconds = 30;
const char* const kLoginPath = "/v1/auth/login";
const char* const kRefreshPath = "/v1/auth/refresh";

bool isSuccess(long status) { return status >= 200 && status < 300; }

bool isJson(const HttpResponse& response) {
  const auto it = response.headers.find("content-type");
  return it != response.headers.end() && it->second.find("json") != std::string::npos;
}

std::optional<std::string> header(const HttpResponse& response, const std::string& name) {
  const auto it = response.headers.find(name);
  if (it == response.headers.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace

ApiClient::ApiClient(std::string coreBaseUrl, std::shared_ptr<TokenStore> tokens, Now now, HttpClient http)
    : coreBaseUrl_(std::move(coreBaseUrl)), tokens_(std::move(tokens)), now_(std::move(now)), http_(std::move(http)) {}

Result<ApiResponse> ApiClient::send(const std::string& method, const std::string& url,
                                    std::optional<nlohmann::json> body) {
  ApiRequestOptions options;
  options.method = method;
  options.body = std::move(body);
  return request(url, std::move(options));
}

bool ApiClient::isCoreUrl(const std::string& url) const {
  return !coreBaseUrl_.empty() && url.starts_with(coreBaseUrl_) && url != coreBaseUrl_ + kLoginPath &&
         url != coreBaseUrl_ + kRefreshPath;
}

Result<HttpResponse> ApiClient::perform(const std::string& url, const ApiRequestOptions& options,
                                        const std::optional<std::string>& token) {
  HttpRequest request;
  request.method = options.method;
  request.url = url;
  request.timeout = options.timeout;
  request.headers = options.headers;
  request.headers["Content-Type"] = "application/json";
  if (token) request.headers["Authorization"] = "Bearer " + *token;
  if (options.body) request.body = options.body->dump();
  auto response = http_.send(request);
  if (response) adoptRotatedTokens(*response);
  return response;
}

void ApiClient::adoptRotatedTokens(const HttpResponse& response) {
  const auto access = header(response, "new-access-token");
  const auto refresh = header(response, "new-refresh-token");
  if (access || refresh) tokens_->storeTokens(access, refresh);
}

Result<ApiResponse> ApiClient::request(const std::string& url, ApiRequestOptions options) {
  const std::string fullUrl = url.starts_with('/') ? coreBaseUrl_ + url : url;

  std::optional<std::string> token;
  if (!options.skipAuth) {
    token = tokens_->accessToken();
    if (token) {
      const auto expiry = accessTokenExpiry(*token);
      const auto now = std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
      if (!expiry || *expiry - now <= kRefreshMarginSeconds) {
        // A failed refresh has cleared the tokens; the call then goes out unauthenticated.
        auto refreshed = refreshOnce(token);
        token = refreshed ? std::optional(*refreshed) : tokens_->accessToken();
      }
    }
  }

  auto response = perform(fullUrl, options, token);
  if (!response) return err(response.error());

  if (response->status == 401 && token && isCoreUrl(fullUrl)) {
    auto refreshed = refreshOnce(token);
    if (!refreshed) return err(refreshed.error());
    response = perform(fullUrl, options, *refreshed);
    if (!response) return err(response.error());
    if (response->status == 401) {
      return err(makeFailure(FailureKind::Auth, "Authentication failed after token refresh", "401"));
    }
  }

  if (!isSuccess(response->status)) {
    return err(makeFailure(FailureKind::Server,
                           "Request failed with status " + std::to_string(response->status) + ": " + response->body,
                           std::to_string(response->status)));
  }
  ApiResponse answer{nullptr, response->status};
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
    if (expiry && *expiry - now > kRefreshMarginSeconds) return finish(*current);
  }

  const auto refreshToken = tokens_->refreshToken();
  if (!refreshToken) return finish(err(makeFailure(FailureKind::Auth, "No refresh token available", "NO_REFRESH_TOKEN")));

  ApiRequestOptions options;
  options.method = "POST";
  options.body = nlohmann::json{{"refreshToken", *refreshToken}};
  auto response = perform(coreBaseUrl_ + kRefreshPath, options, std::nullopt);
  if (!response) {
    tokens_->clearTokens();
    return finish(err(response.error()));
  }
  const auto body = nlohmann::json::parse(response->body, nullptr, false);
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
    tokens_->clearTokens();
    createLogger("auth.api-client").warn("token refresh failed with status", response->status);
    return finish(err(makeFailure(FailureKind::Auth, "Token refresh failed", std::to_string(response->status))));
  }
  tokens_->storeTokens(access, field("refreshToken"));
  return finish(*access);
}

}  // namespace caravell
