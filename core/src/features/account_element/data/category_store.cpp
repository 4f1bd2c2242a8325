/*
 * Reads every category row of one billing account inside the caller's transaction, ordered by
 * creation time with rowid breaking ties, and turns each row into a CategoryRow.
 */
#include "features/account_element/data/category_store.hpp"

namespace caravell::account_element {

Result<std::vector<CategoryRow>> CategoryStore::listForAccount(const std::string& billingAccountId) {
  auto rows = tx_.select(
      "SELECT id, direction, builtin_key, name, user_code, is_archived, is_example FROM account_element_categories "
      "WHERE billing_account_id = ? ORDER BY created_at, rowid",
      {billingAccountId});
  if (!rows) return err(makeFailure(FailureKind::Database, "Failed to list categories: " + rows.error().message));
  std::vector<CategoryRow> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) {
    CategoryRow c;
    c.id = row.text("id").value_or("");
    // An unknown or missing direction reads as income, and missing flags read as false.
    c.direction = parseDirection(row.text("direction").value_or("")).value_or(Direction::Income);
    c.builtinKey = row.text("builtin_key");
    c.name = row.text("name");
    c.userCode = row.text("user_code");
    c.isArchived = row.boolean("is_archived").value_or(false);
    c.isExample = row.boolean("is_example").value_or(false);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace caravell::account_element
