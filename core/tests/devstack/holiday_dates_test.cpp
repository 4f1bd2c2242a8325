// The devstack's holiday calendars: Easter and the feasts counted from it, and the
// events list as the client reads it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devstack.hpp"
#include "holidays/holiday_dates.hpp"
#include "platform/config.hpp"
#include "platform/http_client.hpp"

namespace caravell::devstack {
namespace {

using namespace std::chrono;

TEST(HolidayDates, EasterSundayOfKnownYears) {
  // The cases include both ends of Easter's range, 22 March and 25 April, so both edges of the
  // computation are checked.
  const std::pair<int, year_month_day> cases[] = {
      {1818, year{1818} / 3 / 22},  // the earliest possible
      {1943, year{1943} / 4 / 25},  // the latest possible
      {2000, year{2000} / 4 / 23},  {2008, year{2008} / 3 / 23}, {2019, year{2019} / 4 / 21},
      {2024, year{2024} / 3 / 31},  {2025, year{2025} / 4 / 20}, {2026, year{2026} / 4 / 5},
      {2027, year{2027} / 3 / 28},  {2038, year{2038} / 4 / 25}, {2285, year{2285} / 3 / 22},
  };
  for (const auto& [y, easter] : cases) EXPECT_EQ(easterSunday(year{y}), easter) << y;
}

TEST(HolidayDates, MovableFeastsFollowEaster) {
  // On a missing holiday the lambda records a failure and returns a default date, so the
  // comparison below also fails but the loop goes on to the other cases.
  const auto find = [](const std::string& country, int y, const std::string& name) {
    for (const auto& holiday : holidaysOf(country, year{y})) {
      if (holiday.name == name) return holiday.day;
    }
    ADD_FAILURE() << "no " << name << " in " << country << " " << y;
    return year_month_day{};
  };
  const struct {
    const char* country;
    int year;
    const char* name;
    year_month_day day;
  } cases[] = {
      {"de", 2026, "Karfreitag", year{2026} / 4 / 3},
      {"de", 2026, "Ostermontag", year{2026} / 4 / 6},
      {"de", 2026, "Christi Himmelfahrt", year{2026} / 5 / 14},
      {"de", 2026, "Pfingstmontag", year{2026} / 5 / 25},
      {"at", 2026, "Fronleichnam", year{2026} / 6 / 4},
      {"at", 2027, "Ostermontag", year{2027} / 3 / 29},
      {"at", 2027, "Fronleichnam", year{2027} / 5 / 27},
      {"at", 2027, "Nationalfeiertag", year{2027} / 10 / 26},
      {"de", 2027, "Tag der Deutschen Einheit", year{2027} / 10 / 3},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.country, c.year, c.name), c.day) << c.country << " " << c.name;
  // A country without a calendar gives an empty list rather than an error.
  EXPECT_TRUE(holidaysOf("ch", year{2026}).empty());
}

TEST(HolidayDates, TheEventsListAnswersAllDayItemsAndChecksTheKey) {
  Devstack stack;
  ASSERT_TRUE(stack.start());
  // The calendar ids and key come from buildTimeConfig, so the test uses whatever the build
  // configured.
  const auto config = buildTimeConfig().holidays;
  const auto get = [&](const std::string& calendar, const std::string& key) {
    std::string encoded;
    // Only '#' and '@' are percent-encoded in the calendar id; every other character is sent as
    // is.
    for (const char c : calendar) encoded += c == '#' ? std::string("%23") : c == '@' ? std::string("%40") : std::string(1, c);
    // The +02:00 offset in timeMax is sent as %2B02:00, since a bare plus in a query string can be
    // read as a space.
    return HttpClient().send({.url = stack.origin() + "/holidays/calendar/v3/calendars/" + encoded + "/events?key=" +
                                     key + "&timeMin=2026-04-01T00:00:00Z&timeMax=2026-04-30T00:00:00%2B02:00"});
  };
  const auto answer = get(config.germany, config.apiKey);
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  const auto items = nlohmann::json::parse(answer->body)["items"];
  ASSERT_EQ(items.size(), 3u);  // Karfreitag, Ostersonntag, Ostermontag
  EXPECT_EQ(items[0]["summary"], "Karfreitag");
  EXPECT_EQ(items[0]["start"]["date"], "2026-04-03");
  // All-day items end on the following date, so Karfreitag on 3 April ends on 4 April.
  EXPECT_EQ(items[0]["end"]["date"], "2026-04-04");

  // Refusals differ by cause: a wrong key gives 400 with reason badRequest, an empty key 403, and
  // an unknown calendar 404.
  const auto wrongKey = get(config.germany, "guess");
  ASSERT_TRUE(wrongKey);
  EXPECT_EQ(wrongKey->status, 400);
  EXPECT_EQ(nlohmann::json::parse(wrongKey->body)["error"]["errors"][0]["reason"], "badRequest");
  const auto noKey = get(config.germany, "");
  ASSERT_TRUE(noKey);
  EXPECT_EQ(noKey->status, 403);
  const auto unknown = get("someone@example.org", config.apiKey);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // The holidays service counts every request, including the three refused ones.
  EXPECT_EQ(stack.holidays().calls(), 4);
}

}  // namespace
}  // namespace caravell::devstack
