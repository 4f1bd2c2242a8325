#pragma once
// The pure rules of fetching holidays: which range, how long until the next
// fetch, which day an item means, and one row per (day, country, name).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/holidays/domain/holiday.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::holidays {

struct SyncRange {
  TimePoint start;  // 1 January of this year, 00:00 local
  TimePoint end;    // 31 December of next year, 23:59:59 local
};

SyncRange syncRangeAt(TimePoint now, const TimeZone& zone);

// The same time one calendar month later (31 January → 28/29 February).
TimePoint oneMonthLater(TimePoint time);

// The day an all-day item covers, as 00:00 UTC: its start day, or else the day
// before its end (the end day is exclusive). Nothing when neither is a real day.
std::optional<std::int64_t> holidayDay(const std::optional<std::string>& startDate,
                                       const std::optional<std::string>& endDate);

// One holiday per (day, country, name), the first of each kept, in their order.
std::vector<Holiday> distinctHolidays(std::vector<Holiday> holidays);

}  // namespace caravell::holidays
