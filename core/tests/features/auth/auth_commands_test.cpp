#include <gtest/gtest.h>

#include <mutex>

#include "app/core.hpp"
#include "db/database_client.hpp"
#include "devstack.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;

class AuthCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    stack.accounts().addAccount({.name = "anna", .password = "geheim-123"});
    core = testing::makeTestCore(dir.path(), {.serversOrigin = stack.origin()});
    subscription = core->events().subscribe([this](const AppEvent& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
    });
  }
  void TearDown() override {
    subscription.reset();
    core.reset();
  }

  json call(const char* command, const json& args = json::object()) { return core->invoke(command, args); }

  testing::TempDir dir;
  devstack::Devstack stack;
  std::unique_ptr<Core> core;
  std::mutex mutex;
  std::vector<AppEvent> events;
  EventBus::Subscription subscription;
};

TEST_F(AuthCommandsTest, ThePageSeesTheStateTheFailuresAndTheResetAfterLogout) {
  EXPECT_EQ(call("auth.checkAutoLogin")["value"],
            (json{{"status", "none"},
                  {"user", nullptr},
                  {"loginMode", nullptr},
                  {"failure", nullptr},
                  {"daysUntilOfflineExpiry", nullptr},
                  {"storedLoginIdentifier", nullptr},
                  {"migrationStatus", nullptr},
                  {"preLogoutBackupInProgress", false}}));

  const auto refused = call("auth.login", {{"loginIdentifier", "anna"}, {"password", "falsch"}, {"rememberMe", false}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"]["kind"], "AuthInvalidCredentialsFailure");
  EXPECT_EQ(refused["error"]["expected"], true);
  const auto afterRefusal = call("auth.state")["value"];
  EXPECT_EQ(afterRefusal["status"], "error");
  EXPECT_EQ(afterRefusal["failure"]["kind"], "AuthInvalidCredentialsFailure");
  EXPECT_EQ(afterRefusal["failure"]["code"], "401");
  EXPECT_EQ(call("auth.clearError")["value"]["status"], "none");

  // Arguments of the wrong type change nothing.
  for (const auto& [command, args] : std::vector<std::pair<const char*, json>>{
           {"auth.login", {{"loginIdentifier", 5}, {"password", "x"}}},
           {"auth.login", {{"loginIdentifier", "anna"}, {"password", "x"}, {"rememberMe", "yes"}}},
           {"auth.logout", {{"clearRememberMe", 1}}},
           {"auth.updateProfile", {{"region", "CH"}}},
           {"auth.verifyPassword", json::object()},
       }) {
    const auto answer = call(command, args);
    EXPECT_EQ(answer["error"]["code"], "INVALID_ARGUMENTS") << command << " " << args;
  }
  EXPECT_EQ(call("auth.state")["value"]["status"], "none");

  const auto state = call("auth.login", {{"loginIdentifier", " anna "}, {"password", "geheim-123"}, {"rememberMe", false}});
  ASSERT_EQ(state["ok"], true) << state;
  EXPECT_EQ(state["value"]["status"], "authenticated");
  EXPECT_EQ(state["value"]["loginMode"], "online");
  EXPECT_EQ(state["value"]["user"]["name"], "anna");
  EXPECT_EQ(state["value"]["migrationStatus"]["hasLegacyHistory"], false);
  EXPECT_EQ(core->session().user()->name, "anna");
  EXPECT_TRUE(core->database().isDbInitialized());

  EXPECT_EQ(call("auth.verifyPassword", {{"password", "geheim-123"}})["value"], true);
  EXPECT_EQ(call("auth.verifyPassword", {{"password", "nope"}})["value"], false);
  const auto updated = call("auth.updateProfile", {{"fullName", "  Anna Berger "}, {"region", "DE"}});
  EXPECT_EQ(updated["value"]["reachedServer"], true) << updated;
  EXPECT_EQ(updated["value"]["user"]["fullName"], "Anna Berger");
  EXPECT_EQ(updated["value"]["user"]["country"], "DE");
  EXPECT_EQ(call("auth.refreshUserFromServer")["value"], true);

  {
    std::lock_guard lock(mutex);
    events.clear();
  }
  const auto out = call("auth.logout", {{"skipPreLogoutBackup", false}});
  EXPECT_EQ(out["value"]["status"], "none");
  EXPECT_EQ(out["value"]["storedLoginIdentifier"], "anna");
  EXPECT_FALSE(core->database().isDbInitialized());
  EXPECT_FALSE(core->session().user());
  std::lock_guard lock(mutex);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().type, "auth.changed");
  EXPECT_EQ(events.front().payload["status"], "logging-out");
  EXPECT_EQ(events[events.size() - 2].payload["status"], "none");
  EXPECT_EQ(events.back().type, "data-reset");
  EXPECT_EQ(events.back().payload, nullptr);
}

}  // namespace
}  // namespace caravell
