/*
 * Reads calendar-day arguments through an ArgReader and turns "YYYY-MM-DD" text into seconds at
 * 00:00 UTC of that day. read records at most one refusal per field through args.fail and returns
 * nothing in that case. The required and optional readers differ only in whether an absent field
 * is refused.
 */
#include "features/profiles/calendar_day_arg.hpp"

#include <chrono>
#include <string>

namespace caravell::profiles {
namespace {

bool digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::int64_t> read(ArgReader& args, std::string_view field, bool required) {
  const nlohmann::json* value = args.raw(field);
  // Null counts as absent; only a required field records kRequired.
  if (!value || value->is_null()) {
    if (required) args.fail(field, arg_error::kRequired, std::string(field) + " is required");
    return std::nullopt;
  }
  if (!value->is_string()) {
    args.fail(field, arg_error::kType, std::string(field) + " must be a day as YYYY-MM-DD");
    return std::nullopt;
  }
  auto day = parseCalendarDay(value->get_ref<const std::string&>());
  // A string of the wrong shape and an impossible day both end here as kOutOfRange, with the same
  // message.
  if (!day) args.fail(field, arg_error::kOutOfRange, std::string(field) + " must be a day as YYYY-MM-DD within 1900–2199");
  return day;
}

}  // namespace

std::optional<std::int64_t> parseCalendarDay(std::string_view text) {
  // The shape is fixed: ten characters, dashes at 4 and 7 and digits elsewhere, so stoi only ever
  // sees four or two digits.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!digits(y) || !digits(m) || !digits(d)) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(std::string(y))},
                                        std::chrono::month{static_cast<unsigned>(std::stoi(std::string(m)))},
                                        std::chrono::day{static_cast<unsigned>(std::stoi(std::string(d)))}};
  // ok() turns away impossible days, so "2023-02-29" and "2024-13-01" give nothing. "2024-03-01"
  // is 19,783 days after 1970-01-01, which gives 1,709,251,200. Days before 1970 give negative
  // values.
  if (!day.ok() || day.year() < std::chrono::year{1900} || day.year() > std::chrono::year{2199}) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::sys_days{day}.time_since_epoch()).count();
}

std::optional<std::int64_t> readCalendarDay(ArgReader& args, std::string_view field) { return read(args, field, true); }

std::optional<std::int64_t> readOptionalCalendarDay(ArgReader& args, std::string_view field) {
  return read(args, field, false);
}

}  // namespace caravell::profiles
