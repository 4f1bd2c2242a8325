/*
 * Counts sessions per profile id in one grouped query and returns them keyed by profile id.
 * Profiles with no sessions are absent from the result, and an empty id list returns an empty map
 * without touching the database.
 */
#include "features/sessions/data/session_counts.hpp"

namespace caravell::sessions {
namespace {

constexpr std::string_view kAllSessionCountsQuery = "SELECT profile_id, COUNT(*) FROM sessions GROUP BY profile_id";
constexpr std::size_t kLookUpCountsUpTo = 200;

}  // namespace

Result<profiles::SessionCounts> countSessionsByProfile(db::DatabaseClient& database,
                                                       const std::vector<std::string>& profileIds) {
  profiles::SessionCounts counts;
  if (profileIds.empty()) return counts;
  std::string sql(kAllSessionCountsQuery);
  db::Params params;
  // Lists of up to 200 ids use the IN form. The placeholder count is rounded up: 3 ids give 8
  // slots, 9 give 40, and 41 to 200 give 200. Longer lists keep the grouped query over all
  // sessions, so the map can then hold profiles that were not asked for.
  if (profileIds.size() <= kLookUpCountsUpTo) {
    // A few list lengths only, padded with NULL, so the statement cache keeps a few shapes.
    const std::size_t slots = profileIds.size() <= 8 ? 8 : profileIds.size() <= 40 ? 40 : kLookUpCountsUpTo;
    sql = "SELECT profile_id, COUNT(*) FROM sessions WHERE profile_id IN (?";
    for (std::size_t i = 1; i < slots; ++i) sql += ", ?";
    sql += ") GROUP BY profile_id";
    for (const auto& id : profileIds) params.emplace_back(id);
    params.resize(slots);
  }
  auto rows = database.select(sql, params);
  if (!rows) return err(rows.error());
  counts.reserve(rows->size());
  // A NULL profile id maps to "" and a NULL count maps to 0.
  for (const auto& row : *rows) counts.emplace(row[0].asText().value_or(""), row[1].asInteger().value_or(0));
  return counts;
}

}  // namespace caravell::sessions
