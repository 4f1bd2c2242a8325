/*
 * Writes the logged-in account's users row in its own database, turning a database error into a
 * Database failure that names the operation.
 */
#include "features/auth/data/user_local_data_source.hpp"

namespace caravell {
namespace {

Result<> failed(const char* operation, const Failure& cause) {
  // Example: a cause "disk full" becomes "Failed to save the user: disk full".
  auto failure = makeFailure(FailureKind::Database, std::string(operation) + cause.message);
  return err(std::move(failure));
}

}  // namespace

Result<> UserLocalDataSource::upsertUser(const User& user) {
  // On an existing id every listed column is overwritten except job_type, which COALESCE keeps
  // when the new value is null.
  static constexpr std::string_view kSql =
      "INSERT INTO users (id, uid, email, name, full_name, connect_call_id, data_collection_permission, country, "
      "nr_logins, job_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(id) DO UPDATE SET uid = excluded.uid, email = excluded.email, name = excluded.name, "
      "full_name = excluded.full_name, connect_call_id = excluded.connect_call_id, "
      "data_collection_permission = excluded.data_collection_permission, country = excluded.country, "
      "nr_logins = excluded.nr_logins, job_type = COALESCE(excluded.job_type, users.job_type)";
  const auto written = database_.execute(
      kSql, {user.id, user.uid, user.email, user.name, user.fullName, user.connectCallId.value_or(""),
             user.dataCollectionPermission, user.country, user.nrLogins, user.jobType});
  if (!written) return failed("Failed to save the user: ", written.error());
  return {};
}

}  // namespace caravell
