/*
 * Tests the call-window commands registered into a CommandTable. openCallWindow checks the address
 * against the maker domain, builds a login script from the session credentials and passes both to
 * a CallWindow; callWindowState reports whether that window is open. RecordingCallWindow keeps
 * what each first open received.
 */
#include <gtest/gtest.h>

#include "runtime/command_table.hpp"
#include "features/connect/commands.hpp"

namespace caravell {
namespace {

// Remembers what it was asked to show; opening twice focuses the first window.
class RecordingCallWindow : public CallWindow {
 public:
  std::vector<std::pair<std::string, std::string>> opened;  // url, login script
  // Records only while closed, so a second open acts as a focus and leaves opened unchanged.
  Result<> open(const std::string& url, const std::string& loginScript) override {
    if (!open_) opened.emplace_back(url, loginScript);
    open_ = true;
    return {};
  }
  bool isOpen() override { return open_; }

 private:
  bool open_ = false;
};

constexpr const char* kCallAddress = "https://video.orbenfeld.com/connect/room-7";

TEST(CallWindowCommands, OpensTheCallPageWithTheTypedLoginAndFocusesItAfterwards) {
  auto window = std::make_shared<RecordingCallWindow>();
  security::SessionCredentialHolder credentials;
  // The password holds a double quote, to check that the script escapes it.
  credentials.set("anna@praxis.at", "Geh\"eim");
  CommandTable table;
  registerCallWindowCommands(table, {.window = window, .credentials = credentials, .makerDomain = "orbenfeld.com"});

  EXPECT_EQ(table.invoke("connect.callWindowState", nlohmann::json::object())["value"]["open"], false);
  EXPECT_TRUE(table.invoke("connect.openCallWindow", {{"url", kCallAddress}})["ok"]);
  EXPECT_TRUE(table.invoke("connect.openCallWindow", {{"url", kCallAddress}})["ok"]);
  ASSERT_EQ(window->opened.size(), 1u);
  EXPECT_EQ(window->opened[0].first, kCallAddress);
  EXPECT_NE(window->opened[0].second.find(R"("anna@praxis.at")"), std::string::npos);
  // The quote appears backslash-escaped inside a quoted string, so it cannot end the script's
  // string literal.
  EXPECT_NE(window->opened[0].second.find(R"("Geh\"eim")"), std::string::npos);
  EXPECT_EQ(table.invoke("connect.callWindowState", nlohmann::json::object())["value"]["open"], true);
}

TEST(CallWindowCommands, RefusesOtherAddressesAndWorksWithoutATypedLogin) {
  auto window = std::make_shared<RecordingCallWindow>();
  security::SessionCredentialHolder credentials;  // an automatic login types nothing
  CommandTable table;
  registerCallWindowCommands(table, {.window = window, .credentials = credentials, .makerDomain = "orbenfeld.com"});

  // Refused: plain http, a path outside connect on the maker domain, and another host.
  for (const char* url : {"http://orbenfeld.com/connect", "https://orbenfeld.com/account", "https://evil.net/connect"}) {
    const auto refused = table.invoke("connect.openCallWindow", {{"url", url}});
    EXPECT_EQ(refused["error"]["kind"], "ValidationFailure") << url;
  }
  // A missing url is refused the same way, and nothing reaches the window.
  EXPECT_EQ(table.invoke("connect.openCallWindow", nlohmann::json::object())["error"]["kind"], "ValidationFailure");
  EXPECT_TRUE(window->opened.empty());

  EXPECT_TRUE(table.invoke("connect.openCallWindow", {{"url", kCallAddress}})["ok"]);
  ASSERT_EQ(window->opened.size(), 1u);
  EXPECT_EQ(window->opened[0].second, "");  // the page asks for the log-in itself
}

TEST(CallWindowCommands, WithoutADesktopWindowTheCallCannotOpen) {
  security::SessionCredentialHolder credentials;
  CommandTable table;
  // With no window, opening fails with a message and the state stays closed.
  registerCallWindowCommands(table, {.window = nullptr, .credentials = credentials, .makerDomain = "orbenfeld.com"});
  const auto answer = table.invoke("connect.openCallWindow", {{"url", kCallAddress}});
  EXPECT_FALSE(answer["ok"]);
  EXPECT_NE(answer["error"]["message"].get<std::string>().find("failed to open call window"), std::string::npos);
  EXPECT_EQ(table.invoke("connect.callWindowState", nlohmann::json::object())["value"]["open"], false);
}

}  // namespace
}  // namespace caravell
