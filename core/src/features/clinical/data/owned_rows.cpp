/*
 * Builds and runs SQL over client-owned tables, reaching ownership through profile_id and the
 * profiles table's user_id. The table and column names are pasted into the SQL text, and the
 * values are bound as parameters pushed in the same order as their ? marks. Each helper prefixes a
 * database failure with the caller's operation text through withOperation. Update and delete
 * report whether a row of the user matched.
 */
#include "features/clinical/data/owned_rows.hpp"

namespace caravell::clinical {

Failure withOperation(Failure failure, std::string_view operation) {
  // For example, the operation "Failed to get goal" and the cause "locked" become "Failed to get
  // goal: locked".
  failure.message = std::string(operation) + ": " + failure.message;
  return failure;
}

Result<bool> profileOfUser(db::DatabaseClient& database, const std::string& userId, const std::string& profileId) {
  // A missing profile and another user's profile both give false.
  auto rows = database.select("SELECT 1 FROM profiles WHERE id = ? AND user_id = ?", {profileId, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get profile"));
  return !rows->empty();
}

Result<void> insertOwned(db::DatabaseClient& database, std::string_view table, const std::string& id,
                         const std::string& profileId, const Columns& columns, std::int64_t now,
                         std::string_view operation) {
  // names, marks and params grow together. With the columns title and description, the statement
  // gets "id, profile_id, title, description, created_at, updated_at" and six ? marks.
  std::string names = "id, profile_id";
  std::string marks = "?, ?";
  db::Params params{id, profileId};
  for (const auto& [column, value] : columns) {
    names += ", " + std::string(column);
    marks += ", ?";
    params.push_back(value);
  }
  names += ", created_at, updated_at";
  marks += ", ?, ?";
  params.push_back(now);
  params.push_back(now);
  auto done = database.execute("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")", params);
  if (!done) return err(withOperation(done.error(), operation));
  return {};
}

Result<bool> updateOwned(db::DatabaseClient& database, std::string_view table, const std::string& userId,
                         const std::string& id, const Columns& columns, std::int64_t now, std::string_view operation) {
  std::string sql = "UPDATE " + std::string(table) + " SET ";
  db::Params params;
  for (const auto& [column, value] : columns) {
    // Each column adds "col = ?, ", so even with no columns the SQL stays valid as "SET updated_at
    // = ? WHERE …".
    sql += std::string(column) + " = ?, ";
    params.push_back(value);
  }
  sql += "updated_at = ? WHERE id = ? AND " + std::string(kOwnedByUser);
  // The parameters follow the order of the ? marks: the column values, then updated_at, then id,
  // then the user id inside kOwnedByUser.
  params.push_back(now);
  params.push_back(id);
  params.push_back(userId);
  auto changed = database.execute(sql, params);
  if (!changed) return err(withOperation(changed.error(), operation));
  // false when no row with that id belongs to any profile of the user.
  return *changed > 0;
}

Result<bool> deleteOwned(db::DatabaseClient& database, std::string_view table, const std::string& userId,
                         const std::string& id, std::string_view operation) {
  // id binds to the first ? and userId to the one inside kOwnedByUser.
  auto changed = database.execute(
      "DELETE FROM " + std::string(table) + " WHERE id = ? AND " + std::string(kOwnedByUser), {id, userId});
  if (!changed) return err(withOperation(changed.error(), operation));
  return *changed > 0;
}

Result<db::Rows> selectForProfile(db::DatabaseClient& database, std::string_view table, std::string_view columns,
                                  const std::string& userId, const std::string& profileId, std::string_view orderBy,
                                  std::string_view operation) {
  // The owner check is a constant test on the one profile: written as `profile_id IN (…)`
  // the planner may walk every profile of the user instead of the client's rows.
  auto rows = database.select("SELECT " + std::string(columns) + " FROM " + std::string(table) +
                                  " WHERE profile_id = ? AND EXISTS (SELECT 1 FROM profiles WHERE id = ? AND "
                                  "user_id = ?) " +
                                  std::string(orderBy),
                              {profileId, profileId, userId});
  if (!rows) return err(withOperation(rows.error(), operation));
  return rows;
}

Result<std::optional<db::Row>> selectOwned(db::DatabaseClient& database, std::string_view table,
                                           std::string_view columns, const std::string& userId, const std::string& id,
                                           std::string_view operation) {
  auto rows = database.select("SELECT " + std::string(columns) + " FROM " + std::string(table) + " WHERE id = ? AND " +
                                  std::string(kOwnedByUser),
                              {id, userId});
  if (!rows) return err(withOperation(rows.error(), operation));
  if (rows->empty()) return std::optional<db::Row>();
  // Only the first row is returned; an empty result gives an empty optional rather than an error.
  return std::optional<db::Row>(std::move(rows->front()));
}

}  // namespace caravell::clinical
