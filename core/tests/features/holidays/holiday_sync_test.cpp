// Fetching holidays from the devstack's public calendars: the monthly throttle,
// what an answer's items become, failures that change nothing, and answers that
// arrive after the login changed.
#include <gtest/gtest.h>

#include <thread>

#include "features/holidays/holidays_fixture.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using HolidaySync = testing::HolidaysFixture;

// The fake clock starts at 2026-05-14 08:00 UTC, so nextSyncAt lands one calendar month later at
// the same instant.
TEST_F(HolidaySync, AnOpeningWithinAMonthAsksNothingAndOneAfterItFetchesAgain) {
  const auto first = call("holidays.sync");
  EXPECT_EQ(first["outcome"], "fetched");
  EXPECT_EQ(first["countryCode"], "at");
  EXPECT_EQ(first["nextSyncAt"], "2026-06-14T08:00:00.000Z");
  EXPECT_EQ(stack.holidays().calls(), 1);

  // 30 days 23h 59min after 14 May 08:00 is 14 June 07:59, one minute before nextSyncAt, so the
  // server must not be asked.
  clock.advance(std::chrono::days{30} + 23h + 59min);
  EXPECT_EQ(call("holidays.sync")["outcome"], "throttled");
  EXPECT_EQ(stack.holidays().calls(), 1);

  // At exactly nextSyncAt a sync is due again, so the boundary itself counts as past the throttle.
  clock.advance(1min);
  EXPECT_EQ(call("holidays.sync")["outcome"], "fetched");
  EXPECT_EQ(stack.holidays().calls(), 2);
}

TEST_F(HolidaySync, FetchesThisAndNextYearAndShowsEachHolidayOnItsOwnDay) {
  const auto synced = call("holidays.sync");
  ASSERT_EQ(synced["outcome"], "fetched");
  EXPECT_EQ(synced["stored"], 30);  // 15 Austrian holidays in 2026 and in 2027

  // 1 May is stored as 00:00 UTC of that day and read back as that day.
  auto mayDay = call("holidays.getRange", {{"from", "2026-05-01"}, {"to", "2026-05-01"}});
  ASSERT_EQ(mayDay.size(), 1u);
  EXPECT_TRUE(mayDay[0]["id"].is_string());
  mayDay[0].erase("id");
  EXPECT_EQ(mayDay[0], (json{{"date", "2026-05-01"}, {"name", "Staatsfeiertag"}, {"countryCode", "at"}}));
  // Reads the table directly to show the day is kept as an integer of Unix seconds. The two rows
  // are the 2026 and 2027 entries.
  auto rows = database->select("SELECT date FROM calendar_holidays WHERE name = 'Staatsfeiertag' ORDER BY date");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(*rows->front().integer("date"), 1777593600);  // 2026-05-01T00:00:00Z

  // Both ends of the range are included, by calendar day.
  json names = json::array();
  // No 2028 rows exist, because a sync in 2026 only covers 2026 and 2027. So 1 January 2028 adds
  // nothing here.
  for (const auto& holiday : call("holidays.getRange", {{"from", "2027-12-25"}, {"to", "2028-01-01"}})) {
    names.push_back(holiday["date"].get<std::string>() + " " + holiday["name"].get<std::string>());
  }
  EXPECT_EQ(names, (json{"2027-12-25 Christtag", "2027-12-26 Stefanitag"}));
  // 1 January 2026 is stored even though the sync ran in May, so the fetch starts at the beginning
  // of the year.
  EXPECT_EQ(call("holidays.getRange", {{"from", "2026-01-01"}, {"to", "2026-01-01"}})[0]["name"], "Neujahr");
}

// The sync metadata is keyed by user and country, so the Austrian throttle set by the first call
// does not stop the German fetch.
TEST_F(HolidaySync, AGermanUserGetsTheGermanCalendarWithItsOwnThrottle) {
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  session.updateUser({.id = "user-1", .name = "anna", .country = "DE"});
  const auto german = call("holidays.sync");
  EXPECT_EQ(german["outcome"], "fetched");
  EXPECT_EQ(german["countryCode"], "de");
  EXPECT_EQ(stack.holidays().calls(), 2);
  const auto day = call("holidays.getRange", {{"from", "2026-10-03"}, {"to", "2026-10-03"}});
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0]["name"], "Tag der Deutschen Einheit");
  // The Austrian rows stay, they are just not this user's any more.
  EXPECT_EQ(rowsNamed("Nationalfeiertag"), 2);
  // 26 October is only an Austrian holiday. getRange reads just the current user's country, so the
  // day comes back empty.
  EXPECT_TRUE(call("holidays.getRange", {{"from", "2026-10-26"}, {"to", "2026-10-26"}}).empty());
}

