/*
 * Implements the lookups a profile change needs: whether a patch writes a given column or anything
 * at all, and which database column a field maps to. It also parses a plain calendar day into UTC
 * seconds.
 */
#include "features/profiles/domain/profile_patch.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace caravell::profiles {

bool ProfilePatch::sets(std::string_view column) const {
  // This matches column names such as "middle_name", not field names, since those are what columns
  // holds.
  return std::ranges::any_of(columns, [&](const auto& c) { return c.first == column; });
}

bool ProfilePatch::empty() const {
  return !firstName && !lastName && !codeName && !regenerateCodeName && columns.empty() && !orderedFields &&
         !customFields && !invoiceRecipient;
}

std::optional<std::string_view> writableColumn(std::string_view field) {
  for (const auto& [name, column] : kWritableColumns) {
    if (name == field) return column;
  }
  return std::nullopt;
}

std::optional<std::string> predefinedFieldColumn(std::string_view field) {
  if (std::ranges::find(kPredefinedProfileFields, field) == kPredefinedProfileFields.end()) return std::nullopt;
  if (const auto column = writableColumn(field)) return std::string(*column);
  return std::nullopt;
}

std::optional<std::int64_t> parseIsoDay(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  // Each part must be consumed to its last character, so text like "2024-1a-05" is refused.
  if (std::from_chars(text.data(), text.data() + 4, y).ptr != text.data() + 4) return std::nullopt;
  if (std::from_chars(text.data() + 5, text.data() + 7, m).ptr != text.data() + 7) return std::nullopt;
  if (std::from_chars(text.data() + 8, text.data() + 10, d).ptr != text.data() + 10) return std::nullopt;
  const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
  // ok() refuses days that do not exist, such as 2023-02-29 or month 13.
  if (!day.ok()) return std::nullopt;
  // For example, 1970-01-02 gives 86400.
  return duration_cast<seconds>(sys_days{day}.time_since_epoch()).count();
}

}  // namespace caravell::profiles
