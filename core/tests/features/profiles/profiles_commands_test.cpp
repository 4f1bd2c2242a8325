/*
 * Drives the profile commands end to end through a CommandTable bound to a SessionContext, over
 * the database that ProfilesFixture migrates. Each test calls a command by name with JSON
 * arguments and reads the JSON answer: either ok with a value, or an error carrying a code, an
 * expected flag and a kind. SetUp begins a login. Tests that need no login end it, and the zone
 * test builds its own session and table per case. Together they pin down login checks, argument
 * refusals, code-name rules, how database faults reach error reporting, and ages computed in the
 * practice's zone.
 */
#include <gtest/gtest.h>

#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "features/profiles/commands.hpp"
#include "profiles_fixture.hpp"
#include "support/recording_sink.hpp"

namespace caravell::profiles {
namespace {

class ProfilesCommands : public testing::ProfilesFixture {
 protected:
  void SetUp() override {
    ProfilesFixture::SetUp();
    // No zone field is given here, so these commands use whatever registerProfilesCommands takes
    // by default. The zone test below registers its own table with an explicit zone.
    registerProfilesCommands(table_, {.database = db(), .clock = clock_, .seams = seams_});
    session_.begin({.id = testing::kUser, .name = "anna"});
  }
  nlohmann::json call(const char* command, const nlohmann::json& args = nlohmann::json::object()) {
    return table_.invoke(command, args);
  }
  nlohmann::json value(const char* command, const nlohmann::json& args = nlohmann::json::object()) {
    auto answer = call(command, args);
    // EXPECT rather than ASSERT, so a refused command is reported but the test runs on. answer is
    // not const, so answer["value"] on a missing key inserts and returns null.
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }

  // Declared before table_, so the session already exists when table_ takes a reference to it.
  SessionContext session_;
  CommandTable table_{session_};
};

TEST_F(ProfilesCommands, EveryDataCommandNeedsALogin) {
  // With the session ended, even updateProfile on the unknown id x answers NOT_LOGGED_IN rather
  // than PROFILE_NOT_FOUND, so the login check runs before the arguments are looked at.
  session_.end();
  for (const char* command : {"profiles.getAllProfiles", "profiles.getProfileByUuid", "profiles.getProfileCount", "profiles.createProfile", "profiles.updateProfile",
                              "profiles.deleteProfile", "profiles.isCodeNameAllowed", "profiles.hasProfileWithName",
                              "profiles.getSettings", "profiles.updateSettings", "profiles.deleteInvoiceRecipient"}) {
    auto answer = call(command, {{"id", "x"}, {"firstName", "A"}});
    EXPECT_EQ(answer["ok"], false) << command;
    EXPECT_EQ(answer["error"]["code"], "NOT_LOGGED_IN") << command;
  }
}

TEST_F(ProfilesCommands, CreateFindEditDeactivateDelete) {
  // The padded first name is trimmed before use: fullName is "Anna Berger", and the code name
  // takes two letters from each name, An plus Be.
  auto created = value("profiles.createProfile", {{"firstName", " Anna "}, {"lastName", "Berger"}, {"avatarPath", "woman_2"}});
  const std::string id = created["id"];
  EXPECT_EQ(created["codeName"], "AnBe");
  EXPECT_EQ(created["fullName"], "Anna Berger");
  EXPECT_FALSE(created.contains("customInvoicePassword"));  // only the settings hand it out
  EXPECT_EQ(value("profiles.getSettings", {{"id", id}})["customInvoicePassword"], "AnBe");

  // The lower-case term "berg" matches "Berger", so search ignores case. An unknown sortBy is not
  // refused; it is replaced by last_name, and sortIsDefault reports that.
  auto list = value("profiles.getAllProfiles", {{"filter", {{"searchTerm", "berg"}, {"sortBy", "nonsense"}}}});
  ASSERT_EQ(list["items"].size(), 1u);
  EXPECT_EQ(list["items"][0]["id"], id);
  EXPECT_EQ(list["items"][0]["numberOfSessions"], 0);
  EXPECT_TRUE(list["items"][0]["gender"].is_null());
  EXPECT_EQ(list["filter"]["sortBy"], "last_name");
  EXPECT_EQ(list["sortIsDefault"], true);

  auto edited = value("profiles.updateProfile", {{"id", id}, {"birthDate", "1990-05-01"}, {"gender", "female"}});
  EXPECT_EQ(edited["age"], 34);  // the clock stands on 2024-05-01
  // The list carries the gender for the default avatar.
  EXPECT_EQ(value("profiles.getAllProfiles", {{"filter", nlohmann::json::object()}})["items"][0]["gender"], "female");
  auto inactive = value("profiles.updateProfile", {{"id", id}, {"isActive", false}});
  EXPECT_EQ(inactive["isActive"], false);
  EXPECT_EQ(value("profiles.getAllProfiles", {{"filter", {{"showFilter", "active"}}}})["items"].size(), 0u);

  EXPECT_EQ(value("profiles.deleteProfile", {{"id", id}})["deleted"], true);
  // Looking up a deleted id succeeds with a null value rather than a PROFILE_NOT_FOUND error.
  EXPECT_TRUE(value("profiles.getProfileByUuid", {{"id", id}}).is_null());
}

TEST_F(ProfilesCommands, RefusalsAreClearAndExpected) {
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"profiles.createProfile", {{"firstName", ""}, {"lastName", " "}}, "NAME_REQUIRED"},
      {"profiles.createProfile", {{"firstName", 5}}, "INVALID_ARGUMENTS"},
      {"profiles.createProfile", {{"firstName", "A"}, {"isActive", "yes"}}, "INVALID_ARGUMENTS"},
      {"profiles.updateProfile", {{"firstName", "A"}}, "INVALID_ARGUMENTS"},
      {"profiles.updateProfile", {{"id", "missing"}, {"notes", "x"}}, "PROFILE_NOT_FOUND"},
      {"profiles.getProfileByUuid", {{"id", 3}}, "INVALID_ARGUMENTS"},
  };
  // Every refusal must also carry expected=true. This flag separates refused input from faults,
  // and the reporting test below shows that expected errors never reach error reporting.
  for (const auto& c : cases) {
    auto answer = call(c.command, c.args);
    EXPECT_EQ(answer["ok"], false) << c.command << c.args.dump();
    EXPECT_EQ(answer["error"]["code"], c.code) << c.command << c.args.dump();
    EXPECT_EQ(answer["error"]["expected"], true) << c.command << c.args.dump();
  }
}

