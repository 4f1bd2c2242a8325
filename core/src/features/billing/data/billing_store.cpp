/*
 * Reads and writes billing accounts, bill code formats and numbering sequences (one per format,
 * year and direction) through the transaction held in tx_. Every statement binds its values as
 * parameters, and every database error becomes a Database failure prefixed with the operation's
 * name. Rows are read leniently: a missing or unexpected value falls back to a default instead of
 * failing. Accounts with is_deleted = 1 are left out of every account read, update and IBAN check,
 * and softDelete sets that flag instead of removing the row. create writes an account, its active
 * format and one sequence per direction, all through the same transaction.
 */
#include "features/billing/data/billing_store.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace caravell::billing {
namespace {

// Shared by all account selects; each name here must match a column read in accountFromRow.
constexpr std::string_view kAccountColumns =
    "id, user_id, is_default, is_deleted, country_code, allowed_percentages, first_name, last_name, "
    "psychotherapy_method, profession, iban, bank_account_name, payment_deadline_in_days, address_line_1, "
    "address_line_2, address_line_3, display_name, preferred_export_format, hello_cash_auth_string, "
    "hello_cash_active_type, hello_cash_test_mode, created_at, updated_at, practice_name, email, phone, website, "
    "invoice_heading";
constexpr std::string_view kFormatColumns =
    "id, billing_account_id, pattern, start_number, active, created_at, updated_at";
constexpr std::string_view kSequenceColumns =
    "format_id, year, direction, counter, active, created_at, updated_at, start_offset";

Failure operationFailed(std::string_view operation, const Failure& cause) {
  return makeFailure(FailureKind::Database, std::string(operation) + ": " + cause.message);
}

// Matches on the error text after lowercasing it, e.g. "UNIQUE constraint failed: ..." matches.
// Which constraint was hit is not checked.
bool isUniqueViolation(const Failure& failure) {
  std::string text = failure.message;
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find("unique constraint") != std::string::npos ||
         text.find("sqlite_constraint_unique") != std::string::npos ||
         text.find("unique index") != std::string::npos;
}

// Whole percentages as integers, so the stored list reads [20,10,13,0].
std::string percentagesToJson(const std::vector<double>& percentages) {
  nlohmann::json list = nlohmann::json::array();
  for (double p : percentages) {
    // Whole values go in as integers and the rest as doubles, e.g. {20.0, 7.5} gives [20,7.5]. The
    // 1e15 bound keeps the cast within int64_t.
    if (std::floor(p) == p && std::abs(p) < 1e15) list.push_back(static_cast<std::int64_t>(p));
    else list.push_back(p);
  }
  return list.dump();
}

// A NULL column, text that does not parse (parse runs without exceptions), or a value that is not
// an array all give an empty list.
std::vector<double> percentagesFromText(const std::optional<std::string>& text) {
  std::vector<double> out;
  if (!text) return out;
  const auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (!parsed.is_array()) return out;
  for (const auto& item : parsed) {
    // One non-number item empties the whole list, e.g. [20,"x"] reads as no percentages.
    if (!item.is_number()) return {};
    out.push_back(item.get<double>());
  }
  return out;
}

// Keeps the value only when it equals one of the known words exactly, with case counting; anything
// else reads as none.
std::optional<std::string> oneOf(const std::optional<std::string>& value, std::initializer_list<std::string_view> known) {
  if (!value) return std::nullopt;
  for (auto k : known) {
    if (*value == k) return value;
  }
  return std::nullopt;
}

// Lenient: what the columns allow is read, anything unexpected falls back.
BillingAccount accountFromRow(const db::Row& row) {
  BillingAccount a;
  a.id = row.text("id").value_or("");
  a.userId = row.text("user_id").value_or("");
  a.isDefault = row.boolean("is_default").value_or(false);
  a.isDeleted = row.boolean("is_deleted").value_or(false);
  a.countryCode = row.text("country_code");
  a.allowedPercentages = percentagesFromText(row.text("allowed_percentages"));
  a.firstName = row.text("first_name");
  a.lastName = row.text("last_name");
  a.psychotherapyMethod = row.text("psychotherapy_method");
  a.profession = row.text("profession");
  a.iban = row.text("iban");
  a.bankAccountName = row.text("bank_account_name");
  // A NULL deadline reads as kDefaultPaymentDeadlineInDays.
  a.paymentDeadlineInDays = row.integer("payment_deadline_in_days").value_or(kDefaultPaymentDeadlineInDays);
  a.addressLine1 = row.text("address_line_1");
  a.addressLine2 = row.text("address_line_2");
  a.addressLine3 = row.text("address_line_3");
  a.displayName = row.text("display_name");
  a.preferredExportFormat = oneOf(row.text("preferred_export_format"), {"bmd", "datev_at", "datev_de"});
  a.helloCashAuthString = row.text("hello_cash_auth_string");
  a.helloCashActiveType = oneOf(row.text("hello_cash_active_type"), {"none", "hellocash"});
  // A NULL test mode reads as true, the same value create stores.
  a.helloCashTestMode = row.boolean("hello_cash_test_mode").value_or(true);
  a.createdAt = row.integer("created_at").value_or(0);
  a.updatedAt = row.integer("updated_at").value_or(0);
  a.practiceName = row.text("practice_name");
  a.email = row.text("email");
  a.phone = row.text("phone");
  a.website = row.text("website");
  a.invoiceHeading = row.text("invoice_heading");
  return a;
}

BillCodeFormat formatFromRow(const db::Row& row) {
  return {
      .id = row.text("id").value_or(""),
      .billingAccountId = row.text("billing_account_id").value_or(""),
      .pattern = row.text("pattern").value_or(""),
      .startNumber = row.integer("start_number").value_or(0),
      .active = row.boolean("active").value_or(false),
      .createdAt = row.integer("created_at").value_or(0),
      .updatedAt = row.integer("updated_at").value_or(0),
  };
}

// A row whose direction does not parse is dropped, so getActiveSequences skips it and getSequence
// reports none.
std::optional<BillCodeSequence> sequenceFromRow(const db::Row& row) {
  const auto direction = parseBillCodeDirection(row.text("direction").value_or(""));
  if (!direction) return std::nullopt;
  return BillCodeSequence{
      .formatId = row.text("format_id").value_or(""),
      .year = static_cast<int>(row.integer("year").value_or(0)),
      .direction = *direction,
      .counter = row.integer("counter").value_or(0),
      .startOffset = row.integer("start_offset").value_or(0),
      .active = row.boolean("active").value_or(false),
      .createdAt = row.integer("created_at").value_or(0),
      .updatedAt = row.integer("updated_at"),
  };
}

// Appends "column = ?" and its value only when the patch is present, so the SET text and params
// stay in step. For the percentage list, an empty inner value writes NULL and any other list is
// stored as JSON text.
template <class T>
void addPatch(std::string& set, db::Params& params, std::string_view column, const Patch<T>& patch) {
  if (!patch) return;
  set += set.empty() ? "" : ", ";
  set += column;
  set += " = ?";
  if constexpr (std::is_same_v<T, std::vector<double>>) {
    params.push_back(*patch ? db::Value(percentagesToJson(**patch)) : db::Value());
  } else {
    params.push_back(db::Value(*patch));
  }
}

}  // namespace

