#pragma once
// The finance overview's windows and buckets, in local calendar days (both ends
// inclusive), so a window and its buckets never depend on how long a day is: a
// bucket's instants are the local midnights of its first day and of the day after
// its last. Weeks start on Monday. The buckets of a window cover it exactly, with no
// day lost or counted twice.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/time_zone.hpp"

namespace caravell::account_element {

enum class FinanceRange { Week, Month, Quarter, Year, All, Custom };
std::optional<FinanceRange> parseFinanceRange(std::string_view text);

struct DayRange {
  CivilDay start;
  CivilDay end;  // inclusive
  bool operator==(const DayRange&) const = default;
};

enum class BucketKind { Day, Week, Month };
std::string_view bucketKindName(BucketKind kind);

struct Bucket {
  BucketKind kind = BucketKind::Day;
  CivilDay start;
  CivilDay end;  // inclusive
  bool operator==(const Bucket&) const = default;
};

// Days since 1970-01-01 and back; the weekday with Monday = 0.
long daysSinceEpoch(CivilDay day);
CivilDay dayFromEpochDays(long days);
CivilDay addDays(CivilDay day, long days);
int weekdayFromMonday(CivilDay day);
// The first day of the month `months` after (or before) this day's month.
CivilDay firstOfMonthShifted(CivilDay day, int months);

// Calendar windows cover the whole period, days still to come included. "all" is the
// twelve months ending with the current one. A custom window needs start <= end (the
// caller checks); without one it is the current month.
DayRange computeDateRange(FinanceRange range, CivilDay today, std::optional<DayRange> custom = std::nullopt);
// The calendar period before, or for custom and "all" the window of equal length
// ending the day before.
DayRange previousDateRange(FinanceRange range, DayRange current);
// week: 7 days; month: 7-day weeks from the 1st, the last cut at the month's end;
// quarter, year, all: months; custom: days up to 14 days, 7-day weeks up to 92, else
// months (the first from the start day, the last cut at the end).
std::vector<Bucket> computeBuckets(FinanceRange range, DayRange window);

}  // namespace caravell::account_element
