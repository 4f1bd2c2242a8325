/*
 * Reads the session facts the clinical records need. overviewSessions and sessionProfile go
 * through the owned_rows helpers, so they see only sessions on the user's profiles, while
 * profileCreatedAt queries profiles by id and user_id directly. A session or profile that is not
 * the user's gives an empty optional or an empty list, not an error.
 */
#include "features/clinical/data/session_reader.hpp"

#include "features/clinical/data/owned_rows.hpp"

namespace caravell::clinical {

Result<std::vector<OverviewSession>> overviewSessions(db::DatabaseClient& database, const std::string& userId,
                                                      const std::string& profileId) {
  // Columns 0 to 4 follow this list. billed_at and account_element_id are kept optional, so a NULL
  // stays empty.
  auto rows = selectForProfile(database, "sessions", "id, session_name, date, billed_at, account_element_id", userId,
                               profileId, "ORDER BY date, time, id", "Failed to get sessions");
  if (!rows) return err(rows.error());
  std::vector<OverviewSession> list;
  list.reserve(rows->size());
  for (const auto& r : *rows) {
    list.push_back({.id = r[0].asText().value_or(""), .name = r[1].asText().value_or(""),
                    .date = r[2].asInteger().value_or(0), .billedAt = r[3].asInteger(),
                    .accountElementId = r[4].asText()});
  }
  return list;
}

Result<std::optional<std::string>> sessionProfile(db::DatabaseClient& database, const std::string& userId,
                                                  const std::string& sessionId) {
  auto row = selectOwned(database, "sessions", "profile_id", userId, sessionId, "Failed to get session");
  if (!row) return err(row.error());
  if (!*row) return std::optional<std::string>();
  // A session whose profile_id is NULL also gives nothing here, the same as a session that is not
  // found.
  return (**row)[0].asText();
}

Result<std::optional<std::int64_t>> profileCreatedAt(db::DatabaseClient& database, const std::string& userId,
                                                     const std::string& profileId) {
  auto rows = database.select("SELECT created_at FROM profiles WHERE id = ? AND user_id = ?", {profileId, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get profile"));
  if (rows->empty()) return std::optional<std::int64_t>();
  // A NULL created_at reads as 0, while a missing profile gives an empty optional.
  return std::optional<std::int64_t>((*rows)[0][0].asInteger().value_or(0));
}

}  // namespace caravell::clinical
