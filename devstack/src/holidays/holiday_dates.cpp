/*
 * Turns per-country rule tables into the dated holidays of one year. A rule is either a fixed
 * month and day or an offset from Easter Sunday, which easterSunday computes; holidaysOf resolves
 * each rule against the year, then sorts by date.
 */
#include "holidays/holiday_dates.hpp"

#include <algorithm>

namespace caravell::devstack {
namespace {

using namespace std::chrono;

struct Rule {
  int month;       // 0: counted from Easter Sunday
  int dayOrOffset; // day of the month, or days after Easter Sunday
  const char* name;
};

// Function-local statics are built once, so the returned references stay valid; an unknown country
// gets the empty table and thus no holidays.
const std::vector<Rule>& rulesOf(const std::string& country) {
  static const std::vector<Rule> germany = {
      {1, 1, "Neujahr"},
      {0, -2, "Karfreitag"},
      {0, 0, "Ostersonntag"},
      {0, 1, "Ostermontag"},
      {5, 1, "Tag der Arbeit"},
      {0, 39, "Christi Himmelfahrt"},
      {0, 49, "Pfingstsonntag"},
      {0, 50, "Pfingstmontag"},
      {10, 3, "Tag der Deutschen Einheit"},
      {12, 25, "Erster Weihnachtstag"},
      {12, 26, "Zweiter Weihnachtstag"},
  };
  static const std::vector<Rule> austria = {
      {1, 1, "Neujahr"},
      {1, 6, "Heilige Drei Könige"},
      {0, 0, "Ostersonntag"},
      {0, 1, "Ostermontag"},
      {5, 1, "Staatsfeiertag"},
      {0, 39, "Christi Himmelfahrt"},
      {0, 49, "Pfingstsonntag"},
      {0, 50, "Pfingstmontag"},
      {0, 60, "Fronleichnam"},
      {8, 15, "Mariä Himmelfahrt"},
      {10, 26, "Nationalfeiertag"},
      {11, 1, "Allerheiligen"},
      {12, 8, "Mariä Empfängnis"},
      {12, 25, "Christtag"},
      {12, 26, "Stefanitag"},
  };
  static const std::vector<Rule> none;
  if (country == "de") return germany;
  if (country == "at") return austria;
  return none;
}

}  // namespace

// For 2024: a=10, b=20, c=24, h=4, l=5, m=0, so month = 123 / 31 = 3 and day = 123 % 31 + 1 = 31,
// March 31.
year_month_day easterSunday(year y) {
  const int Y = static_cast<int>(y);
  const int a = Y % 19, b = Y / 100, c = Y % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return y / month / day;
}

std::vector<HolidayDate> holidaysOf(const std::string& country, year y) {
  const sys_days easter{easterSunday(y)};
  std::vector<HolidayDate> out;
  for (const auto& rule : rulesOf(country)) {
    // Offsets are added as sys_days so they cross month ends: Easter 2024 plus 50 days is May 20.
    const year_month_day day = rule.month == 0 ? year_month_day{easter + days{rule.dayOrOffset}}
                                               : y / rule.month / rule.dayOrOffset;
    out.push_back({day, rule.name});
  }
  // Needed because movable feasts shift against fixed days: with Easter on March 22, Christi
  // Himmelfahrt falls on April 30, before May 1. The sort is unstable, so holidays on one day keep
  // no set order.
  std::ranges::sort(out, [](const HolidayDate& a, const HolidayDate& b) { return sys_days{a.day} < sys_days{b.day}; });
  return out;
}

}  // namespace caravell::devstack
