#pragma once
// Where the session statements run: on the database client (each on its own, or in
// the transaction the calling thread already holds) or explicitly on a caller's
// transaction, as finance hands one over.
#include <string_view>

#include "common/result.hpp"
#include "db/database_client.hpp"

namespace caravell::sessions {

class SqlLane {
 public:
  SqlLane(db::DatabaseClient& client) : client_(&client) {}  // NOLINT: either form converts
  SqlLane(db::Transaction& tx) : tx_(&tx) {}                 // NOLINT

  Result<std::int64_t> execute(std::string_view sql, const db::Params& params = {}) {
    return tx_ ? tx_->execute(sql, params) : client_->execute(sql, params);
  }
  Result<db::Rows> select(std::string_view sql, const db::Params& params = {}) {
    return tx_ ? tx_->select(sql, params) : client_->select(sql, params);
  }

 private:
  db::DatabaseClient* client_ = nullptr;
  db::Transaction* tx_ = nullptr;
};

}  // namespace caravell::sessions