TEST_F(ProfilesCommands, CodeNameHelpers) {
  // The code name is cut by characters, not bytes. ü takes two bytes in UTF-8, yet "Jürgen" gives
  // "Jü" with the umlaut whole, and "Öz" keeps both of its characters.
  EXPECT_EQ(value("profiles.generateCodeName", {{"firstName", "Jürgen"}, {"lastName", "Öz"}}), "JüÖz");
  value("profiles.createProfile", {{"firstName", "Anna"}, {"lastName", "Berger"}});
  // ANBE is refused because AnBe now exists, so the code-name check ignores case. The name check
  // likewise ignores case and the trailing space.
  EXPECT_EQ(value("profiles.isCodeNameAllowed", {{"codeName", "ANBE"}}), false);
  EXPECT_EQ(value("profiles.hasProfileWithName", {{"firstName", "anna"}, {"lastName", "berger "}}), true);
}

// A broken database is a fault of ours: its failure reaches error reporting
// exactly once on its way to the page; a refused input never does.
TEST_F(ProfilesCommands, AnUnexpectedDatabaseFailureIsReportedOnceAnExpectedOneNever) {
  // Holds what reaches error reporting while it lives. Both refusals below must leave it empty.
  caravell::testing::AttachedSink attached;
  EXPECT_EQ(call("profiles.createProfile", {{"firstName", ""}, {"lastName", ""}})["error"]["code"], "NAME_REQUIRED");
  EXPECT_EQ(call("profiles.getProfileByUuid", {{"id", 5}})["error"]["code"], "INVALID_ARGUMENTS");
  EXPECT_TRUE(attached.sink->events.empty());

  // Renaming the table makes every profiles query fail without touching the command code.
  ASSERT_TRUE(db().execute("ALTER TABLE profiles RENAME TO profiles_moved_away"));
  const auto broken = call("profiles.getAllProfiles", {{"filter", nlohmann::json::object()}});
  ASSERT_EQ(broken["ok"], false);
  EXPECT_EQ(broken["error"]["kind"], "DatabaseFailure");
  // Exactly one event, tagged with the same failure kind the answer carries.
  ASSERT_EQ(attached.sink->events.size(), 1u);
  EXPECT_EQ(attached.sink->events[0]["tags"]["failureType"], "DatabaseFailure");
}

// A birthday begins at the practice's local midnight, also on the night the clocks
// change, whatever zone the machine runs in.
TEST_F(ProfilesCommands, TheAgeTurnsAtThePracticesMidnight) {
  using namespace std::chrono;
  const auto id = value("profiles.createProfile", {{"firstName", "Lea"}, {"lastName", "Lenz"}})["id"];
  value("profiles.updateProfile", {{"id", id}, {"birthDate", "2000-03-29"}});
  struct Case {
    const char* name;
    TimePoint now;
    const char* zone;
    int age;
  };
  // Midnight UTC on the eve of the birthday. Offsets of 22h30 and 23h30 are 23:30 and 00:30 in
  // Vienna at UTC+1, so the age turns between them there, while in UTC the second instant is still
  // 23:30 on the eve. The 26h30 offset falls after the clocks moved to UTC+2.
  const TimePoint march28 = TimePoint{sys_days{year{2026} / 3 / 28}};
  const Case cases[] = {
      {"23:30 CET the evening before", march28 + hours{22} + minutes{30}, "Europe/Vienna", 25},
      {"00:30 CET on the spring-forward day", march28 + hours{23} + minutes{30}, "Europe/Vienna", 26},
      {"the same instant is still the 28th in UTC", march28 + hours{23} + minutes{30}, "UTC", 25},
      {"04:30 CEST on the birthday", march28 + hours{26} + minutes{30}, "Europe/Vienna", 26},
  };
  for (const auto& c : cases) {
    // A fresh session and table per case, because the zone is fixed when the commands are
    // registered. The database, clock and seams stay the fixture's.
    SessionContext session;
    session.begin({.id = testing::kUser, .name = "anna"});
    CommandTable table(session);
    registerProfilesCommands(table, {.database = db(), .clock = clock_, .seams = seams_, .zone = TimeZone(c.zone)});
    clock_.set(c.now);
    const auto answer = table.invoke("profiles.getProfileByUuid", {{"id", id}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["value"]["age"], c.age) << c.name;
  }
}

}  // namespace
}  // namespace caravell::profiles