TEST_F(HolidaySync, AnItemListedTwiceIsStoredOnce) {
  // The fault makes the fake server list one item twice in its answer.
  setFaults({.duplicateItem = true});
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  EXPECT_EQ(rowsNamed("Neujahr"), 2);  // 2026 and 2027, one row each
  EXPECT_EQ(call("holidays.getRange", {{"from", "2026-01-01"}, {"to", "2026-01-01"}}).size(), 1u);
}

TEST_F(HolidaySync, AnItemWithOnlyAnEndDateFallsOnTheDayBeforeIt) {
  setFaults({.endDateOnlyItem = true});
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  // The range reaches one day either side of the expected date, so an off-by-one placement would
  // still be caught and shown.
  const auto day = call("holidays.getRange", {{"from", "2026-01-14"}, {"to", "2026-01-16"}});
  // On failure, prints every stored holiday to show where the item landed.
  ASSERT_EQ(day.size(), 1u) << stored()["holidays"].dump();
  EXPECT_EQ(day[0]["date"], "2026-01-15");
  EXPECT_EQ(day[0]["name"], devstack::HolidayServer::kEndDateOnlyName);
}

TEST_F(HolidaySync, ALaterFetchReplacesTheDaysItListsAndKeepsTheOthers) {
  // The end-date-only item appears only in this first answer. Faults are cleared before the second
  // fetch.
  setFaults({.endDateOnlyItem = true});
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  setFaults({});
  // A fetch a year later lists 2027 and 2028 only: 2026 stays, 2027 is not doubled.
  clock.advance(std::chrono::days{365});
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  // The three Neujahr rows are 2026 kept, 2027 replaced rather than added again, and 2028 new.
  EXPECT_EQ(rowsNamed("Neujahr"), 3);
  EXPECT_EQ(rowsNamed(devstack::HolidayServer::kEndDateOnlyName), 1);
}

// One failing answer: a trace label, the faults that cause it, and the code and message the
// refusal must carry.
struct FailureCase {
  const char* what;
  devstack::HolidayFaults faults;
  const char* code;
  const char* message;
};

