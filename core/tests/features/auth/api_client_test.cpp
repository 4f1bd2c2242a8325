#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <httplib.h>

#include "devstack.hpp"
#include "features/auth/data/access_token.hpp"
#include "features/auth/data/api_client.hpp"
#include "support/memory_token_store.hpp"

namespace caravell {
namespace {

class ApiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    stack.accounts().addAccount({.name = "anna", .password = "geheim-123"});
  }

  // Logs in at the stand-in server and keeps the pair the way the login does.
  void login() {
    ApiClient bare(core(), tokens);
    ApiRequestOptions options;
    options.method = "POST";
    options.skipAuth = true;
    options.body = nlohmann::json{{"loginIdentifier", "anna"}, {"password", "geheim-123"}};
    const auto answer = bare.request("/v1/auth/login", options);
    ASSERT_TRUE(answer) << answer.error().message;
    tokens->storeTokens(answer->data["data"]["accessToken"].get<std::string>(),
                        answer->data["data"]["refreshToken"].get<std::string>());
  }

  std::string core() const { return stack.origin() + "/core"; }

  devstack::Devstack stack;
  std::shared_ptr<testing::MemoryTokenStore> tokens = std::make_shared<testing::MemoryTokenStore>();
};

TEST_F(ApiClientTest, TokenAboutToExpireIsRefreshedOnceForConcurrentCallers) {
  devstack::AccountFaults shortLived;
  shortLived.accessTokenTtlSeconds = 20;
  stack.accounts().setFaults(shortLived);
  login();
  stack.accounts().setFaults({});
  const auto staleRefresh = tokens->refreshToken();

  ApiClient client(core(), tokens);
  std::vector<Result<ApiResponse>> answers(4, err(FailureKind::Network, "not run"));
  std::vector<std::thread> callers;
  for (auto& answer : answers) callers.emplace_back([&] { answer = client.get("/v1/auth/me"); });
  for (auto& caller : callers) caller.join();

  for (const auto& answer : answers) {
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->data["data"]["name"], "anna");
  }
  EXPECT_EQ(stack.accounts().calls("refresh"), 1);
  EXPECT_NE(tokens->refreshToken(), staleRefresh) << "the refresh token rotated";
}

TEST_F(ApiClientTest, RotatedTokensReplaceTheOldOnesAndAnUnsentOneIsKept) {
  login();
  devstack::AccountFaults rotating;
  rotating.rotateAccessTokenOnly = true;
  stack.accounts().setFaults(rotating);
  const auto accessBefore = tokens->accessToken();
  const auto refreshBefore = tokens->refreshToken();

  ApiClient client(core(), tokens);
  ASSERT_TRUE(client.get("/v1/auth/me"));
  EXPECT_NE(tokens->accessToken(), accessBefore);
  EXPECT_TRUE(accessTokenExpiry(*tokens->accessToken()));
  EXPECT_EQ(tokens->refreshToken(), refreshBefore) << "only the access token was sent";

  rotating.rotateAccessTokenOnly = false;
  rotating.rotateTokens = true;
  stack.accounts().setFaults(rotating);
  ASSERT_TRUE(client.get("/v1/auth/me"));
  EXPECT_NE(tokens->refreshToken(), refreshBefore);
}

TEST_F(ApiClientTest, A401IsRetriedOnceAfterARefresh) {
  login();
  // A token the server no longer accepts: signed for another server instance.
  tokens->storeTokens(std::string("eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2lnbmF0dXJl"), std::nullopt);
  ApiClient client(core(), tokens);
  const auto answer = client.get("/v1/auth/me");
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(stack.accounts().calls("refresh"), 1);
  EXPECT_EQ(stack.accounts().calls("me"), 2);
}

TEST_F(ApiClientTest, AFailedRefreshClearsBothTokens) {
  tokens->storeTokens(std::string("not-a-jwt"), std::string("unknown-refresh-token"));
  ApiClient client(core(), tokens);
  const auto answer = client.get("/v1/auth/me");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, FailureKind::Server) << "the call went out unauthenticated and was refused";
  EXPECT_EQ(answer.error().code, "401");
  EXPECT_FALSE(tokens->accessToken());
  EXPECT_FALSE(tokens->refreshToken());
  EXPECT_EQ(client.refreshAccessToken().error().code, "NO_REFRESH_TOKEN");
}

