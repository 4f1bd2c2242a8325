/*
 * Converts bill-code directions to and from their stored text, takes the calendar day of a time
 * point in a zone, and fills a number pattern. renderBillCode swaps the direction token with one
 * regex pass first, then replaces each remaining token with replaceAll in a fixed order.
 */
#include "features/billing/domain/bill_code.hpp"

#include <cstdio>
#include <regex>

namespace caravell::billing {
namespace {

// The search restarts just past each inserted replacement, so text inside a replacement is never
// matched again and the loop always ends: "{Nr}-{Nr}" with "007" gives "007-007".
void replaceAll(std::string& text, std::string_view token, std::string_view replacement) {
  std::size_t at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), replacement);
    at += replacement.size();
  }
}

}  // namespace

std::string_view toString(BillCodeDirection direction) {
  return direction == BillCodeDirection::Income ? "income" : "expense";
}

std::optional<BillCodeDirection> parseBillCodeDirection(std::string_view text) {
  if (text == "income") return BillCodeDirection::Income;
  if (text == "expense") return BillCodeDirection::Expense;
  return std::nullopt;
}

LocalDay localDayOf(TimePoint time, const TimeZone& zone) {
  const CivilDay day = zone.localDay(time);
  return {day.year, day.month, day.day};
}

std::string renderBillCode(std::string_view pattern, BillCodeDirection direction, std::int64_t number, int year,
                           std::optional<LocalDay> day) {
  // X may not contain an underscore or closing brace, and Y may not contain a closing brace; "$1"
  // or "$2" keeps only the chosen side. The regex is static, so it is compiled once.
  static const std::regex kDirectionToken(R"(\{EA_([^_}]+)_([^}]+)\})");
  std::string code = std::regex_replace(std::string(pattern), kDirectionToken,
                                        direction == BillCodeDirection::Income ? "$1" : "$2");

  char padded[32];
  // "%03lld" pads to at least three digits: 7 gives "007", 1234 stays "1234". {NrKurz} is replaced
  // after {Nr}, and neither token is contained in the other.
  std::snprintf(padded, sizeof padded, "%03lld", static_cast<long long>(number));
  replaceAll(code, "{Nr}", padded);
  replaceAll(code, "{NrKurz}", std::to_string(number));

  char fullYear[16];
  // Padding to four digits keeps the two-character slice in range: 2026 gives "26", and year 5
  // gives "0005" and "05".
  std::snprintf(fullYear, sizeof fullYear, "%04d", year);
  const std::string year4 = fullYear;
  replaceAll(code, "{KreisJahr2}", year4.substr(year4.size() - 2));
  replaceAll(code, "{KreisJahr4}", year4);

  // Without a day, any {Datum} stays in the code as written.
  if (day) {
    char date[32];
    std::snprintf(date, sizeof date, "%02u-%02u-%04d", day->day, day->month, day->year);
    replaceAll(code, "{Datum}", date);
  }
  return code;
}

}  // namespace caravell::billing
