#pragma once
// Public holidays of a country, shared by every user of the database, and each
// user's record of when the holidays of a country were last fetched.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace caravell::holidays {

struct Holiday {
  std::string id;
  std::int64_t date = 0;  // the day as 00:00 UTC (seconds), so it reads as the same day in every zone
  std::string name;
  std::string countryCode;  // "de" or "at"
  std::int64_t createdAt = 0;
};

struct HolidaySyncMetadata {
  std::string userId;
  std::string countryCode;
  std::optional<std::int64_t> lastSyncedAt;  // seconds
  std::optional<std::int64_t> nextSyncAt;    // no fetch before this time
};

inline constexpr std::string_view kDefaultHolidayCountry = "at";

// The user's country in lower case; a user without one gets the Austrian holidays.
std::string holidayCountryFor(const std::optional<std::string>& userCountry);
bool isSupportedHolidayCountry(std::string_view country);

}  // namespace caravell::holidays
