#pragma once
// The public holiday calendars over the calendar service's events list: one GET
// per fetch, the key as a query parameter. The key never appears in a failure,
// a log record or a trace (traces drop the query).
#include <string>

#include "features/holidays/domain/holiday_source.hpp"
#include "platform/config.hpp"
#include "platform/http_client.hpp"

namespace caravell::holidays {

// At most this many items are asked for and read; names longer than kMaxNameCharacters are cut.
inline constexpr int kMaxHolidayItems = 1'000;
inline constexpr std::size_t kMaxNameCharacters = 200;
inline constexpr const char* kUnnamedHoliday = "Holiday";

class HolidayCalendarSource final : public HolidaySource {
 public:
  // `baseUrl`: servers.holidays; `calendars`: the key and the public calendar ids.
  HolidayCalendarSource(std::string baseUrl, HolidayCalendars calendars);

  // Failures: HOLIDAYS_NOT_CONFIGURED (no key, server or calendar id), HOLIDAYS_UNSUPPORTED_COUNTRY,
  // a network failure, HOLIDAYS_SOURCE_ERROR (an error answer: status and the answer's message),
  // HOLIDAYS_SOURCE_UNREADABLE (an answer that is not an events list).
  Result<std::vector<FetchedHoliday>> fetch(std::string_view country, TimePoint start, TimePoint end) const override;

 private:
  std::string baseUrl_;
  HolidayCalendars calendars_;
  HttpClient http_;
};

// The items of an events-list answer as holidays; items without a usable day are skipped.
Result<std::vector<FetchedHoliday>> parseHolidayEvents(const std::string& body);

}  // namespace caravell::holidays