TEST_F(HolidaySync, AFailedFetchKeepsTheRowsAndTheThrottleSoTheNextOpeningTriesAgain) {
  ASSERT_EQ(call("holidays.sync")["outcome"], "fetched");
  // 40 days puts the throttle well past due, so every case below really reaches the server.
  clock.advance(std::chrono::days{40});
  const std::vector<FailureCase> cases = {
      {"server error", {.status = 500}, "HOLIDAYS_SOURCE_ERROR", "Holiday calendar error: 500 - Backend Error"},
      {"error without a message", {.status = 503, .plainError = true}, "HOLIDAYS_SOURCE_ERROR",
       "Holiday calendar error: 503 - Unknown error"},
      {"refused request", {.status = 403}, "HOLIDAYS_SOURCE_ERROR", "Holiday calendar error: 403 - Backend Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = stored();
    const auto calls = stack.holidays().calls();
    setFaults(c.faults);
    const auto error = refusal("holidays.sync");
    EXPECT_EQ(error["code"], c.code);
    EXPECT_EQ(error["message"], c.message);
    // Each failed attempt reaches the server again, so a failure neither advances nextSyncAt nor
    // writes metadata.
    EXPECT_EQ(stack.holidays().calls(), calls + 1);
    // The snapshot covers both the holiday rows and the sync metadata, so neither may change.
    EXPECT_EQ(stored(), before);
  }
  // The connection breaks without an answer.
  const auto before = stored();
  setFaults({.unreachable = true});
  const auto error = refusal("holidays.sync");
  // With no answer there is no HTTP status, so the refusal is checked by kind and marked as
  // expected, not by code.
  EXPECT_EQ(error["kind"], "NetworkFailure");
  EXPECT_EQ(error["expected"], true);
  EXPECT_EQ(stored(), before);

  setFaults({});
  const auto calls = stack.holidays().calls();
  // The throttle is still due after all those failures, so this opening fetches.
  EXPECT_EQ(call("holidays.sync")["outcome"], "fetched");
  EXPECT_EQ(stack.holidays().calls(), calls + 1);
}

TEST_F(HolidaySync, AWrongKeyIsRefusedByTheServerAndNamedNowhere) {
  // Builds a source directly with a key the server rejects, keeping the build-time country
  // calendars, to inspect the raw failure.
  holidays::HolidayCalendarSource source(stack.origin() + "/holidays",
                                         {.apiKey = "not-the-key", .germany = buildTimeConfig().holidays.germany,
                                          .austria = buildTimeConfig().holidays.austria});
  const auto fetched = source.fetch("at", clock.now(), clock.now() + std::chrono::days{1});
  ASSERT_FALSE(fetched);
  EXPECT_EQ(fetched.error().message, "Holiday calendar error: 400 - API key not valid. Please pass a valid API key.");
  // A rejected key is not counted as an expected failure, unlike the network break above.
  EXPECT_FALSE(isExpectedFailure(fetched.error()));
  // The JSON form of the failure must not contain the key that was sent.
  EXPECT_EQ(failureToJson(fetched.error()).dump().find("not-the-key"), std::string::npos);
}

TEST_F(HolidaySync, SwitchedOffAsksNothing) {
  // Turns the per-user toggle off through its own command. The fixture's holidaysEnabled lambda
  // reads it on the next sync.
  call("feature_toggles.update", {{"holidaysEnabled", false}});
  const auto synced = call("holidays.sync");
  EXPECT_EQ(synced["outcome"], "disabled");
  EXPECT_EQ(stack.holidays().calls(), 0);
  EXPECT_EQ(stored()["holidays"], json::array());
}

TEST_F(HolidaySync, AnUnsupportedCountryAsksNothing) {
  // An unsupported country is refused before any request is sent.
  session.updateUser({.id = "user-1", .name = "anna", .country = "CH"});
  EXPECT_EQ(refusal("holidays.sync")["code"], "HOLIDAYS_UNSUPPORTED_COUNTRY");
  EXPECT_EQ(stack.holidays().calls(), 0);
}

// The answer arrives after the login it was asked for ended, or after another began.
TEST_F(HolidaySync, AnAnswerArrivingAfterTheLoginChangedWritesNothing) {
  // All three changes must drop the answer. The same user logging in again counts as a new login,
  // so the check is per login and not per user id.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"logout", [this] { session.end(); }},
      {"another user's login", [this] { session.begin({.id = "user-2", .name = "bert"}); }},
      {"the same user logging in again", [this] { session.begin({.id = "user-1", .name = "anna"}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Each round starts from a fresh user-1 login, because the previous round's change replaced
    // it.
    session.begin({.id = "user-1", .name = "anna"});
    // With `hold`, the fake server keeps each request open until `release()` is called.
    setFaults({.hold = true});
    json answer;
    // Invokes the table directly rather than through `call`, so no assertion runs on the sync
    // thread.
    std::jthread sync([&] { answer = commands.invoke("holidays.sync", json::object()); });
    ReleaseHeld releaseHeld{stack.holidays()};
    // Waits until the request is parked at the server, so the login change happens while the
    // answer is in flight.
    ASSERT_TRUE(eventually([&] { return stack.holidays().waiting() == 1; }));
    change();
    stack.holidays().release();
    sync.join();
    ASSERT_EQ(answer["ok"], true) << answer;
    // A dropped answer is a successful command with outcome "dropped", not a refusal.
    EXPECT_EQ(answer["value"]["outcome"], "dropped");
    // Neither holidays nor sync metadata are written. Both tables stay empty.
    EXPECT_EQ(stored(), (json{{"holidays", json::array()}, {"sync", json::array()}}));
  }
}

TEST_F(HolidaySync, TwoOpeningsAtOnceAskOnce) {
  setFaults({.hold = true});
  json first, second;
  std::jthread a([&] { first = commands.invoke("holidays.sync", json::object()); });
  ReleaseHeld releaseFirst{stack.holidays()};
  ASSERT_TRUE(eventually([&] { return stack.holidays().waiting() == 1; }));
  // The second sync starts while the first request is still held at the server.
  std::jthread b([&] { second = commands.invoke("holidays.sync", json::object()); });
  stack.holidays().release();
  a.join();
  b.join();
  EXPECT_EQ(first["value"]["outcome"], "fetched");
  // The second opening does not send its own request. It answers "throttled" once the first has
  // stored its metadata, and the server sees one call.
  EXPECT_EQ(second["value"]["outcome"], "throttled");
  EXPECT_EQ(stack.holidays().calls(), 1);
}

TEST_F(HolidaySync, RangesAreCheckedBeforeAnythingIsRead) {
  // Each case pairs the arguments with the field expected first in fieldErrors. The cases are: to
  // before from, a span too long, a day that does not exist, a malformed date and a missing end.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"from", "2026-05-02"}, {"to", "2026-05-01"}}, "to"},
      {{{"from", "2026-01-01"}, {"to", "2028-06-01"}}, "to"},
      {{{"from", "2026-02-30"}, {"to", "2026-03-01"}}, "from"},
      {{{"from", "26-1-1"}, {"to", "2026-03-01"}}, "from"},
      {{{"from", "2026-01-01"}}, "to"},
  };
  for (const auto& [args, field] : cases) {
    SCOPED_TRACE(args.dump());
    const json error = refusal("holidays.getRange", args);
    // `value` with a default keeps a missing key from throwing, so the dump shows what came back
    // instead.
    EXPECT_EQ(error.value("code", ""), "INVALID_ARGUMENTS") << error.dump();
    ASSERT_TRUE(error.contains("fieldErrors")) << error.dump();
    EXPECT_EQ(error["fieldErrors"].at(0).value("field", ""), field) << error.dump();
  }
}

}  // namespace
}  // namespace caravell