TEST_F(ApiClientTest, StatusAndTransportFailuresAreTold) {
  login();
  devstack::AccountFaults busy;
  busy.status = 503;
  stack.accounts().setFaults(busy);
  ApiClient client(core(), tokens);
  const auto refused = client.get("/v1/auth/me");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, FailureKind::Server);
  EXPECT_EQ(refused.error().code, "503");
  EXPECT_TRUE(refused.error().message.starts_with("Request failed with status 503: "));

  stack.stop();
  const auto unreachable = client.get("/v1/auth/me");
  ASSERT_FALSE(unreachable);
  EXPECT_EQ(unreachable.error().kind, FailureKind::Network);
}

// Valid until 2100; the stand-in server never signed it.
constexpr const char* kFarFutureToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2lnbmF0dXJl";

TEST_F(ApiClientTest, TheBearerTokenGoesOnlyToTheAccountServersOrigin) {
  // Another server on this machine records what reaches it.
  httplib::Server other;
  std::mutex mutex;
  std::vector<std::string> seen;
  other.Get("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex);
      seen.push_back(req.get_header_value("Authorization"));
    }
    res.set_header("new-access-token", "planted");
    res.set_content("{}", "application/json");
  });
  const int port = other.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { other.listen_after_bind(); });
  while (!other.is_running()) std::this_thread::yield();

  tokens->storeTokens(std::string(kFarFutureToken), std::string("refresh"));
  // The base without a path, so that an address can begin with its text.
  ApiClient client(stack.origin(), tokens);
  const std::string elsewhere = "127.0.0.1:" + std::to_string(port) + "/echo";
  for (const std::string& url : {"http://" + elsewhere, stack.origin() + "@" + elsewhere}) {
    ASSERT_TRUE(client.get(url)) << url;
  }
  other.stop();
  serving.join();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& authorization : seen) EXPECT_FALSE(authorization.starts_with("Bearer")) << authorization;
  EXPECT_EQ(tokens->accessToken(), kFarFutureToken) << "another server cannot plant tokens";
}

TEST(ApiOrigin, OnlyTheSameSchemeHostAndPortCount) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"https://core.example.at/v1/auth/me", "https://core.example.at", true},
      {"https://CORE.example.at:443/x", "https://core.example.at/", true},
      {"http://127.0.0.1:8080/core/x", "http://127.0.0.1:8080/core", true},
      {"http://core.example.at/x", "https://core.example.at", false},
      {"https://core.example.at.evil.net/x", "https://core.example.at", false},
      {"https://core.example.at@evil.net/x", "https://core.example.at", false},
      {"https://core.example.at\\@evil.net/x", "https://core.example.at", false},
      {"https://core.example.at:8443/x", "https://core.example.at", false},
      {"/v1/auth/me", "https://core.example.at", false},
  };
  for (const auto& [url, base, same] : cases) EXPECT_EQ(isSameOrigin(url, base), same) << url << " vs " << base;
}

TEST_F(ApiClientTest, ARefreshThatFailsWithoutARefusalKeepsTheTokens) {
  login();
  const auto refresh = tokens->refreshToken();
  ApiClient client(core(), tokens);
  const auto expireAccessToken = [&] { tokens->storeTokens(std::string("not-a-jwt"), std::nullopt); };

  devstack::AccountFaults busy;
  busy.status = 503;
  stack.accounts().setFaults(busy);
  expireAccessToken();
  EXPECT_FALSE(client.get("/v1/auth/me"));
  EXPECT_EQ(tokens->refreshToken(), refresh) << "a server that is down keeps the session";

  stack.stop();
  EXPECT_EQ(client.get("/v1/auth/me").error().kind, FailureKind::Network);
  EXPECT_EQ(tokens->refreshToken(), refresh) << "a short outage keeps the session";
  EXPECT_EQ(tokens->accessToken(), "not-a-jwt");
}

TEST(AccessToken, ExpiryIsReadFromThePayload) {
  // {"exp":1700000000} and a payload that is not JSON.
  EXPECT_EQ(accessTokenExpiry("eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjE3MDAwMDAwMDB9.x"), 1700000000);
  EXPECT_FALSE(accessTokenExpiry("eyJhbGciOiJIUzI1NiJ9.bm90IGpzb24.x"));
  EXPECT_FALSE(accessTokenExpiry("no-dots"));
  EXPECT_FALSE(accessTokenExpiry("a.eyJleHAiOiJzb29uIn0.b")) << "exp must be a number";
}

}  // namespace
}  // namespace caravell
