// The session commands as the page calls them: argument checks and answer shapes.
#include <gtest/gtest.h>

#include "features/sessions/commands.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "sessions_fixture.hpp"

namespace caravell::sessions::testing {
namespace {

using nlohmann::json;

// Runs the session commands through a command table the way the page calls them. A second
// SessionUseCases is built over the fixture's database, clock, zone and seams and registered with
// that table.
class SessionsCommands : public SessionsFixture {
 protected:
  void SetUp() override {
    SessionsFixture::SetUp();
    registerSessionsCommands(table_, std::make_shared<SessionUseCases>(db(), clock_, zone_, seams_));
    // Commands are invoked with this session as their context, so they act for kUser.
    session_.begin({.id = kUser, .name = "anna"});
  }
  json call(const char* command, const json& args = json::object()) { return table_.invoke(command, args); }
  // Unwraps a successful answer. A failed one is reported with the command name and the full
  // answer dump, and the test carries on.
  json value(const char* command, const json& args = json::object()) {
    auto answer = call(command, args);
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }

  // Declared before table_ because members are initialised in declaration order and table_ is
  // built with a reference to this one.
  SessionContext session_;
  CommandTable table_{session_};
};

TEST_F(SessionsCommands, RecordAServicePickAnAmountMoveItsDayAndDelete) {
  // With no name given, the name is built from the profile code, the number and the day. The day
  // and the 12:00 start come from the fixture's standing clock.
  const auto created = value("sessions.create", {{"profileId", jodo_}});
  const std::string id = created["id"];
  EXPECT_EQ(created["sessionName"], "JoDo_1_10.04.26");
  EXPECT_EQ(created["number"], 1);
  EXPECT_EQ(created["day"], "2026-04-10");
  EXPECT_EQ(created["startTime"], "12:00");
  EXPECT_EQ(created["templateChoice"], "untouched");

  auto detail = value("sessions.setMainService",
                      {{"sessionId", id},
                       {"line", {{"title", "Einzelsitzung"}, {"pricePerUnit", 90}, {"taxRate", 0.2}, {"units", 1}}}});
  EXPECT_EQ(detail["mainService"]["lineNet"], "90.00");
  // One unit at a net price of 90 with a rate of 0.2 gives 18 VAT and 108 gross, and the amount
  // follows gross.
  EXPECT_EQ(detail["totals"], json({{"net", "90.00"}, {"vat", "18.00"}, {"gross", "108.00"}, {"amount", "108.00"}}));
  detail = value("sessions.addAdditionalService",
                 {{"sessionId", id}, {"line", {{"title", "Bericht"}, {"price", 25}, {"isSelected", false}}}});
  // An unselected additional service leaves the amount at 108.
  EXPECT_EQ(detail["totals"]["amount"], "108.00");
  EXPECT_EQ(detail["additionalServices"][0]["isSelected"], false);

  value("sessions.create", {{"profileId", jodo_}, {"sessionName", ""}});  // a second one, same instant: number 2
  // The first session is moved past the second one. Its expected name carries number 2 and the new
  // day, so the number is not kept from creation.
  const auto moved = value("sessions.update", {{"id", id}, {"day", "2026-04-12"}, {"time", "08:30"}});
  EXPECT_EQ(moved["day"], "2026-04-12");
  EXPECT_EQ(moved["startTime"], "08:30");
  EXPECT_EQ(moved["sessionName"], "JoDo_2_12.04.26");

  // date_desc puts the moved session, now the latest, first, and the answer echoes the filter
  // back.
  const auto list = value("sessions.getAll", {{"profileId", jodo_}, {"filter", {{"sortBy", "date_desc"}}}});
  ASSERT_EQ(list["items"].size(), 2u);
  EXPECT_EQ(list["items"][0]["id"], id);
  EXPECT_EQ(list["items"][0]["amount"], "108.00");
  EXPECT_EQ(list["filter"]["sortBy"], "date_desc");

  // After the delete, one session remains and getById answers null rather than an error.
  EXPECT_EQ(value("sessions.delete", {{"id", id}}), json({{"deleted", true}}));
  EXPECT_EQ(value("sessions.getCount"), 1);
  EXPECT_EQ(value("sessions.getById", {{"id", id}}), nullptr);
}

TEST_F(SessionsCommands, BadArgumentsAreRefusedTogetherAndChangeNothing) {
  const auto created = value("sessions.create", {{"profileId", jodo_}});
  // Every refused call below must leave all session tables exactly as this snapshot shows.
  const std::string before = snapshot();
  struct Case {
    const char* command;
    json args;
    std::vector<std::string> fields;
  };
  // Each case holds several bad fields at once: an unknown sort key with a non-existent day, a
  // 24:00 time with number 0, a blank title with a negative price and a rate of 1.5, and a name
  // holding a non-printing byte.
  const std::vector<Case> cases = {
      {"sessions.getAll", {{"profileId", jodo_}, {"filter", {{"sortBy", "date"}, {"startDate", "2026-02-30"}}}},
       {"filter.sortBy", "filter.startDate"}},
      {"sessions.update", {{"id", created["id"]}, {"time", "24:00"}, {"number", 0}}, {"number", "time"}},
      {"sessions.setMainService",
       {{"sessionId", created["id"]}, {"line", {{"title", "  "}, {"pricePerUnit", -1}, {"taxRate", 1.5}}}},
       {"line.pricePerUnit", "line.taxRate", "line.title"}},
      {"sessions.create", {{"profileId", jodo_}, {"sessionName", "a\x07"}}, {"sessionName"}},
  };
  // Every bad field must be named in the same refusal. The names are sorted before comparing, so
  // each expected list is written in alphabetical order.
  for (const auto& c : cases) {
    auto answer = call(c.command, c.args);
    ASSERT_EQ(answer["ok"], false) << c.command;
    std::vector<std::string> fields;
    for (const auto& e : answer["error"]["fieldErrors"]) fields.push_back(e["field"]);
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, c.fields) << c.command << ": " << answer.dump();
    EXPECT_EQ(snapshot(), before) << c.command;
  }
  // Refusals of the rules name their code.
  auto missing = call("sessions.delete", {{"id", "no-such-session"}});
  EXPECT_EQ(missing["error"]["code"], "SESSION_NOT_FOUND");
  EXPECT_EQ(missing["error"]["expected"], true);
}

}  // namespace
}  // namespace caravell::sessions::testing
