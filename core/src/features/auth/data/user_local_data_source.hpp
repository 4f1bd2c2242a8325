#pragma once
// The `users` row of the logged-in account in its own database.
#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/auth/domain/user.hpp"

namespace caravell {

class UserLocalDataSource {
 public:
  explicit UserLocalDataSource(db::DatabaseClient& database) : database_(database) {}

  // Inserts or updates the row. A missing video-call id is stored as '' (the
  // column is not null); a job type the record lacks keeps the stored one,
  // since it lives on this device only. `sample_data_cleared` is never touched.
  Result<> upsertUser(const User& user);

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell
