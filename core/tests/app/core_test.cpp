/*
 * Exercises Core through invoke, which takes a command name and JSON arguments and answers with a
 * JSON object holding ok plus either value or error. The CoreTest fixture builds a Core over a
 * fresh temporary directory and a RecordingOpener, so URL opening is captured instead of reaching
 * the system. Tests register probe commands through commands() to see whether handlers run, check
 * the name rules enforced at registration, and use events() to check that a subscription's
 * lifetime bounds delivery.
 */
#include <gtest/gtest.h>

#include "app/app_commands.hpp"
#include "app/core.hpp"
#include "support/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace caravell {
namespace {

// Opener that only records each URL it is given and reports success, so a test can count which
// addresses got past the core's checks.
class RecordingOpener : public Opener {
 public:
  Result<> openUrl(const std::string& url) override {
    opened.push_back(url);
    return {};
  }
  // Every URL handed to openUrl, in call order; the URL test expects exactly its five allowed
  // cases to land here.
  std::vector<std::string> opened;
};

class CoreTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so dir exists before resolveAppPaths reads its path,
  // and opener is set before core takes its own shared pointer to it.
  CoreTest()
      : opener(std::make_shared<RecordingOpener>()),
        core(CoreOptions{.config = buildTimeConfig(), .paths = resolveAppPaths(dir.path()), .opener = opener}) {}
  testing::TempDir dir;
  std::shared_ptr<RecordingOpener> opener;
  Core core;
};

TEST_F(CoreTest, AppInfoNamesTheProduct) {
  const auto answer = core.invoke("app.info", nlohmann::json::object());
  EXPECT_EQ(answer, (nlohmann::json{{"ok", true},
                                    {"value", {{"name", "Caravell"}, {"version", "0.8.0"}, {"channel", "stable"}}}}));
}

TEST_F(CoreTest, WebLinksAreOpenableAddresses) {
  const auto links = core.invoke("app.links", nlohmann::json::object())["value"];
  for (const char* key : {"forgotPassword", "register", "help"}) {
    EXPECT_TRUE(isOpenableUrl(links[key].get<std::string>())) << key;
  }
}

// The handler counter shows that validation comes first: an unknown name and a non-object argument
// both fail with expected ValidationFailure codes while calls stays 0, and only a well-formed
// object reaches the handler.
TEST_F(CoreTest, UnknownCommandsAndBadArgumentsAreRefusedBeforeAnyHandler) {
  int calls = 0;
  core.commands().add("probe.run", [&](const nlohmann::json&) -> Result<nlohmann::json> {
    ++calls;
    return nlohmann::json(nullptr);
  });

  const auto unknown = core.invoke("probe.walk", nlohmann::json::object());
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_EQ(unknown["error"]["kind"], "ValidationFailure");
  EXPECT_EQ(unknown["error"]["code"], "UNKNOWN_COMMAND");
  EXPECT_EQ(unknown["error"]["expected"], true);

  // An array is valid JSON but not an object, so it is refused as INVALID_ARGUMENTS.
  const auto notAnObject = core.invoke("probe.run", nlohmann::json::array());
  EXPECT_EQ(notAnObject["error"]["code"], "INVALID_ARGUMENTS");
  EXPECT_EQ(calls, 0);

  EXPECT_EQ(core.invoke("probe.run", nlohmann::json::object())["ok"], true);
  EXPECT_EQ(calls, 1);
}

// The thrown out_of_range must become an UnexpectedFailure answer whose message hides the
// exception text, while exactly one event carrying that text as its cause reaches the attached
// sink.
TEST_F(CoreTest, AnEscapedExceptionBecomesOneReportedUnexpectedFailure) {
  testing::AttachedSink attached;
  core.commands().add("probe.crash", [](const nlohmann::json&) -> Result<nlohmann::json> {
    throw std::out_of_range("index 7");
  });
  const auto answer = core.invoke("probe.crash", nlohmann::json::object());
  EXPECT_EQ(answer["error"]["kind"], "UnexpectedFailure");
  EXPECT_EQ(answer["error"]["expected"], false);
  EXPECT_EQ(answer["error"]["message"].get<std::string>().find("index 7"), std::string::npos)
      << "exception text stays out of the answer";
  ASSERT_EQ(attached.sink->events.size(), 1u);
  EXPECT_EQ(attached.sink->events[0]["exception"]["cause"]["value"], "index 7");
}

// A name needs a dot between feature and action and must be unique; app.info is already registered
// by Core, and underscores are allowed.
TEST_F(CoreTest, CommandNamesFollowFeatureDotAction) {
  const auto noop = [](const nlohmann::json&) -> Result<nlohmann::json> { return nullptr; };
  EXPECT_THROW(core.commands().add("nodot", noop), std::logic_error);
  EXPECT_THROW(core.commands().add("app.info", noop), std::logic_error) << "registered twice";
  EXPECT_NO_THROW(core.commands().add("service_templates.list", noop));
}

// Five cases are allowed, so opener->opened must end with five entries; other schemes, a newline
// inside the URL and the empty string never reach the opener.
TEST_F(CoreTest, OnlyWebMailAndPhoneAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/help", true},   {"http://example.org", true},
      {"mailto:praxis@example.org", true},  {"tel:+43123456", true},
      {"HTTPS://EXAMPLE.ORG", true},        {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},       {"smb://server/share", false},
      {"https://example.org/\nX", false},   {"", false},
  };
  for (const auto& [url, allowed] : cases) {
    const auto answer = core.invoke("app.openUrl", {{"url", url}});
    EXPECT_EQ(answer["ok"], allowed) << url;
    // The empty string is left out of the code check, so its refusal code is not asserted here.
    if (!allowed && std::string(url).size() > 0) EXPECT_EQ(answer["error"]["code"], "URL_NOT_ALLOWED") << url;
  }
  EXPECT_EQ(opener->opened.size(), 5u);
  // A missing url argument fails validation before any scheme check.
  EXPECT_EQ(core.invoke("app.openUrl", nlohmann::json::object())["error"]["code"], "INVALID_ARGUMENTS");
}

// Without a desktop window, window.state reports desktop false and window.minimize is refused as a
// validation failure rather than silently ignored.
TEST_F(CoreTest, WindowCommandsSayWhenThereIsNoWindow) {
  EXPECT_EQ(core.invoke("window.state", nlohmann::json::object())["value"]["desktop"], false);
  const auto refused = core.invoke("window.minimize", nlohmann::json::object());
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"]["kind"], "ValidationFailure");
}

// The subscription handle is destroyed at the end of the inner block, which ends delivery, so the
// second publish is not seen and only one event is recorded.
TEST_F(CoreTest, EventsReachSubscribersUntilTheyLetGo) {
  std::vector<std::string> seen;
  {
    auto subscription = core.events().subscribe([&](const AppEvent& e) { seen.push_back(e.type); });
    core.events().publish("data-reset");
  }
  core.events().publish("data-reset");
  EXPECT_EQ(seen, std::vector<std::string>{"data-reset"});
}

}  // namespace
}  // namespace caravell