// The account gets is_deleted 0, test mode 1 and the default payment deadline; columns not listed
// keep the table's defaults. A unique violation on the account insert is reported as
// BillingAccountAlreadyExists. The format is inserted as active, then one sequence per direction
// for the given year with counter 0 and offset 0.
Result<void> BillingStore::create(const CreateBillingAccountData& account, const CreateBillCodeFormatData& format,
                                  int year, std::int64_t now) {
  constexpr std::string_view kOperation = "Failed to create billing account";
  const auto insertedAccount = tx_.execute(
      "INSERT INTO billing_accounts (id, user_id, is_default, is_deleted, country_code, allowed_percentages, "
      "first_name, last_name, psychotherapy_method, profession, iban, payment_deadline_in_days, address_line_1, "
      "address_line_2, display_name, preferred_export_format, hello_cash_test_mode, created_at, updated_at) "
      "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
      {account.id, account.userId, account.isDefault, account.countryCode,
       percentagesToJson(account.allowedPercentages), account.firstName, account.lastName,
       account.psychotherapyMethod, account.profession, account.iban, kDefaultPaymentDeadlineInDays,
       account.addressLine1, account.addressLine2, account.displayName, account.preferredExportFormat, now, now});
  if (!insertedAccount) {
    if (isUniqueViolation(insertedAccount.error())) return err(FailureKind::BillingAccountAlreadyExists);
    return err(operationFailed(kOperation, insertedAccount.error()));
  }
  const auto insertedFormat = tx_.execute(
      "INSERT INTO bill_code_formats (id, billing_account_id, pattern, start_number, active, created_at, "
      "updated_at) VALUES (?, ?, ?, ?, 1, ?, ?)",
      {format.id, format.billingAccountId, format.pattern, format.startNumber, now, now});
  if (!insertedFormat) return err(operationFailed(kOperation, insertedFormat.error()));
  for (auto direction : {BillCodeDirection::Income, BillCodeDirection::Expense}) {
    const auto inserted = tx_.execute(
        "INSERT INTO bill_code_sequences (format_id, year, direction, counter, active, created_at, updated_at, "
        "start_offset) VALUES (?, ?, ?, 0, 1, ?, ?, 0)",
        {format.id, year, toString(direction), now, now});
    if (!inserted) return err(operationFailed(kOperation, inserted.error()));
  }
  return {};
}

