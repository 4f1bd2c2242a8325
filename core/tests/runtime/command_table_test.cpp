/*
 * Checks CommandTable, which maps command names to handlers and turns each handler's Result into a
 * JSON answer carrying ok with either value or error. Handlers added with addForUser run only when
 * the SessionContext the table was built with has a logged-in user, and they receive that user.
 * Handlers added with add get only the argument reader. A handler that never calls finish() on its
 * reader answers an UnexpectedFailure.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace caravell {
namespace {

using nlohmann::json;

class UserCommands : public ::testing::Test {
 protected:
  UserCommands() {
    // runs counts calls, so the login test can show the handler never started.
    table.addForUser("notes.count", [this](const SessionUser& user, ArgReader& args) -> Result<json> {
      ++runs;
      const auto limit = args.integer("limit", {.min = 1, .max = 100});
      // Returning finish()'s failure unchanged gives the caller the full INVALID_ARGUMENTS list.
      if (auto done = args.finish(); !done) return err(done.error());
      return json{{"user", user.id}, {"limit", *limit}};
    });
  }
  SessionContext session;
  CommandTable table{session};
  int runs = 0;
};

TEST_F(UserCommands, WithoutALoginTheHandlerNeverRuns) {
  const auto answer = table.invoke("notes.count", {{"limit", 5}});
  EXPECT_EQ(answer["error"]["kind"], "AuthFailure");
  EXPECT_EQ(answer["error"]["code"], "NOT_LOGGED_IN");
  EXPECT_EQ(answer["error"]["expected"], true);
  EXPECT_EQ(runs, 0);
}

TEST_F(UserCommands, TheHandlerGetsTheUserAndItsArguments) {
  session.begin({.id = "u-1", .name = "anna"});
  EXPECT_EQ(table.invoke("notes.count", {{"limit", 5}}), (json{{"ok", true}, {"value", {{"user", "u-1"}, {"limit", 5}}}}));
  // Two problems: limit 0 is below min 1, and sort was never read. limit is listed first because
  // it is read before finish() adds the unknown fields.
  const auto refused = table.invoke("notes.count", {{"limit", 0}, {"sort", "x"}});
  EXPECT_EQ(refused["error"]["code"], "INVALID_ARGUMENTS");
  ASSERT_EQ(refused["error"]["fieldErrors"].size(), 2u) << refused;
  EXPECT_EQ(refused["error"]["fieldErrors"][0]["field"], "limit");
  EXPECT_EQ(refused["error"]["fieldErrors"][1]["code"], "unknown_field");
}

TEST(CommandTableForms, AHandlerThatForgetsToFinishIsAnUnexpectedFailure) {
  CommandTable table;
  table.add("probe.lazy", [](ArgReader&) -> Result<json> { return json(1); });
  table.add("probe.careful", [](ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    return json(2);
  });
  EXPECT_EQ(table.invoke("probe.lazy", json::object())["error"]["kind"], "UnexpectedFailure");
  EXPECT_EQ(table.invoke("probe.careful", json::object())["value"], 2);
  EXPECT_EQ(table.invoke("probe.careful", {{"x", 1}})["error"]["code"], "INVALID_ARGUMENTS");
}

// addForUser on a table made without a session throws std::logic_error when the handler is added,
// not when it is called.
TEST(CommandTableForms, LoginCommandsNeedATableThatKnowsTheSession) {
  CommandTable table;
  EXPECT_THROW(table.addForUser("notes.count", [](const SessionUser&, ArgReader&) -> Result<json> { return json(); }),
               std::logic_error);
}

}  // namespace
}  // namespace caravell
