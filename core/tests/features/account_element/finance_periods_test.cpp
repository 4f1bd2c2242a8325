// Windows, previous windows and buckets of the finance overview, in local days.
#include "features/account_element/domain/finance_periods.hpp"

#include <gtest/gtest.h>

namespace caravell::account_element {
namespace {

CivilDay day(const char* text) { return *CivilDay::parse(text); }

TEST(FinancePeriods, WindowsPreviousWindowsAndBucketsCoverEachWindowExactly) {
  struct Case {
    const char* name;
    FinanceRange range;
    const char* today;
    const char* customStart;
    const char* customEnd;
    const char* start;
    const char* end;
    const char* previousStart;
    const char* previousEnd;
    std::size_t buckets;
    BucketKind kind;
  };
  const Case cases[] = {
      {"week of a Friday", FinanceRange::Week, "2026-04-10", nullptr, nullptr, "2026-04-06", "2026-04-12",
       "2026-03-30", "2026-04-05", 7, BucketKind::Day},
      {"week across the new year", FinanceRange::Week, "2026-01-01", nullptr, nullptr, "2025-12-29", "2026-01-04",
       "2025-12-22", "2025-12-28", 7, BucketKind::Day},
      {"month with the summer-time switch", FinanceRange::Month, "2026-03-10", nullptr, nullptr, "2026-03-01",
       "2026-03-31", "2026-02-01", "2026-02-28", 5, BucketKind::Week},
      {"leap February", FinanceRange::Month, "2028-02-10", nullptr, nullptr, "2028-02-01", "2028-02-29", "2028-01-01",
       "2028-01-31", 5, BucketKind::Week},
      {"quarter in January", FinanceRange::Quarter, "2026-01-05", nullptr, nullptr, "2026-01-01", "2026-03-31",
       "2025-10-01", "2025-12-31", 3, BucketKind::Month},
      {"year in May has twelve months", FinanceRange::Year, "2026-05-15", nullptr, nullptr, "2026-01-01",
       "2026-12-31", "2025-01-01", "2025-12-31", 12, BucketKind::Month},
      {"all is twelve months to this one's end", FinanceRange::All, "2026-04-10", nullptr, nullptr, "2025-05-01",
       "2026-04-30", "2024-05-01", "2025-04-30", 12, BucketKind::Month},
      {"custom of 10 days", FinanceRange::Custom, "2026-04-10", "2026-03-25", "2026-04-03", "2026-03-25",
       "2026-04-03", "2026-03-15", "2026-03-24", 10, BucketKind::Day},
      {"custom of 60 days", FinanceRange::Custom, "2026-04-10", "2026-01-01", "2026-03-01", "2026-01-01",
       "2026-03-01", "2025-11-02", "2025-12-31", 9, BucketKind::Week},
      {"custom of 200 days from mid-January", FinanceRange::Custom, "2026-04-10", "2026-01-15", "2026-08-02",
       "2026-01-15", "2026-08-02", "2025-06-29", "2026-01-14", 8, BucketKind::Month},
      {"custom of one day", FinanceRange::Custom, "2026-04-10", "2026-10-25", "2026-10-25", "2026-10-25",
       "2026-10-25", "2026-10-24", "2026-10-24", 1, BucketKind::Day},
      {"custom without days is this month", FinanceRange::Custom, "2026-04-10", nullptr, nullptr, "2026-04-01",
       "2026-04-30", "2026-03-02", "2026-03-31", 5, BucketKind::Week},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<DayRange> custom;
    if (c.customStart) custom = DayRange{day(c.customStart), day(c.customEnd)};
    const auto window = computeDateRange(c.range, day(c.today), custom);
    EXPECT_EQ(window.start.iso(), c.start);
    EXPECT_EQ(window.end.iso(), c.end);
    const auto previous = previousDateRange(c.range, window);
    EXPECT_EQ(previous.start.iso(), c.previousStart);
    EXPECT_EQ(previous.end.iso(), c.previousEnd);

    const auto buckets = computeBuckets(c.range, window);
    ASSERT_EQ(buckets.size(), c.buckets);
    // Gapless and without overlap: each bucket starts the day after the one before.
    EXPECT_EQ(buckets.front().start, window.start);
    EXPECT_EQ(buckets.back().end, window.end);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      EXPECT_EQ(buckets[i].kind, c.kind);
      EXPECT_LE(buckets[i].start, buckets[i].end);
      if (i > 0) EXPECT_EQ(buckets[i].start, buckets[i - 1].end.next()) << i;
    }
  }
}

TEST(FinancePeriods, DayArithmeticRoundTripsAndKnowsWeekdays) {
  for (long d = -800'000; d <= 800'000; d += 997) EXPECT_EQ(daysSinceEpoch(dayFromEpochDays(d)), d);
  EXPECT_EQ(daysSinceEpoch(day("1970-01-01")), 0);
  EXPECT_EQ(weekdayFromMonday(day("2026-04-06")), 0);  // a Monday
  EXPECT_EQ(weekdayFromMonday(day("2026-04-12")), 6);
  EXPECT_EQ(addDays(day("2028-02-28"), 1).iso(), "2028-02-29");
  EXPECT_EQ(firstOfMonthShifted(day("2026-01-31"), -1).iso(), "2025-12-01");
  EXPECT_EQ(firstOfMonthShifted(day("2026-11-30"), 14).iso(), "2028-01-01");
}

}  // namespace
}  // namespace caravell::account_element
