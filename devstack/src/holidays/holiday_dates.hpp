#pragma once
// The public holidays of Germany and Austria in a year, computed: fixed days and
// the movable feasts counted from Easter Sunday.
#include <chrono>
#include <string>
#include <vector>

namespace caravell::devstack {

struct HolidayDate {
  std::chrono::year_month_day day;
  std::string name;
};

// Easter Sunday of a Gregorian year (the anonymous Gregorian computus).
std::chrono::year_month_day easterSunday(std::chrono::year year);

// "de" or "at"; anything else has none. In date order.
std::vector<HolidayDate> holidaysOf(const std::string& country, std::chrono::year year);

}  // namespace caravell::devstack
