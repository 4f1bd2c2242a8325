// Every command the page can call, fed bodies a hostile or broken page could
// send, against a logged-in core with data. Each must get an answer (no crash,
// no hang), either a success or an expected failure, and a failure must leave
// the user's data and the login exactly as they were. The commands come from the
// table itself, so a new command is covered without an edit here.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/core.hpp"
#include "db/database_client.hpp"
#include "devstack.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;

constexpr const char* kUser = "fuzzy";
constexpr const char* kPassword = "geheim-123";

// Field names many commands read; a command that does not read one refuses it
// as unknown, which is an answer too.
const std::vector<std::string> kCommonFields = {
    "id",        "profileId", "kind",        "name",        "title",         "description", "date",
    "value",     "query",     "filter",      "fullName",    "firstName",     "lastName",    "codeName",
    "birthDate", "email",     "profileNumber", "displayOrder", "price",      "direction",   "iban",
    "url",       "entries",   "ids",         "region",      "loginIdentifier",    "password",    "startOffset"};

json deepNesting(int depth) {
  json value = json::array();
  for (int i = 0; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

// Values that are wrong for nearly every field: wrong types, numbers at and past
// every range, texts too long or with control characters, deep nesting.
std::vector<json> badValues() {
  return {
      json(12345),
      json("text"),
      json(true),
      json::array(),
      json::object(),
      json(nullptr),
      json(-1),
      json(std::numeric_limits<std::uint64_t>::max()),
      json(std::numeric_limits<std::int64_t>::min()),
      json(1e308),
      json(-1e308),
      json("NaN"),
      json(std::string(1'000'000, 'x')),
      json(std::string("a\0b", 3)),
      json("\x1b[31mred\x07"),
      json(std::string("\xff\xfe broken utf-8")),
      json::array({json::object({{"id", std::string(100'000, 'y')}})}),
      deepNesting(500),
  };
}

// A smaller set for the common field names, to keep the run short.
std::vector<json> commonBadValues() {
  return {json(12345), json::object(), json(std::numeric_limits<std::uint64_t>::max()), json(-1e308),
          json(std::string(1'000'000, 'x')), json(std::string("a\0b", 3))};
}

class CommandFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    stack.accounts().addAccount({.name = kUser, .password = kPassword});
    core = testing::makeTestCore(dir.path(), {.serversOrigin = stack.origin()});
    logIn();
    // Some data of every kind the landed features keep.
    ASSERT_TRUE(call("services.bootstrap")["ok"].get<bool>());
    ASSERT_TRUE(call("profiles.createProfile", {{"firstName", "Jürgen"}, {"lastName", "Öhlinger"}})["ok"].get<bool>());
    ASSERT_TRUE(call("profiles.createProfile", {{"firstName", "Anna"}, {"lastName", "Muster"}})["ok"].get<bool>());
  }

  void TearDown() override { core.reset(); }

  json call(const std::string& command, const json& args = json::object()) { return core->invoke(command, args); }

  void logIn() {
    const auto answer = call("auth.login", {{"loginIdentifier", kUser}, {"password", kPassword}, {"rememberMe", false}});
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  }

  bool loggedIn() { return core->session().user().has_value(); }

  // Every row of every table, in a stable order.
  json dump() {
    json out = json::object();
    auto tables = core->database().select(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (!tables) return json{{"unreadable", tables.error().message}};
    for (const auto& table : *tables) {
      const auto name = table.text("name").value_or("");
      auto rows = core->database().select("SELECT * FROM \"" + name + "\" ORDER BY rowid");
      out[name] = rows ? db::rowsToJson(*rows) : json(rows.error().message);
    }
    return out;
  }

  testing::TempDir dir;
  devstack::Devstack stack;
  std::unique_ptr<Core> core;
};

TEST_F(CommandFuzz, EveryCommandAnswersBadBodiesAndAFailureChangesNothing) {
  auto before = dump();
  std::vector<std::string> findings;

  const auto feed = [&](const std::string& command, const json& body, const std::string& what) -> json {
    const auto answer = call(command, body);
    const auto shown = command + " with " + what;
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) {
      findings.push_back(shown + ": no envelope");
      return answer;
    }
    if (answer["ok"].get<bool>()) {
      // A body that happens to be acceptable may change data (or log out): the new baseline.
      if (!loggedIn()) logIn();
      before = dump();
      return answer;
    }
    const auto& error = answer["error"];
    if (!error.value("expected", false)) {
      findings.push_back(shown + ": unexpected " + error.value("kind", std::string("?")) + " " +
                         error.value("message", std::string()).substr(0, 200));
    }
    if (!loggedIn()) {
      findings.push_back(shown + ": the failure ended the login");
      logIn();
      before = dump();
      return answer;
    }
    if (dump() != before) {
      findings.push_back(shown + ": the failure changed data");
      before = dump();
    }
    return answer;
  };

  const auto bad = badValues();
  const auto commonBad = commonBadValues();
  for (const auto& command : core->commands().names()) {
    // What the command asks for when given nothing names its required fields.
    std::set<std::string> fields;
    const auto empty = feed(command, json::object(), "no fields");
    if (empty.is_object() && !empty.value("ok", true)) {
      for (const auto& fieldError : empty["error"].value("fieldErrors", json::array())) {
        const auto field = fieldError.value("field", std::string());
        if (!field.empty() && field.find_first_of(".[") == std::string::npos) fields.insert(field);
      }
    }
    feed(command, {{"zzUnknown", 1}}, "an unknown field");
    feed(command, {{"deep", deepNesting(2'000)}}, "deep nesting");
    for (const auto& field : fields) {
      for (std::size_t i = 0; i < bad.size(); ++i) feed(command, {{field, bad[i]}}, field + " = bad value #" + std::to_string(i));
    }
    json allLong = json::object();
    for (const auto& field : fields) allLong[field] = std::string(1'000'000, 'z');
    if (!fields.empty()) feed(command, allLong, "every required field 1 MB long");
    for (const auto& field : kCommonFields) {
      if (fields.contains(field)) continue;
      for (std::size_t i = 0; i < commonBad.size(); ++i) {
        feed(command, {{field, commonBad[i]}}, field + " = common bad value #" + std::to_string(i));
      }
    }
  }

  EXPECT_TRUE(findings.empty()) << findings.size() << " findings, the first ones:\n" << [&] {
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(findings.size(), 40); ++i) text += findings[i] + "\n";
    return text;
  }();
}

}  // namespace
}  // namespace caravell
