#pragma once
// Bill codes ("E26043"): the number pattern, its tokens and the calendar day an
// allocation belongs to. Pure functions; the counters live in the store.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::billing {

enum class BillCodeDirection { Income, Expense };

std::string_view toString(BillCodeDirection direction);
// "income" or "expense"; nothing for any other text.
std::optional<BillCodeDirection> parseBillCodeDirection(std::string_view text);

// Income codes start with E, expense codes with A, then the year's last two digits
// and the number padded to three digits: E26001, A26001.
inline constexpr std::string_view kDefaultBillCodePattern = "{EA_E_A}{KreisJahr2}{Nr}";

// A calendar day in the practice's time zone; a number belongs to the year of
// its document's local day.
struct LocalDay {
  int year = 1970;
  unsigned month = 1;
  unsigned day = 1;
  bool operator==(const LocalDay&) const = default;
};

LocalDay localDayOf(TimePoint time, const TimeZone& zone);

// The tokens, each replaced everywhere, in this order:
//   {EA_X_Y}      X for income, Y for expense ("{EA_E_A}" → "E" / "A")
//   {Nr}          the number, zero-padded to at least three digits
//   {NrKurz}      the number without padding
//   {KreisJahr2}  the last two digits of the year
//   {KreisJahr4}  the year
//   {Datum}       DD-MM-YYYY, only when a day is given
// Any other text, including unknown braces, stays as it is.
std::string renderBillCode(std::string_view pattern, BillCodeDirection direction, std::int64_t number, int year,
                           std::optional<LocalDay> day = std::nullopt);

}  // namespace caravell::billing
