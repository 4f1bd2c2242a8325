/*
 * Drives the coverage commands through a CommandTable whose session is logged in as kUser. The
 * table holds both the profile commands and the coverage commands, and SetUp creates one profile
 * for Anna Berger. Sessions that draw units are inserted with raw SQL, giving direct control over
 * each session's date and unit count. `dumpCoverage` snapshots the provider, grant, link and
 * profile tables, so a refused write can be shown to leave them as they were. The tests cover unit
 * arithmetic, stored formats, refusals, ownership, listing and deleting, and settings writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/profiles/commands.hpp"
#include "features/profiles/coverage_commands.hpp"
#include "profiles_fixture.hpp"
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"

namespace caravell::profiles {
namespace {

using nlohmann::json;

class Coverage : public testing::ProfilesFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first, because the database it opens is needed to register the commands.
    ProfilesFixture::SetUp();
    registerProfilesCommands(table_, {.database = db(), .clock = clock_, .seams = seams_});
    registerCoverageCommands(table_, db(), clock_);
    session_.begin({.id = testing::kUser, .name = "anna"});
    // Every test's providers hang off this one profile.
    profileId_ = create("Anna", "Berger").id;
  }

  // Returns the raw answer, with either a value or an error, for tests that expect a refusal.
  json call(const std::string& command, const json& args) { return table_.invoke(command, args); }
  json value(const std::string& command, const json& args) {
    auto answer = call(command, args);
    EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
    return answer["value"];
  }

  // A session of the client drawing `units` from the provider.
  void useUnits(const std::string& providerId, double units, std::int64_t date, const std::string& name = "S") {
    // Inserts a session on the given date, with time 0, and links it to the provider with `units`
    // as use_session_count.
    const auto sessionId = newUuidV4();
    ASSERT_TRUE(db().execute("INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, 0, 0, 0)",
                             {sessionId, profileId_, name, date}));
    ASSERT_TRUE(db().execute("INSERT INTO session_coverage_provider (id, session_id, coverage_provider_id, "
                             "use_session_count, created_at, updated_at) VALUES (?, ?, ?, ?, 0, 0)",
                             {newUuidV4(), sessionId, providerId, units}));
  }

  json dumpCoverage() {
    json out;
    for (const char* table : {"coverage_provider", "coverage_grant", "session_coverage_provider", "profiles"}) {
      // Ordered by rowid so the snapshot follows insertion order. A failed select stores its error
      // message in place of the rows, so the comparison still fails.
      auto rows = db().select(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
      out[table] = rows ? db::rowsToJson(*rows) : json(rows.error().message);
    }
    return out;
  }

  SessionContext session_;
  CommandTable table_{session_};
  std::string profileId_;
};

// The units a provider shows: totals over grants, use over every session link, the
// balance unbounded below, and the least count a grant can be edited to.
TEST_F(Coverage, UnitsTable) {
  struct Case {
    const char* name;
    std::vector<double> grants;
    std::vector<double> used;
    double total, usedUnits, remaining;
    int percent;
    // Matches the use not covered by the other grants, floored at 0. 12 used minus the other
    // grant's 5 gives 7. 4.5 minus 5 gives 0, and 3 minus nothing gives 3.
    double leastForFirstGrant;  // of grants[0], when there is one
  };
  const std::vector<Case> cases = {
      {"halves add up", {10, 5}, {1, 1.5, 2}, 15, 4.5, 10.5, 30, 0},
      {"no grants, one session", {}, {1}, 0, 1, -1, 0, 0},
      {"edit warns below 7", {10, 5}, {6, 6}, 15, 12, 3, 80, 7},
      {"over used caps at 100", {2.5}, {3}, 2.5, 3, -0.5, 100, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds its own provider to the same profile, then picks it out of the full list by
    // id.
    const auto provider = value("profiles.createCoverageProvider", {{"profileId", profileId_}, {"name", c.name}});
    const std::string id = provider["id"];
    for (const double units : c.grants) {
      value("profiles.createCoverageGrant", {{"coverageProviderId", id}, {"unitCount", units}, {"date", "2024-03-01"}});
    }
    // Each used amount becomes a separate session on date 100.
    for (const double units : c.used) useUnits(id, units, 100);
    json found;
    for (const auto& p : value("profiles.getCoverageProviders", {{"profileId", profileId_}})) {
      if (p["id"] == id) found = p;
    }
    ASSERT_TRUE(found.is_object());
    EXPECT_DOUBLE_EQ(found["totalUnits"].get<double>(), c.total);
    EXPECT_DOUBLE_EQ(found["usedUnits"].get<double>(), c.usedUnits);
    EXPECT_DOUBLE_EQ(found["remainingUnits"].get<double>(), c.remaining);
    EXPECT_EQ(found["usagePercent"], c.percent);
    ASSERT_EQ(found["coverageGrants"].size(), c.grants.size());
    if (!c.grants.empty()) {
      EXPECT_DOUBLE_EQ(found["coverageGrants"][0]["unitCount"].get<double>(), c.grants[0]);
      EXPECT_DOUBLE_EQ(found["coverageGrants"][0]["leastUnitCount"].get<double>(), c.leastForFirstGrant);
    }
  }
}

TEST_F(Coverage, HalfUnitsAndDaysAreStoredAsGiven) {
  // The name is stored trimmed and a blank description becomes null. The date is kept as Unix
  // seconds at 00:00 UTC of the given day.
  const auto provider = value("profiles.createCoverageProvider",
                              {{"profileId", profileId_},
                               {"name", "  Kasse 2026 "},
                               {"firstGrant", {{"unitCount", 2.5}, {"date", "2026-01-31"}, {"description", "  "}}}});
  EXPECT_EQ(provider["name"], "Kasse 2026");
  ASSERT_EQ(provider["coverageGrants"].size(), 1u);
  EXPECT_DOUBLE_EQ(provider["coverageGrants"][0]["unitCount"].get<double>(), 2.5);
  EXPECT_EQ(provider["coverageGrants"][0]["date"], 1'769'817'600);  // 2026-01-31 00:00 UTC
  EXPECT_TRUE(provider["coverageGrants"][0]["description"].is_null());
  auto stored = db().select("SELECT typeof(unit_count) AS t, unit_count FROM coverage_grant");
  ASSERT_TRUE(stored);
  // SQLite reports the column as real, so the half unit is not rounded to an integer.
  EXPECT_EQ((*stored)[0].text("t"), "real");

  const std::string grantId = provider["coverageGrants"][0]["id"];
  // An update rewrites the unit count, date and description together.
  auto updated = value("profiles.updateCoverageGrant",
                       {{"id", grantId}, {"unitCount", 6}, {"date", "2026-02-01"}, {"description", "Verlängerung"}});
  EXPECT_DOUBLE_EQ(updated["unitCount"].get<double>(), 6);
  EXPECT_EQ(updated["description"], "Verlängerung");
}

// Refused writes answer a clear failure and leave every row as it was.
TEST_F(Coverage, AFailingWriteChangesNothing) {
  const auto provider = value("profiles.createCoverageProvider", {{"profileId", profileId_}, {"name", "Kasse"}});
  const std::string providerId = provider["id"];
  const auto grant = value("profiles.createCoverageGrant",
                           {{"coverageProviderId", providerId}, {"unitCount", 10}, {"date", "2024-03-01"}});
  const std::string grantId = grant["id"];
  const auto before = dumpCoverage();

  struct Case {
    const char* name;
    std::string command;
    json args;
    const char* code;
  };
  // The cases cover a missing date, a day that does not exist, negative units, ids that do not
  // exist, and a blank name. Missing profiles answer PROFILE_NOT_FOUND on the settings command but
  // NOT_FOUND when creating a provider.
  const std::vector<Case> cases = {
      {"grant without a date", "profiles.createCoverageGrant", {{"coverageProviderId", providerId}, {"unitCount", 3}}, "INVALID_ARGUMENTS"},
      {"first grant without a date", "profiles.createCoverageProvider",
       {{"profileId", profileId_}, {"name", "Neu"}, {"firstGrant", {{"unitCount", 3}}}}, "INVALID_ARGUMENTS"},
      {"a day that does not exist", "profiles.createCoverageGrant",
       {{"coverageProviderId", providerId}, {"unitCount", 3}, {"date", "2024-02-30"}}, "INVALID_ARGUMENTS"},
      {"negative units", "profiles.updateCoverageGrant", {{"id", grantId}, {"unitCount", -1}, {"date", "2024-03-01"}}, "INVALID_ARGUMENTS"},
      {"missing grant", "profiles.updateCoverageGrant", {{"id", "nope"}, {"unitCount", 1}, {"date", "2024-03-01"}}, "NOT_FOUND"},
      {"missing provider", "profiles.updateCoverageProvider", {{"id", "nope"}, {"name", "X"}}, "NOT_FOUND"},
      {"blank name", "profiles.updateCoverageProvider", {{"id", providerId}, {"name", "  "}}, "NAME_REQUIRED"},
      {"grant on a missing provider", "profiles.createCoverageGrant",
       {{"coverageProviderId", "nope"}, {"unitCount", 1}, {"date", "2024-03-01"}}, "NOT_FOUND"},
      {"provider on a missing profile", "profiles.createCoverageProvider", {{"profileId", "nope"}, {"name", "X"}}, "NOT_FOUND"},
      {"settings of a missing profile", "profiles.updateSettings", {{"id", "nope"}, {"invoiceTemplate", "t"}}, "PROFILE_NOT_FOUND"},
      {"sessions of a missing provider", "profiles.getSessionsForCoverageProvider", {{"id", "nope"}}, "NOT_FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = call(c.command, c.args);
    ASSERT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump();
    EXPECT_EQ(answer["error"]["expected"], true);
    // Checked after every case, so one refusal that changes a row cannot be hidden by a later one.
    EXPECT_EQ(dumpCoverage(), before);
  }

  // The first grant cannot be stored: the provider does not stay behind either.
  ASSERT_TRUE(db().executeBatch("CREATE TRIGGER no_grants BEFORE INSERT ON coverage_grant "
                                "BEGIN SELECT RAISE(ABORT, 'grants refused'); END;"));
  auto refused = call("profiles.createCoverageProvider",
                      {{"profileId", profileId_}, {"name", "Neu"}, {"firstGrant", {{"unitCount", 3}, {"date", "2024-03-01"}}}});
  EXPECT_EQ(refused["ok"], false);
  // The provider row is undone along with the failed grant, so the snapshot is unchanged.
  EXPECT_EQ(dumpCoverage(), before);
}

// Another user's provider is never found, read or written.
TEST_F(Coverage, OnlyTheOwnersProviders) {
  const auto provider = value("profiles.createCoverageProvider", {{"profileId", profileId_}, {"name", "Kasse"}});
  // Ends the first login before the other user's begins, on the same command table.
  session_.end();
  session_.begin({.id = testing::kOtherUser, .name = "bernd"});
  EXPECT_EQ(value("profiles.getCoverageProviders", {{"profileId", profileId_}}).size(), 0u);
  EXPECT_EQ(call("profiles.updateCoverageProvider", {{"id", provider["id"]}, {"name", "X"}})["error"]["code"], "NOT_FOUND");
  // Deleting another user's provider is not a refusal. It answers deleted false and leaves the
  // row.
  EXPECT_EQ(value("profiles.deleteCoverageProvider", {{"id", provider["id"]}})["deleted"], false);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM coverage_provider"), 1);
}

TEST_F(Coverage, SessionsOfAProviderAndItsDelete) {
  const auto provider = value("profiles.createCoverageProvider", {{"profileId", profileId_}, {"name", "Kasse"}});
  const std::string id = provider["id"];
  // Inserted later-first, so the order of the answer comes from the session dates, not from
  // insertion.
  useUnits(id, 2, 2'000, "Later");
  useUnits(id, 1.5, 1'000, "Earlier");
  const auto sessions = value("profiles.getSessionsForCoverageProvider", {{"id", id}});
  ASSERT_EQ(sessions.size(), 2u);
  // Sessions come back by ascending date: 1000 before 2000.
  EXPECT_EQ(sessions[0]["sessionName"], "Earlier");
  EXPECT_DOUBLE_EQ(sessions[0]["useSessionCount"].get<double>(), 1.5);
  EXPECT_EQ(sessions[1]["date"], 2'000);

  EXPECT_EQ(value("profiles.deleteCoverageProvider", {{"id", id}})["deleted"], true);
  // Deleting the provider removes its session links but keeps the sessions themselves.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM session_coverage_provider"), 0);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions"), 2);
}

// Each settings write carries only its own field; the password never comes back in an answer.
TEST_F(Coverage, SettingsWriteOnlyTheGivenFields) {
  // Only invoiceTemplate is sent, so the password keeps the code name it started with.
  value("profiles.updateSettings", {{"id", profileId_}, {"invoiceTemplate", "preset-1"}});
  auto settings = value("profiles.getSettings", {{"id", profileId_}});
  EXPECT_EQ(settings["invoiceTemplate"], "preset-1");
  EXPECT_EQ(settings["customInvoicePassword"], "AnBe");  // untouched by the preset write

  const auto written = call("profiles.updateSettings", {{"id", profileId_}, {"customInvoicePassword", "Geheim-42"}});
  // The answer to a password write must not contain the password.
  EXPECT_EQ(written.dump().find("Geheim-42"), std::string::npos);
  settings = value("profiles.getSettings", {{"id", profileId_}});
  EXPECT_EQ(settings["invoiceTemplate"], "preset-1");
  EXPECT_EQ(settings["customInvoicePassword"], "Geheim-42");

  // An over-long password, 9 characters plus 2000, is refused, and the refusal must not echo it
  // either.
  const auto refused = call("profiles.updateSettings",
                            {{"id", profileId_}, {"customInvoicePassword", "Geheim-43" + std::string(2'000, 'x')}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused.dump().find("Geheim-43"), std::string::npos);

  // An explicit null clears the template while the password stays as it was.
  value("profiles.updateSettings", {{"id", profileId_}, {"invoiceTemplate", nullptr}});
  settings = value("profiles.getSettings", {{"id", profileId_}});
  EXPECT_TRUE(settings["invoiceTemplate"].is_null());
  EXPECT_EQ(settings["customInvoicePassword"], "Geheim-42");
}

}  // namespace
}  // namespace caravell::profiles
