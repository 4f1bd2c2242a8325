/*
 * Checks the time zone conversions the sessions rely on: a wall-clock time on a civil day to an
 * instant, and an instant back to a local day and time of day. It also checks day lengths across
 * daylight-saving changes and the parsing and stepping of civil days.
 */
#include "platform/time_zone.hpp"

#include <gtest/gtest.h>

namespace caravell {
namespace {

using namespace std::chrono;

// Builds a UTC instant from calendar fields, with seconds optional.
TimePoint utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

// One conversion case: a zone, a wall-clock time on a day, the instant it must give, and the
// reason printed on failure.
struct WallClockCase {
  const char* zone;
  CivilDay day;
  int hours;
  int minutes;
  TimePoint expected;
  const char* why;
};

TEST(TimeZoneTest, WallClockTimesBecomeInstantsAcrossDaylightSaving) {
  // A time in the spring gap moves forward by the gap's hour: 02:30 becomes 01:30 UTC, which reads
  // 03:30 in summer time. In the repeated autumn hour the first, +2, reading is taken, so 02:30
  // becomes 00:30 UTC. In Santiago the gap spans midnight, so local 00:00 becomes 04:00 UTC, which
  // reads 01:00.
  const std::vector<WallClockCase> cases = {
      {"Europe/Vienna", {2026, 1, 15}, 10, 0, utc(2026, 1, 15, 9, 0), "winter, +1"},
      {"Europe/Vienna", {2026, 7, 15}, 10, 0, utc(2026, 7, 15, 8, 0), "summer, +2"},
      {"Europe/Vienna", {2026, 3, 29}, 0, 0, utc(2026, 3, 28, 23, 0), "midnight of the spring day"},
      {"Europe/Vienna", {2026, 3, 29}, 1, 59, utc(2026, 3, 29, 0, 59), "just before the gap"},
      {"Europe/Vienna", {2026, 3, 29}, 2, 30, utc(2026, 3, 29, 1, 30), "in the gap: moves forward to 03:30"},
      {"Europe/Vienna", {2026, 3, 29}, 3, 0, utc(2026, 3, 29, 1, 0), "just after the gap"},
      {"Europe/Vienna", {2026, 10, 25}, 2, 30, utc(2026, 10, 25, 0, 30), "twice in autumn: the first"},
      {"Europe/Vienna", {2026, 10, 25}, 3, 0, utc(2026, 10, 25, 2, 0), "after the repeated hour"},
      {"Europe/Vienna", {2026, 10, 25}, 23, 59, utc(2026, 10, 25, 22, 59), "end of the long day"},
      {"America/Santiago", {2026, 9, 6}, 0, 0, utc(2026, 9, 6, 4, 0), "a gap over midnight: 01:00 local"},
      {"UTC", {2026, 3, 29}, 2, 30, utc(2026, 3, 29, 2, 30), "UTC has no gap"},
      {"Not/AZone", {2026, 3, 29}, 2, 30, utc(2026, 3, 29, 2, 30), "an unknown zone computes as UTC"},
  };
  for (const auto& c : cases) {
    const TimeZone zone(c.zone);
    EXPECT_EQ(zone.at(c.day, hours{c.hours} + minutes{c.minutes}), c.expected) << c.zone << " " << c.why;
  }
}

struct LocalCase {
  TimePoint instant;
  CivilDay day;
  seconds timeOfDay;
  const char* why;
};

TEST(TimeZoneTest, InstantsReadAsLocalDayAndTimeOfDayInVienna) {
  const TimeZone vienna("Europe/Vienna");
  // Both autumn 02:30 cases are an hour apart in UTC yet read as the same local time. Right after
  // the spring gap, 01:00 UTC reads 03:00.
  const std::vector<LocalCase> cases = {
      {utc(2026, 3, 28, 23, 0), {2026, 3, 29}, 0s, "UTC day before, local midnight"},
      {utc(2026, 3, 29, 0, 59, 59), {2026, 3, 29}, 1h + 59min + 59s, "last second before the gap"},
      {utc(2026, 3, 29, 1, 0), {2026, 3, 29}, 3h, "the gap skips to 03:00"},
      {utc(2026, 10, 25, 0, 30), {2026, 10, 25}, 2h + 30min, "first 02:30"},
      {utc(2026, 10, 25, 1, 30), {2026, 10, 25}, 2h + 30min, "second 02:30"},
      {utc(2026, 3, 31, 21, 59), {2026, 3, 31}, 23h + 59min, "last minute of March, summer time"},
      {utc(2026, 3, 31, 22, 0), {2026, 4, 1}, 0s, "April starts at 22:00 UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vienna.localDay(c.instant), c.day) << c.why;
    EXPECT_EQ(vienna.localTimeOfDay(c.instant), c.timeOfDay) << c.why;
  }
}

// combine takes the local day of the first instant and the local time of day of the second. For
// example, 17:15 UTC in winter is 18:15 local, and 18:15 on the spring change day at +2 is 16:15
// UTC.
TEST(TimeZoneTest, DaysOfDaylightSavingChangesLastTheirRealLength) {
  const TimeZone vienna("Europe/Vienna");
  // The spring change day lasts 23 hours and the autumn one 25, because startOfDay goes through
  // the zone for each day.
  EXPECT_EQ(vienna.startOfDay({2026, 3, 30}) - vienna.startOfDay({2026, 3, 29}), 23h);
  EXPECT_EQ(vienna.startOfDay({2026, 10, 26}) - vienna.startOfDay({2026, 10, 25}), 25h);
  // One day's local time of day on another day: the session day with the start time.
  EXPECT_EQ(vienna.combine(utc(2026, 3, 28, 23, 0), utc(2026, 1, 5, 17, 15)), utc(2026, 3, 29, 16, 15));
}

TEST(TimeZoneTest, CivilDaysParseOnlyRealDaysAndStepOverMonthEnds) {
  // Only zero-padded year-month-day strings of a real day parse. The leap day exists in 2024 but
  // not in 2026, and the years 1899 and 2201 are refused.
  EXPECT_EQ(CivilDay::parse("2024-02-29"), (CivilDay{2024, 2, 29}));
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026-01-01T", "1899-12-31",
                          "2201-01-01", "2026/01/01", ""}) {
    EXPECT_FALSE(CivilDay::parse(bad)) << bad;
  }
  // Stepping crosses month and year ends, and lastOfMonth counts leap Februaries.
  EXPECT_EQ((CivilDay{2026, 12, 31}).next(), (CivilDay{2027, 1, 1}));
  EXPECT_EQ((CivilDay{2026, 3, 1}).previous(), (CivilDay{2026, 2, 28}));
  EXPECT_EQ((CivilDay{2024, 2, 10}).lastOfMonth(), (CivilDay{2024, 2, 29}));
  EXPECT_EQ((CivilDay{2026, 3, 9}).iso(), "2026-03-09");
}

}  // namespace
}  // namespace caravell
