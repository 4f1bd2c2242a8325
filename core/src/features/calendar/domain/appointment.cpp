/*
 * Converts edit scopes to and from their text names, and converts occurrence instants to the ISO
 * UTC instance-date text and back, using the platform timestamp helpers.
 */
#include "features/calendar/domain/appointment.hpp"

#include <chrono>

#include "platform/clock.hpp"

namespace caravell::calendar {

std::string_view editScopeName(EditScope scope) {
  switch (scope) {
    case EditScope::This:
      return "this";
    case EditScope::ThisAndFuture:
      return "thisAndFuture";
    case EditScope::All:
      return "all";
  }
  // Reached only for a value outside the enum.
  return "all";
}

// Matching is exact and case-sensitive; any other text gives nothing.
std::optional<EditScope> parseEditScope(std::string_view text) {
  if (text == "this") return EditScope::This;
  if (text == "thisAndFuture") return EditScope::ThisAndFuture;
  if (text == "all") return EditScope::All;
  return std::nullopt;
}

std::string instanceDateOf(std::int64_t seconds) { return formatIsoTimestamp(TimePoint{std::chrono::seconds{seconds}}); }

// Example: text ending in .000 gives its second, while .500 gives nothing, as does text that
// cannot be parsed.
std::optional<std::int64_t> instantOfInstanceDate(std::string_view text) {
  auto parsed = parseIsoTimestamp(text);
  if (!parsed) return std::nullopt;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(parsed->time_since_epoch()).count();
  // Exclusions match exact instants only: a fraction never equals a whole second.
  if (ms % 1000 != 0) return std::nullopt;
  return ms / 1000;
}

}  // namespace caravell::calendar
