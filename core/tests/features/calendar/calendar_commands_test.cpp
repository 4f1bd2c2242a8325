// The calendar commands as the page calls them: answer shapes, all-day days and refusals.
#include <gtest/gtest.h>

#include "calendar_fixture.hpp"
#include "features/calendar/commands.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace caravell::calendar::testing {
namespace {

using nlohmann::json;

// Registers the commands over the fixture's calendar_, so they share its outbox and its failing
// seams, and logs kUser in before each test.
class CalendarCommands : public CalendarFixture {
 protected:
  void SetUp() override {
    CalendarFixture::SetUp();
    registerCalendarCommands(table_, calendar_);
    session_.begin({.id = kUser, .name = "anna"});
  }
  json call(const char* command, const json& args = json::object()) { return table_.invoke(command, args); }
  json value(const char* command, const json& args = json::object()) {
    auto answer = call(command, args);
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }

  SessionContext session_;
  CommandTable table_{session_};
};

TEST_F(CalendarCommands, AWeeklySessionSeriesAndAnAllDayRowAsTheGridSeesThem) {
  // A weekly series of three starting 19 March puts occurrences on 19 and 26 March and on 2 April.
  const auto created = value("calendar.createSession",
                             {{"profileId", jodo_},
                              {"start", at(2026, 3, 19, 10)},
                              {"color", "#4CAF50"},
                              {"mainService", {{"title", "Einzeltherapie"}, {"pricePerUnit", 90}, {"units", 1}}},
                              {"recurrence", {{"frequency", "weekly"}, {"count", 3}}},
                              {"placeholder", "Sitzung"}});
  ASSERT_EQ(created["appointments"].size(), 3u);
  const auto first = created["appointments"][0];
  EXPECT_EQ(first["subject"], "JoDo - Einzeltherapie");
  EXPECT_EQ(first["day"], "2026-03-19");
  EXPECT_EQ(first["startClock"], "10:00");
  EXPECT_EQ(first["endClock"], "10:50");
  EXPECT_EQ(first["isSessionAppointment"], true);
  // Both occurrences show 10:00, so the series steps in local time rather than in fixed UTC weeks.
  EXPECT_EQ(created["appointments"][2]["startClock"], "10:00");  // after the change to summer time

  const auto allDay = value("calendar.create", {{"subject", "Urlaub"}, {"isAllDay", true},
                                                {"startDay", "2026-03-23"}, {"lastDay", "2026-03-24"}});
  EXPECT_EQ(allDay["startTime"], at(2026, 3, 23, 0));
  // lastDay is inclusive but endTime is exclusive, so a last day of the 24th stores the midnight
  // that starts the 25th.
  EXPECT_EQ(allDay["endTime"], at(2026, 3, 25, 0));
  EXPECT_EQ(allDay["lastDay"], "2026-03-24");

  const auto weeklyMaster = value("calendar.create", {{"subject", "Team"}, {"start", at(2026, 3, 16, 8)},
                                                      {"end", at(2026, 3, 16, 9)},
                                                      {"recurrence", {{"frequency", "weekly"}, {"interval", 2}, {"count", 4}}}});
  // The recurrence fields come back both as rule text and as the same object.
  EXPECT_EQ(weeklyMaster["recurrenceRule"], "FREQ=WEEKLY;INTERVAL=2;COUNT=4");
  EXPECT_EQ(weeklyMaster["recurrence"], json({{"frequency", "weekly"}, {"interval", 2}, {"count", 4}}));

  const auto week = value("calendar.getRange", {{"from", at(2026, 3, 23, 0)}, {"to", at(2026, 3, 30, 0)}});
  std::vector<std::string> keys;
  for (const auto& e : week["events"]) keys.push_back(e["appointment"]["subject"].get<std::string>());
  // With interval 2 the team series hits 16 and 30 March, neither inside this week, and the
  // all-day row sorts ahead of the 26 March session.
  EXPECT_EQ(keys, (std::vector<std::string>{"Urlaub", "JoDo - Einzeltherapie"}));
  const auto fortnight = value("calendar.getRange", {{"from", at(2026, 3, 30, 0)}, {"to", at(2026, 4, 6, 0)}});
  // These are the team occurrence on 30 March and the session on 2 April.
  ASSERT_EQ(fortnight["events"].size(), 2u);
  EXPECT_EQ(fortnight["events"][0]["instanceDate"], instanceDateOf(at(2026, 3, 30, 8)));
  // Occurrence keys join the master id and the instance date with @.
  EXPECT_EQ(fortnight["events"][0]["key"], weeklyMaster["id"].get<std::string>() + "@" + instanceDateOf(at(2026, 3, 30, 8)));
  EXPECT_EQ(fortnight["pastSessions"], json::array());

  const auto context = value("calendar.getSessionContext", {{"id", first["id"]}});
  EXPECT_EQ(context["askScope"], true);
  EXPECT_EQ(context["mainService"]["title"], "Einzeltherapie");
  // 1.5 units of 50 minutes give 75 minutes after a start of 0 seconds.
  EXPECT_EQ(value("calendar.sessionEnd", {{"start", 0}, {"units", 1.5}, {"unitDurationMinutes", 50}}),
            json({{"end", 75 * 60}}));
  auto resized = call("calendar.resize", {{"id", first["id"]}, {"end", at(2026, 3, 19, 12)}});
  // A session appointment's length comes from its main service, so resizing is refused.
  EXPECT_EQ(resized["error"]["code"], kDurationSetByMainServiceCode);
}

TEST_F(CalendarCommands, BadArgumentsAreRefusedTogetherAndChangeNothing) {
  const auto plain = value("calendar.create", {{"subject", "Team"}, {"start", at(2026, 3, 16, 8)}, {"end", at(2026, 3, 16, 9)}});
  // This is a snapshot of every calendar and session row, compared again after all the refusals.
  const std::string before = everything();
  struct Case {
    const char* command;
    json args;
    std::vector<std::string> fields;
  };
  // Each case lists the fields it expects in fieldErrors, in order, because all bad fields of one
  // call are reported together.
  const std::vector<Case> cases = {
      {"calendar.getRange", {{"from", 100}, {"to", 100}}, {"to"}},
      {"calendar.create", {{"subject", "x\x07"}, {"start", 0}, {"end", 10}, {"color", "blue"}}, {"subject", "color"}},
      {"calendar.create", {{"subject", "x"}, {"isAllDay", true}, {"startDay", "2026-03-24"}, {"lastDay", "2026-03-23"}},
       {"lastDay"}},
      {"calendar.createSession",
       {{"profileId", jodo_}, {"start", 0}, {"recurrence", {{"frequency", "yearly"}, {"count", 101}}}},
       {"recurrence.frequency", "recurrence.count"}},
      {"calendar.editOccurrence",
       {{"id", plain["id"]}, {"instanceDate", "2026-03-16T07:00:00.500Z"}, {"scope", "some"}, {"changes", json::object()}},
       {"instanceDate", "scope"}},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.command, c.args);
    ASSERT_EQ(answer["ok"], false) << c.command;
    EXPECT_EQ(answer["error"]["code"], "INVALID_ARGUMENTS") << c.command;
    std::vector<std::string> fields;
    for (const auto& e : answer["error"]["fieldErrors"]) fields.push_back(e["field"]);
    EXPECT_EQ(fields, c.fields) << c.command << ": " << answer.dump();
  }
  // Deleting one occurrence of an appointment with no recurrence gets its own refusal code, not an
  // argument error.
  auto notRecurring = call("calendar.deleteOccurrence",
                           {{"id", plain["id"]}, {"instanceDate", instanceDateOf(at(2026, 3, 16, 8))}, {"scope", "this"}});
  EXPECT_EQ(notRecurring["error"]["code"], kNotRecurringCode);
  // None of the refused calls, including the delete, changed any row.
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace caravell::calendar::testing
