#pragma once
// The account's stored category rows (overrides of built-ins and custom categories),
// read inside the caller's transaction. Database errors come back as DatabaseFailure.
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/account_element/domain/finance_categories.hpp"

namespace caravell::account_element {

class CategoryStore {
 public:
  explicit CategoryStore(db::Transaction& tx) : tx_(tx) {}

  // Every row of the account in storage order.
  Result<std::vector<CategoryRow>> listForAccount(const std::string& billingAccountId);

 private:
  db::Transaction& tx_;
};

}  // namespace caravell::account_element
