#pragma once
// The login as the program builds it, over a temporary data folder and the
// in-process devstack account server. `restart()` starts the program again on
// the same folder (the vault and the databases stay).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/event_bus.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/session_context.hpp"
#include "crypto/bcrypt.hpp"
#include "db/database_client.hpp"
#include "devstack.hpp"
#include "features/auth/auth_module.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace caravell::testing {

inline constexpr const char* kAnnaPassword = "geheim-123";
inline constexpr const char* kBertPassword = "passwort-456";

class AuthFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    annaId = stack.accounts().addAccount({.name = "anna", .password = kAnnaPassword});
    bertId = stack.accounts().addAccount({.name = "bert", .password = kBertPassword, .country = "de"});
    // Billing's part in the login, recorded (with billing's default country).
    lifecycle.afterLogin.add("billing.ensure-account", [this](const SessionUser& user) -> Result<> {
      std::lock_guard lock(eventsMutex);
      billingCalls.emplace_back(user.id, user.country.value_or("AT"));
      return {};
    });
    subscription = events.subscribe([this](const AppEvent& event) {
      std::lock_guard lock(eventsMutex);
      seen.push_back(event);
    });
    start();
  }

  void TearDown() override { module.reset(); }

  void start() {
    database = std::make_unique<db::DatabaseClient>(dir.path());
    module = std::make_unique<AuthModule>(
        AuthModuleOptions{
            .rootDir = dir.path(),
            .coreBaseUrl = coreUrl(),
            .clock = &clock,
            .timeouts = timeouts,
            .bcrypt =
                [this](const crypto::SecretString& password, const std::string& salt) -> Result<std::string> {
                  ++derivations;
                  return crypto::bcrypt2a(password.view(), std::string_view(salt).substr(7), 10);
                },
        },
        *database, session, events, lifecycle);
  }

  // The program ends (no logout) and starts again on the same folder.
  void restart() {
    module.reset();
    database.reset();
    start();
  }

  std::string coreUrl() const { return stack.origin() + "/core"; }
  AuthController& auth() { return module->controller(); }

  Result<AuthState> login(const std::string& name, const char* password, bool rememberMe = false) {
    return auth().login(name, crypto::SecretString(password), rememberMe);
  }

  // The statuses "auth.changed" reported, in order, and then forgotten.
  std::vector<std::string> takeEvents() {
    std::lock_guard lock(eventsMutex);
    std::vector<std::string> out;
    for (const auto& event : seen) {
      out.push_back(event.type == "auth.changed" ? event.payload["status"].get<std::string>() : event.type);
    }
    seen.clear();
    return out;
  }

  std::vector<std::string> usersInDatabase() {
    std::vector<std::string> ids;
    const auto rows = database->select("SELECT id FROM users ORDER BY id");
    if (rows) {
      for (const auto& row : *rows) ids.push_back(*row.text("id"));
    }
    return ids;
  }

  // Waits (briefly) for something another thread makes true.
  template <class Condition>
  static bool eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }

  TempDir dir;
  FakeClock clock;
  devstack::Devstack stack;
  std::string annaId;
  std::string bertId;
  RemoteTimeouts timeouts{.login = std::chrono::milliseconds(2'000), .logout = std::chrono::milliseconds(2'000)};
  std::atomic<int> derivations = 0;

  std::mutex eventsMutex;
  std::vector<AppEvent> seen;
  std::vector<std::pair<std::string, std::string>> billingCalls;
  EventBus events;
  EventBus::Subscription subscription;
  SessionContext session;
  LoginLifecycle lifecycle;
  std::unique_ptr<db::DatabaseClient> database;
  std::unique_ptr<AuthModule> module;
};

}  // namespace caravell::testing
