// The pure rules of fetching holidays: the range, the month, the day an item means.
#include <gtest/gtest.h>

#include "features/holidays/domain/holiday_rules.hpp"

namespace caravell::holidays {
namespace {

using namespace std::chrono;

// Dereferences the parse result without a check, so every input here must be a valid timestamp.
TimePoint at(std::string_view iso) { return *parseIsoTimestamp(iso); }

// Vienna is one hour ahead of UTC in winter, so local midnight on 1 January is 23:00Z the day
// before.
TEST(HolidayRules, TheRangeRunsFromNewYearToTheEndOfNextYearInLocalTime) {
  const TimeZone vienna("Europe/Vienna");
  const struct {
    const char* now;
    const char* start;
    const char* end;
  } cases[] = {
      {"2026-05-14T08:00:00Z", "2025-12-31T23:00:00.000Z", "2027-12-31T22:59:59.000Z"},
      // 23:30 local on 31 December: still this year.
      {"2026-12-31T22:30:00Z", "2025-12-31T23:00:00.000Z", "2027-12-31T22:59:59.000Z"},
      // 00:30 local on 1 January, still the old year in UTC: the local new year counts.
      {"2026-12-31T23:30:00Z", "2026-12-31T23:00:00.000Z", "2028-12-31T22:59:59.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    // For "2026-12-31T23:30:00Z", local time is 00:30 on 1 January 2027, so the range runs from
    // the start of 2027 to the end of 2028.
    const auto range = syncRangeAt(at(c.now), vienna);
    EXPECT_EQ(formatIsoTimestamp(range.start), c.start);
    EXPECT_EQ(formatIsoTimestamp(range.end), c.end);
  }
}

TEST(HolidayRules, TheNextFetchIsOneCalendarMonthLater) {
  // When the day does not exist in the next month, it is clamped to that month's last day: 31
  // January gives 28 February in 2026 and 29 February in the leap year 2028.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-05-14T08:00:00Z", "2026-06-14T08:00:00.000Z"},
      {"2026-01-31T10:00:00Z", "2026-02-28T10:00:00.000Z"},
      {"2028-01-31T10:00:00Z", "2028-02-29T10:00:00.000Z"},
      {"2026-12-15T23:59:59Z", "2027-01-15T23:59:59.000Z"},
  };
  for (const auto& [now, next] : cases) EXPECT_EQ(formatIsoTimestamp(oneMonthLater(at(now))), next) << now;
}

TEST(HolidayRules, AnItemsDayIsItsStartOrTheDayBeforeItsExclusiveEnd) {
  using Maybe = std::optional<std::string>;
  const struct {
    Maybe start;
    Maybe end;
    std::optional<std::int64_t> day;
  } cases[] = {
      {"2026-05-01", "2026-05-02", 1777593600},
      {std::nullopt, "2026-05-02", 1777593600},
      {"not a day", "2026-05-02", 1777593600},
      {std::nullopt, "2026-03-01", 1772236800},  // 28 February
      {std::nullopt, std::nullopt, std::nullopt},
      {"2026-02-30", "garbage", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holidayDay(c.start, c.end), c.day) << c.start.value_or("-") << " " << c.end.value_or("-");
  }
}

TEST(HolidayRules, TheCountryIsTheUsersInLowerCaseOrAustria) {
  // Country codes are lower-cased; a missing or empty country falls back to "at".
  EXPECT_EQ(holidayCountryFor(std::string("DE")), "de");
  EXPECT_EQ(holidayCountryFor(std::string("AT")), "at");
  EXPECT_EQ(holidayCountryFor(std::nullopt), "at");
  EXPECT_EQ(holidayCountryFor(std::string()), "at");
  EXPECT_FALSE(isSupportedHolidayCountry("ch"));
}

TEST(HolidayRules, OneHolidayPerDayCountryAndName) {
  // "b" matches "a" on date, name and country and is dropped, so the first one is kept. A
  // different country or name keeps an item.
  const auto distinct = distinctHolidays({{.id = "a", .date = 1, .name = "Neujahr", .countryCode = "at"},
                                          {.id = "b", .date = 1, .name = "Neujahr", .countryCode = "at"},
                                          {.id = "c", .date = 1, .name = "Neujahr", .countryCode = "de"},
                                          {.id = "d", .date = 1, .name = "Silvester", .countryCode = "at"}});
  std::vector<std::string> ids;
  for (const auto& holiday : distinct) ids.push_back(holiday.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "c", "d"}));
}

}  // namespace
}  // namespace caravell::holidays
