#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/core.hpp"
#include "common/logger.hpp"
#include "common/scrub.hpp"
#include "common/text.hpp"
#include "devstack.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// The program as it starts on one machine, its error reports going to the stand-in collector.
std::unique_ptr<Core> startCore(const devstack::Devstack& stack, const std::filesystem::path& dataDir) {
  return testing::makeTestCore(dataDir, {.serversOrigin = stack.origin(), .errorReports = true, .logToFile = true});
}

json loginAnna(Core& core) {
  return core.invoke("auth.login", {{"loginIdentifier", "anna"}, {"password", "geheim-123"}, {"rememberMe", false}});
}

// A display name is text from outside of any length. Once the account server holds
// a very long one, every login names the user in error reports: that must neither
// crash the program nor send or log the name whole.
TEST(LongDisplayName, EveryLaterLoginWorksAndReportsCarryTheNameScrubbedAndCapped) {
  devstack::Devstack stack;
  ASSERT_TRUE(stack.start());
  const std::string longName = "Anna Berger anna.berger@praxis-wien.at " + std::string(300'000, 'n');
  // The core refuses to send such a name itself; it reaches the server another way.
  stack.accounts().addAccount({.name = "anna", .password = "geheim-123", .fullName = longName});

  testing::TempDir firstMachine;
  auto core = startCore(stack, firstMachine.path());
  ASSERT_EQ(loginAnna(*core)["ok"], true);
  const auto refused = core->invoke("auth.updateProfile", {{"fullName", longName}});
  EXPECT_EQ(refused["error"]["code"], "INVALID_ARGUMENTS");
  EXPECT_EQ(core->invoke("auth.logout", {{"skipPreLogoutBackup", true}})["ok"], true);
  const auto again = loginAnna(*core);
  ASSERT_EQ(again["ok"], true) << again.dump().substr(0, 300);
  core.reset();  // sends what is queued

  // On another machine the name comes from the server.
  testing::TempDir secondMachine;
  core = startCore(stack, secondMachine.path());
  const auto elsewhere = loginAnna(*core);
  ASSERT_EQ(elsewhere["ok"], true) << elsewhere.dump().substr(0, 300);
  EXPECT_EQ(elsewhere["value"]["user"]["fullName"], longName) << "the program itself keeps the name whole";
  reportFailure("auth", makeFailure(FailureKind::Unexpected, "a failure after the login"));
  core.reset();

  const auto items = stack.errors().received();
  std::size_t naming = 0;
  for (const auto& item : items) {
    EXPECT_LT(item.dump().size(), 4 * kMaxReportedTextBytes) << item.value("message", "");
    if (!item.contains("user")) continue;
    ++naming;
    const auto username = item["user"]["username"].get<std::string>();
    EXPECT_TRUE(username.starts_with("Anna Berger [email] nnn")) << username.substr(0, 60);
    EXPECT_TRUE(username.ends_with(kCapMarker));
    EXPECT_LE(username.size(), kMaxReportedTextBytes + kCapMarker.size());
  }
  EXPECT_GE(naming, 2u) << "the login on each machine is reported with the user named";
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const json& item) {
    return item["type"] == "event" && item.contains("user");
  })) << "the failure after the login was reported";

  // The log file names the login name only.
  for (const auto* machine : {&firstMachine, &secondMachine}) {
    std::ifstream in(resolveAppPaths(machine->path()).logFile());
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("[user=anna]"), std::string::npos);
    EXPECT_EQ(log.str().find("Anna Berger"), std::string::npos);
  }
}

}  // namespace
}  // namespace caravell
