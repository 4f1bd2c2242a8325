#pragma once
// Calls to the account server with the user's tokens: refreshed shortly before
// they expire (one refresh shared by every caller), rotated when the server
// sends new ones, and retried once after a 401.
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "features/auth/data/token_store.hpp"
#include "platform/http_client.hpp"

namespace caravell {

struct ApiResponse {
  nlohmann::json data;  // null for 204 and answers that are not JSON
  long status = 0;
};

struct ApiRequestOptions {
  std::string method = "GET";
  std::map<std::string, std::string> headers;
  std::optional<nlohmann::json> body;
  bool skipAuth = false;
  std::chrono::milliseconds timeout{15'000};
};

// Whether two absolute http(s) addresses share scheme, host and port. An address
// with user information ("https://a@b/") or a backslash in its authority is
// nobody's origin: the two parsers that see it (ours and the transport's) may
// disagree about its host.
bool isSameOrigin(std::string_view a, std::string_view b);

class ApiClient {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;

  ApiClient(std::string coreBaseUrl, std::shared_ptr<TokenStore> tokens, Now now = std::chrono::system_clock::now,
            HttpClient http = {});

  // `url` is absolute, or a path below the core server ("/v1/auth/me").
  Result<ApiResponse> request(const std::string& url, ApiRequestOptions options = {});
  Result<ApiResponse> get(const std::string& url) { return request(url); }
  Result<ApiResponse> post(const std::string& url, nlohmann::json body) { return send("POST", url, std::move(body)); }
  Result<ApiResponse> put(const std::string& url, nlohmann::json body) { return send("PUT", url, std::move(body)); }
  Result<ApiResponse> patch(const std::string& url, nlohmann::json body) { return send("PATCH", url, std::move(body)); }
  Result<ApiResponse> del(const std::string& url) { return send("DELETE", url, std::nullopt); }

  // A fresh access token; concurrent callers share one refresh call.
  Result<std::string> refreshAccessToken();

  const std::string& coreBaseUrl() const { return coreBaseUrl_; }

 private:
  Result<ApiResponse> send(const std::string& method, const std::string& url, std::optional<nlohmann::json> body);
  Result<std::string> refreshOnce(const std::optional<std::string>& staleToken);
  Result<HttpResponse> perform(const std::string& url, const ApiRequestOptions& options,
                               const std::optional<std::string>& token);
  void adoptRotatedTokens(const HttpResponse& response);
  // The account server's own addresses: only they see the bearer token.
  bool isCoreOrigin(const std::string& url) const;
  // Addresses below the core base, except login and refresh: a 401 there means the token is stale.
  bool isCoreUrl(const std::string& url) const;

  std::string coreBaseUrl_;
  std::shared_ptr<TokenStore> tokens_;
  Now now_;
  HttpClient http_;
  std::mutex refreshMutex_;
  std::optional<std::shared_future<Result<std::string>>> inflightRefresh_;
};

}  // namespace caravell
