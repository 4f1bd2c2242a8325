#pragma once
// Recurrence rules: the text written into rows (FREQ;INTERVAL;COUNT first, then
// UNTIL and the BY parts), read back through libical, and expanded over the local
// wall-clock times of a row's own zone, so 10:00 stays 10:00 across a daylight-saving
// change. Helpers that cannot read or rewrite a rule answer nothing; callers treat
// that as an error, never as "no rule".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time_zone.hpp"

namespace caravell::calendar {

enum class Frequency { Daily, Weekly, Monthly, Yearly };

struct RecurrenceRule {
  Frequency frequency = Frequency::Weekly;
  int interval = 1;
  std::optional<int> count;
  std::optional<std::int64_t> until;  // UTC instant, inclusive
  std::vector<int> byDay;             // 0 = Sunday … 6 = Saturday
  std::vector<int> byMonthDay;        // 1–31, or negative from the month's end
  std::vector<int> byMonth;           // 1–12
};

std::string_view frequencyName(Frequency frequency);  // "daily", …

// With or without the "RRULE:" prefix. Nothing for text libical refuses and for parts
// this program does not keep (BYHOUR, BYSETPOS, positional BYDAY …).
std::optional<RecurrenceRule> parseRule(std::string_view text);
// "FREQ=WEEKLY;INTERVAL=1;COUNT=10", then UNTIL, BYDAY, BYMONTHDAY, BYMONTH when set.
std::string ruleText(const RecurrenceRule& rule);
RecurrenceRule simpleRule(Frequency frequency, int interval, std::optional<int> count);

// Starts of the rule's occurrences from `start` (itself the first when it matches),
// in `zone`'s wall-clock time, mapped to instants. Only those with from <= start < to
// are answered (to: exclusive), at most `limit`.
std::vector<std::int64_t> expandRule(const RecurrenceRule& rule, std::int64_t start, const TimeZone& zone,
                                     std::int64_t from, std::int64_t to, std::size_t limit);
// Every occurrence (up to `limit`) from `start` on.
std::vector<std::int64_t> expandAll(const RecurrenceRule& rule, std::int64_t start, const TimeZone& zone,
                                    std::size_t limit);

// The rule ended the local day before `splitStart`: UNTIL = 23:59:59 local of that day, in
// UTC; COUNT dropped.
RecurrenceRule endRuleBefore(RecurrenceRule rule, std::int64_t splitStart, const TimeZone& zone);
// The rule for a series that now starts at `newStart`: a weekly rule repeats on its
// local weekday, a monthly on its day of the month, a yearly on its day and month
// (several BYDAY days are kept as they are).
RecurrenceRule ruleForNewStart(RecurrenceRule rule, std::int64_t newStart, const TimeZone& zone);
// What is left of the count after the occurrences before `splitStart`; nothing when the
// rule has no count. May be <= 0.
std::optional<int> remainingCount(const RecurrenceRule& rule, std::int64_t masterStart, std::int64_t splitStart,
                                  const TimeZone& zone);
// Exclusions moved with a master whose start moved from `oldStart` to `newStart`, in
// wall-clock terms of `zone` (a one-hour later start moves each exclusion one hour
// later on its own local day). Unreadable entries are kept as they are.
std::vector<std::string> shiftExclusions(const std::vector<std::string>& exclusions, std::int64_t oldStart,
                                         std::int64_t newStart, const TimeZone& zone);

}  // namespace caravell::calendar
