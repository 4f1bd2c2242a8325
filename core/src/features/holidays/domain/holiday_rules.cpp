/*
 * Calendar arithmetic for holiday syncing on std::chrono civil dates and the TimeZone interface. A
 * day is carried as seconds at 00:00 UTC so it reads the same in every zone, while the sync range
 * is taken in the given local zone.
 */
#include "features/holidays/domain/holiday_rules.hpp"

#include <set>
#include <tuple>

namespace caravell::holidays {
namespace {

using namespace std::chrono;

std::int64_t utcMidnight(CivilDay day) {
  const sys_days days{year{day.year} / month{day.month} / std::chrono::day{day.day}};
  return duration_cast<seconds>(days.time_since_epoch()).count();
}

}  // namespace

// Only ASCII A–Z are lowered and the code is not checked here; isSupportedHolidayCountry does
// that.
std::string holidayCountryFor(const std::optional<std::string>& userCountry) {
  if (!userCountry || userCountry->empty()) return std::string(kDefaultHolidayCountry);
  std::string country = *userCountry;
  for (char& c : country) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return country;
}

bool isSupportedHolidayCountry(std::string_view country) { return country == "de" || country == "at"; }

SyncRange syncRangeAt(TimePoint now, const TimeZone& zone) {
  const int thisYear = zone.localDay(now).year;
  // With a local date in 2025, the range runs from 2025-01-01 00:00 to 2026-12-31 23:59:59 local
  // time.
  return {.start = zone.startOfDay(CivilDay{thisYear, 1, 1}),
          .end = zone.at(CivilDay{thisYear + 1, 12, 31}, hours{23} + minutes{59} + seconds{59})};
}

TimePoint oneMonthLater(TimePoint time) {
  const auto day = floor<days>(time);
  const auto timeOfDay = time - day;
  year_month_day next = year_month_day{day} + months{1};
  // 2024-01-31 plus one month is the invalid 2024-02-31, which becomes 2024-02-29; the time of day
  // is kept.
  if (!next.ok()) next = year_month_day_last{next.year(), month_day_last{next.month()}};
  return sys_days{next} + timeOfDay;
}

std::optional<std::int64_t> holidayDay(const std::optional<std::string>& startDate,
                                       const std::optional<std::string>& endDate) {
  if (startDate) {
    if (const auto day = CivilDay::parse(*startDate)) return utcMidnight(*day);
  }
  if (endDate) {
    // The end day is exclusive, so an end of 2025-01-02 with no usable start gives 2025-01-01.
    if (const auto day = CivilDay::parse(*endDate)) return utcMidnight(day->previous());
  }
  return std::nullopt;
}

std::vector<Holiday> distinctHolidays(std::vector<Holiday> holidays) {
  // The key includes the country, so the same day and name in "de" and "at" are both kept.
  std::set<std::tuple<std::int64_t, std::string, std::string>> seen;
  std::vector<Holiday> out;
  for (auto& holiday : holidays) {
    if (seen.emplace(holiday.date, holiday.countryCode, holiday.name).second) out.push_back(std::move(holiday));
  }
  return out;
}

}  // namespace caravell::holidays
