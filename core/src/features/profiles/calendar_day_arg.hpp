#pragma once
// Calendar days from the page: "YYYY-MM-DD" as the user picked it in their own zone,
// stored as 00:00 UTC of that day (whole seconds), so the day reads back the same in
// every zone. Years 1900–2199.
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/arg_reader.hpp"

namespace caravell::profiles {

// Required: absent, null or not a real day records a refusal.
std::optional<std::int64_t> readCalendarDay(ArgReader& args, std::string_view field);
// Absent or null: nothing, no refusal.
std::optional<std::int64_t> readOptionalCalendarDay(ArgReader& args, std::string_view field);
// 00:00 UTC of the day; nothing for a text that is not a real day in range.
std::optional<std::int64_t> parseCalendarDay(std::string_view text);

}  // namespace caravell::profiles
