#pragma once
// Where holidays come from: the public holiday calendar of a country.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/clock.hpp"

namespace caravell::holidays {

struct FetchedHoliday {
  std::int64_t date = 0;  // 00:00 UTC of the day
  std::string name;
};

class HolidaySource {
 public:
  virtual ~HolidaySource() = default;
  // The holidays of `country` ("de" or "at") between the two instants.
  virtual Result<std::vector<FetchedHoliday>> fetch(std::string_view country, TimePoint start, TimePoint end) const = 0;
};

}  // namespace caravell::holidays
