#pragma once
// Statements over client-owned tables, scoped to the owner through the profile. Table
// and column names come from this feature's code, never from the page. Called from a
// thread inside a transaction, the statements run in that transaction.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"

namespace caravell::clinical {

using Columns = std::vector<std::pair<std::string_view, db::Value>>;

// "profile_id IN (…the user's profiles…)", bound to the user id.
inline constexpr std::string_view kOwnedByUser = "profile_id IN (SELECT id FROM profiles WHERE user_id = ?)";

// "<operation>: <cause>", keeping the failure's kind and report mark.
Failure withOperation(Failure failure, std::string_view operation);

Result<bool> profileOfUser(db::DatabaseClient& database, const std::string& userId, const std::string& profileId);
// Inserts the columns plus id, profile_id, created_at and updated_at.
Result<void> insertOwned(db::DatabaseClient& database, std::string_view table, const std::string& id,
                         const std::string& profileId, const Columns& columns, std::int64_t now,
                         std::string_view operation);
// Writes the columns and updated_at; answers whether a row of the user was there.
Result<bool> updateOwned(db::DatabaseClient& database, std::string_view table, const std::string& userId,
                         const std::string& id, const Columns& columns, std::int64_t now, std::string_view operation);
Result<bool> deleteOwned(db::DatabaseClient& database, std::string_view table, const std::string& userId,
                         const std::string& id, std::string_view operation);
// Rows of the table for one client of the user: "SELECT <columns> FROM <table> WHERE
// profile_id = ? AND <owned> <orderBy>".
Result<db::Rows> selectForProfile(db::DatabaseClient& database, std::string_view table, std::string_view columns,
                                  const std::string& userId, const std::string& profileId, std::string_view orderBy,
                                  std::string_view operation);
// One row of the user by id.
Result<std::optional<db::Row>> selectOwned(db::DatabaseClient& database, std::string_view table,
                                           std::string_view columns, const std::string& userId, const std::string& id,
                                           std::string_view operation);

}  // namespace caravell::clinical