// The oldest live account counts as the default here; when created_at ties, the smaller id wins,
// so the answer stays stable.
Result<std::optional<BillingAccount>> BillingStore::getDefault(const std::string& userId) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kAccountColumns) +
                                   " FROM billing_accounts WHERE user_id = ? AND is_deleted = 0 "
                                   "ORDER BY created_at ASC, id ASC LIMIT 1",
                               {userId});
  if (!rows) return err(operationFailed("Failed to get default billing account", rows.error()));
  if (rows->empty()) return std::optional<BillingAccount>{};
  return accountFromRow(rows->front());
}

// A soft-deleted account reads as none, the same as a missing one.
Result<std::optional<BillingAccount>> BillingStore::getById(const std::string& id) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kAccountColumns) +
                                   " FROM billing_accounts WHERE id = ? AND is_deleted = 0",
                               {id});
  if (!rows) return err(operationFailed("Failed to get billing account", rows.error()));
  if (rows->empty()) return std::optional<BillingAccount>{};
  return accountFromRow(rows->front());
}

Result<std::vector<BillingAccount>> BillingStore::findAllByUser(const std::string& userId) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kAccountColumns) +
                                   " FROM billing_accounts WHERE user_id = ? AND is_deleted = 0 "
                                   "ORDER BY created_at ASC, id ASC",
                               {userId});
  if (!rows) return err(operationFailed("Failed to list billing accounts", rows.error()));
  std::vector<BillingAccount> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) out.push_back(accountFromRow(row));
  return out;
}

// The SET list holds only the patches that are present, plus updated_at, which is always added so
// the list is never empty. The id is pushed last to match the WHERE. For example, with only iban
// and email present: "iban = ?, email = ?, updated_at = ?" with params [iban, email, now, id].
Result<void> BillingStore::update(const std::string& id, const UpdateBillingAccountData& data, std::int64_t now) {
  std::string set;
  db::Params params;
  addPatch(set, params, "country_code", data.countryCode);
  addPatch(set, params, "allowed_percentages", data.allowedPercentages);
  addPatch(set, params, "first_name", data.firstName);
  addPatch(set, params, "last_name", data.lastName);
  addPatch(set, params, "psychotherapy_method", data.psychotherapyMethod);
  addPatch(set, params, "profession", data.profession);
  addPatch(set, params, "iban", data.iban);
  addPatch(set, params, "bank_account_name", data.bankAccountName);
  addPatch(set, params, "payment_deadline_in_days", data.paymentDeadlineInDays);
  addPatch(set, params, "address_line_1", data.addressLine1);
  addPatch(set, params, "address_line_2", data.addressLine2);
  addPatch(set, params, "address_line_3", data.addressLine3);
  addPatch(set, params, "display_name", data.displayName);
  addPatch(set, params, "practice_name", data.practiceName);
  addPatch(set, params, "email", data.email);
  addPatch(set, params, "phone", data.phone);
  addPatch(set, params, "website", data.website);
  addPatch(set, params, "invoice_heading", data.invoiceHeading);
  addPatch(set, params, "preferred_export_format", data.preferredExportFormat);
  addPatch(set, params, "hello_cash_auth_string", data.helloCashAuthString);
  addPatch(set, params, "hello_cash_active_type", data.helloCashActiveType);
  // A plain optional, not a Patch: it can be set to true or false but never cleared to NULL.
  if (data.helloCashTestMode) {
    set += set.empty() ? "" : ", ";
    set += "hello_cash_test_mode = ?";
    params.push_back(*data.helloCashTestMode);
  }
  set += set.empty() ? "" : ", ";
  set += "updated_at = ?";
  params.push_back(now);
  params.push_back(id);

  const auto changed = tx_.execute("UPDATE billing_accounts SET " + set + " WHERE id = ? AND is_deleted = 0", params);
  if (!changed) return err(operationFailed("Failed to update billing account", changed.error()));
  // No changed row means the account is missing or already deleted.
  if (*changed == 0) return err(FailureKind::NotFound, "Billing account not found");
  return {};
}

