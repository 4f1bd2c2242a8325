/*
 * Computes the finance overview's windows, the comparison window before each, and the buckets that
 * split a window, all on civil days. Day arithmetic goes through a count of days since 1970-01-01,
 * and month arithmetic through a year*12+month index, so nothing depends on time zones or day
 * length. computeDateRange picks a window around today, previousDateRange derives its predecessor
 * from it, and computeBuckets walks the window in fixed-length or month steps, cutting the last
 * bucket at the window's end.
 */
#include "features/account_element/domain/finance_periods.hpp"

#include <algorithm>

namespace caravell::account_element {

// Exact lowercase names only. Anything else yields nothing.
std::optional<FinanceRange> parseFinanceRange(std::string_view text) {
  if (text == "week") return FinanceRange::Week;
  if (text == "month") return FinanceRange::Month;
  if (text == "quarter") return FinanceRange::Quarter;
  if (text == "year") return FinanceRange::Year;
  if (text == "all") return FinanceRange::All;
  if (text == "custom") return FinanceRange::Custom;
  return std::nullopt;
}

std::string_view bucketKindName(BucketKind kind) {
  switch (kind) {
    case BucketKind::Day: return "day";
    case BucketKind::Week: return "week";
    case BucketKind::Month: return "month";
  }
  // Reached only for a value outside the enumerators.
  return "day";
}

// Proleptic Gregorian day counts (the well-known era arithmetic).
long daysSinceEpoch(CivilDay day) {
  // Counts years from March so a leap day falls at the shifted year's end. For example, a 29
  // February gets doy 337 + 28 = 365. Tracing 1970-01-01 gives era 4, yoe 369, doy 306, and
  // finally 0.
  const long y = day.year - (day.month <= 2 ? 1 : 0);
  // Floors the division so negative years land in the right 400-year era.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long m = day.month;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of daysSinceEpoch, so 0 gives back 1970-01-01.
CivilDay dayFromEpochDays(long days) {
  const long z = days + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDay{static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<unsigned>(m),
                  static_cast<unsigned>(d)};
}

CivilDay addDays(CivilDay day, long days) { return dayFromEpochDays(daysSinceEpoch(day) + days); }

int weekdayFromMonday(CivilDay day) {
  // 1970-01-01 was a Thursday.
  const long d = (daysSinceEpoch(day) + 3) % 7;
  // The % of a negative count before 1970 is negative, so it is shifted back into 0–6. Check: day
  // 4 gives (4 + 3) % 7 = 0, a Monday.
  return static_cast<int>(d < 0 ? d + 7 : d);
}

CivilDay firstOfMonthShifted(CivilDay day, int months) {
  // Example: November with months = 3 gives index year*12 + 10 + 3. That is year + 1 with
  // remainder 1, so February of the next year, always on day 1.
  const long index = static_cast<long>(day.year) * 12 + static_cast<long>(day.month) - 1 + months;
  // Floor division keeps negative indexes in the right year.
  const long year = index >= 0 ? index / 12 : (index - 11) / 12;
  return CivilDay{static_cast<int>(year), static_cast<unsigned>(index - year * 12 + 1), 1};
}

namespace {

// Example: month 8 gives (7 / 3) * 3 + 1 = 7, so the quarter starts 1 July.
CivilDay quarterStart(CivilDay day) { return CivilDay{day.year, (day.month - 1) / 3 * 3 + 1, 1}; }

// Both ends are inclusive, so a single-day range spans 1.
long spanDays(DayRange r) { return daysSinceEpoch(r.end) - daysSinceEpoch(r.start) + 1; }

// Buckets step `length` days from the window's start, with the last clipped by min. Example: March
// with length 7 starts buckets on the 1st, 8th, 15th, 22nd and 29th, and the last covers 29–31.
void fixedBuckets(std::vector<Bucket>& out, BucketKind kind, DayRange window, long length) {
  for (CivilDay start = window.start; start <= window.end; start = addDays(start, length)) {
    out.push_back({kind, start, std::min(addDays(start, length - 1), window.end)});
  }
}

// The first bucket starts at window.start even mid-month, and every later one starts on the 1st.
// Example: 15 January to 10 April gives 15–31 Jan, February, March, and 1–10 Apr.
void monthBuckets(std::vector<Bucket>& out, DayRange window) {
  for (CivilDay start = window.start; start <= window.end; start = firstOfMonthShifted(start, 1)) {
    out.push_back({BucketKind::Month, start, std::min(start.lastOfMonth(), window.end)});
  }
}

}  // namespace

DayRange computeDateRange(FinanceRange range, CivilDay today, std::optional<DayRange> custom) {
  switch (range) {
    case FinanceRange::Week: {
      // Example: a Wednesday has weekday 2, so the week starts two days earlier.
      const CivilDay monday = addDays(today, -weekdayFromMonday(today));
      return {monday, addDays(monday, 6)};
    }
    case FinanceRange::Quarter: {
      const CivilDay start = quarterStart(today);
      return {start, firstOfMonthShifted(start, 2).lastOfMonth()};
    }
    case FinanceRange::Year: return {CivilDay{today.year, 1, 1}, CivilDay{today.year, 12, 31}};
    // Runs from the first of the month eleven months back to this month's end, twelve whole
    // months.
    case FinanceRange::All: return {firstOfMonthShifted(today, -11), today.lastOfMonth()};
    case FinanceRange::Custom:
      // Without a custom window this falls through to the current month.
      if (custom) return *custom;
      [[fallthrough]];
    case FinanceRange::Month: return {CivilDay{today.year, today.month, 1}, today.lastOfMonth()};
  }
  // Unreachable for a valid enumerator.
  return {today, today};
}

DayRange previousDateRange(FinanceRange range, DayRange current) {
  switch (range) {
    case FinanceRange::Week: return {addDays(current.start, -7), addDays(current.start, -1)};
    case FinanceRange::Month: {
      const CivilDay start = firstOfMonthShifted(current.start, -1);
      return {start, start.lastOfMonth()};
    }
    case FinanceRange::Quarter: {
      const CivilDay start = firstOfMonthShifted(current.start, -3);
      return {start, firstOfMonthShifted(start, 2).lastOfMonth()};
    }
    // Only the start's year is used.
    case FinanceRange::Year: return {CivilDay{current.start.year - 1, 1, 1}, CivilDay{current.start.year - 1, 12, 31}};
    case FinanceRange::All:
    case FinanceRange::Custom: break;
  }
  // All and Custom take a window of equal length ending the day before. Example: a 10-day window
  // gets the 10 days just before its start.
  const CivilDay end = addDays(current.start, -1);
  return {addDays(end, -(spanDays(current) - 1)), end};
}

std::vector<Bucket> computeBuckets(FinanceRange range, DayRange window) {
  std::vector<Bucket> out;
  // An inverted window gives no buckets.
  if (window.end < window.start) return out;
  switch (range) {
    case FinanceRange::Week: fixedBuckets(out, BucketKind::Day, window, 1); break;
    case FinanceRange::Month: fixedBuckets(out, BucketKind::Week, window, 7); break;
    case FinanceRange::Quarter:
    case FinanceRange::Year:
    case FinanceRange::All: monthBuckets(out, window); break;
    case FinanceRange::Custom: {
      const long span = spanDays(window);
      // A span of 14 days gives day buckets, 15 to 92 days gives weeks, and 93 or more gives
      // months.
      if (span <= 14) {
        fixedBuckets(out, BucketKind::Day, window, 1);
      } else if (span <= 92) {
        fixedBuckets(out, BucketKind::Week, window, 7);
      } else {
        monthBuckets(out, window);
      }
      break;
    }
  }
  return out;
}

}  // namespace caravell::account_element
