// The user's switches: defaults until one is written, changes that touch only the
// switches they name, one row per user however many write at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "features/feature_toggles/commands.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// What `feature_toggles.get` answers for a user with no stored row.
const json kDefaults = {{"supervisionsEnabled", false},
                        {"privateProtocolEnabled", true},
                        {"profileAvatarsEnabled", true},
                        {"holidaysEnabled", true},
                        {"showCodenameOnly", false}};

class FeatureToggles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::openMigrated(test, {"user-1", "user-2"}));
    session.begin({.id = "user-1", .name = "anna"});
    registerFeatureTogglesCommands(commands, {.database = test.client(), .clock = clock});
  }

  json invoke(const std::string& command, const json& args = json::object()) { return commands.invoke(command, args); }
  json value(const std::string& command, const json& args = json::object()) {
    const auto answer = invoke(command, args);
    // Reports the failing command, its arguments and the answer, and still returns a value so that
    // the test can continue.
    EXPECT_EQ(answer["ok"], true) << command << " " << args.dump() << " → " << answer.dump();
    return answer.value("value", json());
  }
  std::int64_t rowsOf(const std::string& userId) {
    auto rows = test.client().select("SELECT count(*) AS n FROM feature_toggles WHERE user_id = ?", {userId});
    // -1 marks a failed query, so it cannot be mistaken for zero rows.
    return rows ? *rows->front().integer("n") : -1;
  }

  testing::TestDatabase test;
  testing::FakeClock clock;
  SessionContext session;
  CommandTable commands{session};
};

TEST_F(FeatureToggles, DefaultsUntilAChangeAndThenOnlyTheNamedSwitchesChange) {
  EXPECT_EQ(value("feature_toggles.get"), kDefaults);
  // Reading the defaults writes nothing; the row appears on the first update.
  EXPECT_EQ(rowsOf("user-1"), 0);

  auto expected = kDefaults;
  expected["holidaysEnabled"] = false;
  // Each update answers the full set of switches after the change, not only the changed ones.
  EXPECT_EQ(value("feature_toggles.update", {{"holidaysEnabled", false}}), expected);
  expected["supervisionsEnabled"] = true;
  expected["showCodenameOnly"] = true;
  EXPECT_EQ(value("feature_toggles.update", {{"supervisionsEnabled", true}, {"showCodenameOnly", true}}), expected);
  EXPECT_EQ(value("feature_toggles.get"), expected);
  EXPECT_EQ(rowsOf("user-1"), 1);

  // Another user keeps their own.
  session.begin({.id = "user-2", .name = "bert"});
  EXPECT_EQ(value("feature_toggles.get"), kDefaults);
}

TEST_F(FeatureToggles, BadChangesAreRefusedAndChangeNothing) {
  value("feature_toggles.update", {{"holidaysEnabled", false}});
  // Each case pairs bad arguments with the field the first error must name. Both an empty object
  // and a null value are reported on "supervisionsEnabled"; an unknown key is reported by its own
  // name.
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "supervisionsEnabled"},
      {{{"holidaysEnabled", "yes"}}, "holidaysEnabled"},
      {{{"holidaysEnabled", nullptr}}, "supervisionsEnabled"},
      {{{"holidaysEnabled", true}, {"darkMode", true}}, "darkMode"},
  };
  for (const auto& [args, field] : cases) {
    SCOPED_TRACE(args.dump());
    const auto answer = invoke("feature_toggles.update", args);
    ASSERT_EQ(answer["ok"], false) << answer.dump();
    const json& error = answer["error"];
    EXPECT_EQ(error.value("code", ""), "INVALID_ARGUMENTS") << answer.dump();
    ASSERT_TRUE(error.contains("fieldErrors")) << answer.dump();
    EXPECT_EQ(error["fieldErrors"].at(0).value("field", ""), field) << answer.dump();
    // The switch set before the loop is still false after each refused update.
    EXPECT_EQ(value("feature_toggles.get")["holidaysEnabled"], false);
  }
}

TEST_F(FeatureToggles, WritersAtOnceKeepEachOthersSwitchesInOneRow) {
  const std::vector<std::string> names = {"supervisionsEnabled", "privateProtocolEnabled", "profileAvatarsEnabled",
                                          "holidaysEnabled", "showCodenameOnly"};
  std::vector<std::thread> writers;
  for (const auto& name : names) {
    // `name` is captured by value, since the loop variable's reference is not valid once the
    // thread runs.
    writers.emplace_back([&, name] {
      const bool flipped = !kDefaults[name].get<bool>();
      invoke("feature_toggles.update", {{name, flipped}});
    });
  }
  for (auto& writer : writers) writer.join();
  json flipped = json::object();
  for (const auto& name : names) flipped[name] = !kDefaults[name].get<bool>();
  // All five flips survive, so no concurrent write overwrote another's switch; the row count shows
  // they shared one row.
  EXPECT_EQ(value("feature_toggles.get"), flipped);
  EXPECT_EQ(rowsOf("user-1"), 1);
}

}  // namespace
}  // namespace caravell
