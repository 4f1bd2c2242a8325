#pragma once
// The billing tables, read and written inside the caller's transaction, so
// every check and the write it guards see the same data. Database errors come
// back as DatabaseFailure "<operation>: <cause>"; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/billing/domain/billing_account.hpp"

namespace caravell::billing {

// A field an update may set: absent (unchanged), null (cleared) or a value.
template <class T>
using Patch = std::optional<std::optional<T>>;

struct CreateBillingAccountData {
  std::string id;
  std::string userId;
  bool isDefault = false;
  std::string countryCode;
  std::vector<double> allowedPercentages;
  std::optional<std::string> displayName;
  std::optional<std::string> preferredExportFormat;
  // Issuer data the account starts with (the default account's example issuer).
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> psychotherapyMethod;
  std::optional<std::string> profession;
  std::optional<std::string> iban;
  std::optional<std::string> addressLine1;
  std::optional<std::string> addressLine2;
};

struct CreateBillCodeFormatData {
  std::string id;
  std::string billingAccountId;
  std::string pattern;
  std::int64_t startNumber = 0;
};

// Only the account's own fields: ids, flags and timestamps are not among them.
struct UpdateBillingAccountData {
  Patch<std::string> countryCode;
  Patch<std::vector<double>> allowedPercentages;
  Patch<std::string> firstName;
  Patch<std::string> lastName;
  Patch<std::string> psychotherapyMethod;
  Patch<std::string> profession;
  Patch<std::string> iban;
  Patch<std::string> bankAccountName;
  Patch<std::int64_t> paymentDeadlineInDays;
  Patch<std::string> addressLine1;
  Patch<std::string> addressLine2;
  Patch<std::string> addressLine3;
  Patch<std::string> displayName;
  Patch<std::string> practiceName;
  Patch<std::string> email;
  Patch<std::string> phone;
  Patch<std::string> website;
  Patch<std::string> invoiceHeading;
  Patch<std::string> preferredExportFormat;
  Patch<std::string> helloCashAuthString;
  Patch<std::string> helloCashActiveType;
  std::optional<bool> helloCashTestMode;  // the column holds no null
};

class BillingStore {
 public:
  explicit BillingStore(db::Transaction& tx) : tx_(tx) {}

  // The account, its format, and the income and expense sequences of `year`
  // (counter 0, offset 0). A second active account of the user hits the unique
  // index and answers BillingAccountAlreadyExistsFailure.
  Result<void> create(const CreateBillingAccountData& account, const CreateBillCodeFormatData& format, int year,
                      std::int64_t now);

  // The oldest non-deleted account of the user (created_at, then id).
  Result<std::optional<BillingAccount>> getDefault(const std::string& userId);
  Result<std::optional<BillingAccount>> getById(const std::string& id);
  // Non-deleted accounts, oldest first.
  Result<std::vector<BillingAccount>> findAllByUser(const std::string& userId);
  // "Billing account not found" when no active account has the id.
  Result<void> update(const std::string& id, const UpdateBillingAccountData& data, std::int64_t now);
  Result<void> softDelete(const std::string& id, std::int64_t now);
  Result<bool> isIbanInUse(const std::string& iban, const std::string& excludeAccountId);

  Result<std::optional<BillCodeFormat>> getActiveFormat(const std::string& billingAccountId);
  Result<std::optional<BillCodeFormat>> getFormat(const std::string& formatId);
  Result<std::vector<BillCodeSequence>> getActiveSequences(const std::string& formatId);
  // The row whatever its `active` flag.
  Result<std::optional<BillCodeSequence>> getSequence(const std::string& formatId, int year,
                                                      BillCodeDirection direction);
  // Sets counter, offset, active and updated_at of the (format, year, direction)
  // row, or inserts it; the unique key keeps one row per triple.
  Result<void> upsertSequence(const BillCodeSequence& sequence, std::int64_t now);

 private:
  db::Transaction& tx_;
};

}  // namespace caravell::billing
