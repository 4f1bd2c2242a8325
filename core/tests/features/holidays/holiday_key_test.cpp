// The calendar service's key travels only in the request: not in the log file, not
// in error reports or traces, also when the page logs an address carrying it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core.hpp"
#include "devstack.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;

TEST(HolidayKey, NeverReachesTheLogOrTheReports) {
  devstack::Devstack stack;
  ASSERT_TRUE(stack.start());
  stack.accounts().addAccount({.name = "anna", .password = "geheim-123"});
  testing::TempDir dir;
  auto core = testing::makeTestCore(dir.path(), {.serversOrigin = stack.origin(), .errorReports = true, .logToFile = true});
  // The key must be non-empty, or the checks that it is absent would prove nothing.
  const std::string key = core->config().holidays.apiKey;
  ASSERT_FALSE(key.empty());
  ASSERT_EQ(core->invoke("auth.login", {{"loginIdentifier", "anna"}, {"password", "geheim-123"}, {"rememberMe", false}})["ok"],
            true);

  // Covers a successful fetch, an HTTP 400 answer and an unreachable service, so each path that
  // could log the request address is exercised.
  EXPECT_EQ(core->invoke("holidays.sync", {{"force", true}})["value"]["outcome"], "fetched");
  stack.holidays().setFaults({.status = 400});
  EXPECT_EQ(core->invoke("holidays.sync", {{"force", true}})["ok"], false);
  stack.holidays().setFaults({.unreachable = true});
  EXPECT_EQ(core->invoke("holidays.sync", {{"force", true}})["ok"], false);
  // A page-logged address carrying the key as a query parameter.
  const std::string address = "https://calendar.example/events?key=" + key + "&timeMin=2026";
  ASSERT_EQ(core->invoke("diagnostics.log", {{"records", {{{"level", "error"}, {"scope", "calendar"}, {"message", address}}}}})["ok"],
            true);

  logging::flush();
  std::stringstream log;
  log << std::ifstream(core->paths().logFile()).rdbuf();
  // The log is read before the core is destroyed.
  core.reset();  // sends what is queued
  const auto reports = json(stack.errors().received()).dump();

  // Only the key's value is replaced, and the parameters after it are kept.
  EXPECT_NE(log.str().find("key=[redacted]&timeMin=2026"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Holiday calendar error: 400"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find(key), std::string::npos) << log.str();
  EXPECT_NE(reports.find("Holiday calendar error: 400"), std::string::npos);
  EXPECT_EQ(reports.find(key), std::string::npos) << reports;
}

}  // namespace
}  // namespace caravell