// A second delete of the same account finds no live row and returns NotFound.
Result<void> BillingStore::softDelete(const std::string& id, std::int64_t now) {
  const auto changed =
      tx_.execute("UPDATE billing_accounts SET is_deleted = 1, updated_at = ? WHERE id = ? AND is_deleted = 0",
                  {now, id});
  if (!changed) return err(operationFailed("Failed to delete billing account", changed.error()));
  if (*changed == 0) return err(FailureKind::NotFound, "Billing account not found");
  return {};
}

// The account being edited is excluded by id, so keeping its own IBAN is not a clash; deleted
// accounts never count.
Result<bool> BillingStore::isIbanInUse(const std::string& iban, const std::string& excludeAccountId) {
  const auto rows = tx_.select(
      "SELECT 1 FROM billing_accounts WHERE iban = ? AND id <> ? AND is_deleted = 0 LIMIT 1", {iban, excludeAccountId});
  if (!rows) return err(operationFailed("Failed to check IBAN", rows.error()));
  return !rows->empty();
}

// If several formats are active, the oldest wins, with id breaking ties.
Result<std::optional<BillCodeFormat>> BillingStore::getActiveFormat(const std::string& billingAccountId) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kFormatColumns) +
                                   " FROM bill_code_formats WHERE billing_account_id = ? AND active = 1 "
                                   "ORDER BY created_at ASC, id ASC LIMIT 1",
                               {billingAccountId});
  if (!rows) return err(operationFailed("Failed to get active bill code format", rows.error()));
  if (rows->empty()) return std::optional<BillCodeFormat>{};
  return formatFromRow(rows->front());
}

// Does not filter on active, so inactive formats are found too.
Result<std::optional<BillCodeFormat>> BillingStore::getFormat(const std::string& formatId) {
  const auto rows = tx_.select(
      std::string("SELECT ") + std::string(kFormatColumns) + " FROM bill_code_formats WHERE id = ?", {formatId});
  if (!rows) return err(operationFailed("Failed to get bill code format", rows.error()));
  if (rows->empty()) return std::optional<BillCodeFormat>{};
  return formatFromRow(rows->front());
}

Result<std::vector<BillCodeSequence>> BillingStore::getActiveSequences(const std::string& formatId) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kSequenceColumns) +
                                   " FROM bill_code_sequences WHERE format_id = ? AND active = 1 "
                                   "ORDER BY year ASC, direction ASC",
                               {formatId});
  if (!rows) return err(operationFailed("Failed to get bill code sequences", rows.error()));
  std::vector<BillCodeSequence> out;
  for (const auto& row : *rows) {
    if (auto sequence = sequenceFromRow(row)) out.push_back(std::move(*sequence));
  }
  return out;
}

// Does not filter on active; callers get inactive sequences as well.
Result<std::optional<BillCodeSequence>> BillingStore::getSequence(const std::string& formatId, int year,
                                                                  BillCodeDirection direction) {
  const auto rows = tx_.select(std::string("SELECT ") + std::string(kSequenceColumns) +
                                   " FROM bill_code_sequences WHERE format_id = ? AND year = ? AND direction = ?",
                               {formatId, year, toString(direction)});
  if (!rows) return err(operationFailed("Failed to get sequence", rows.error()));
  if (rows->empty()) return std::optional<BillCodeSequence>{};
  return sequenceFromRow(rows->front());
}

// The conflict target is (format_id, year, direction). On conflict, the counter, offset, active
// flag and updated_at are replaced, while created_at keeps its first value.
Result<void> BillingStore::upsertSequence(const BillCodeSequence& sequence, std::int64_t now) {
  const auto written = tx_.execute(
      "INSERT INTO bill_code_sequences (format_id, year, direction, counter, active, created_at, updated_at, "
      "start_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (format_id, year, direction) DO UPDATE SET counter = excluded.counter, "
      "start_offset = excluded.start_offset, active = excluded.active, updated_at = excluded.updated_at",
      {sequence.formatId, sequence.year, toString(sequence.direction), sequence.counter, sequence.active, now, now,
       sequence.startOffset});
  if (!written) return err(operationFailed("Failed to upsert sequence", written.error()));
  return {};
}

}  // namespace caravell::billing
