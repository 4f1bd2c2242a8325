#pragma once
// Billing accounts and bill-code numbering. Everything that reads a value and
// then writes depending on it runs in one transaction: the lane keeps every
// other statement out, so no number is ever handed out twice or skipped.
//
// Numbers are allocated and given back only inside the caller's transaction,
// together with the insert or delete of the document that carries the code, so
// a failed insert takes its number back with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/billing/data/billing_store.hpp"
#include "features/billing/domain/billing_account.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::billing {

inline constexpr std::int64_t kMaxBillCodeStartOffset = 9'999'999;
inline constexpr std::int64_t kMaxPaymentDeadlineInDays = 9'999;

struct BillCodeSequenceSummary {
  int year = 0;
  BillCodeDirection direction = BillCodeDirection::Income;
  std::int64_t counter = 0;
  std::int64_t startOffset = 0;
  bool active = true;
};

struct BillCodeFormatSummary {
  std::string id;
  std::string pattern;
  std::int64_t startNumber = 0;
  bool active = true;
  std::vector<BillCodeSequenceSummary> sequences;
};

// Numbering of one direction in the current year.
struct DirectionNumbering {
  std::optional<std::string> nextCodePreview;
  std::optional<std::string> lastCode;
  std::int64_t startOffset = 0;
  bool locked = false;
};

// What the screens and other features receive. Holds the account with its
// HelloCash token; `billingSummaryToJson` masks the token for the page.
struct BillingAccountSummary {
  BillingAccount account;
  VatConfig vat;  // for the stored country
  BillingAccountReadiness readiness;
  std::optional<BillCodeFormatSummary> activeFormat;
  int year = 0;
  DirectionNumbering income;
  DirectionNumbering expense;
};

// Fields the invoice-data screen and the cash-register settings may change. An
// absent field stays; null clears it.
struct UpdateInvoiceInfoRequest {
  Patch<std::string> firstName;
  Patch<std::string> lastName;
  Patch<std::string> displayName;
  Patch<std::string> practiceName;
  Patch<std::string> psychotherapyMethod;
  Patch<std::string> profession;
  Patch<std::string> iban;
  Patch<std::string> bankAccountName;
  Patch<std::int64_t> paymentDeadlineInDays;
  Patch<std::string> addressLine1;
  Patch<std::string> addressLine2;
  Patch<std::string> addressLine3;
  Patch<std::string> email;
  Patch<std::string> phone;
  Patch<std::string> website;
  Patch<std::string> invoiceHeading;
  Patch<std::string> helloCashAuthString;
  Patch<std::string> helloCashActiveType;
  std::optional<bool> helloCashTestMode;
};

struct UpdateTaxProfileRequest {
  std::string countryCode;
  // Absent: the country's standard rates.
  std::optional<std::vector<double>> allowedPercentages;
};

// What the page sees in place of a stored HelloCash token; sending it back
// leaves the token as it is.
std::string maskSecret(const std::string& secret);

class BillingUseCases {
 public:
  // Bill numbers count per year of the practice's local day.
  explicit BillingUseCases(db::DatabaseClient& database, const Clock& clock = systemClock(),
                           TimeZone zone = TimeZone::machine());

  // The user's account id; creates the default account when there is none.
  // Two callers at once end with one account and both get its id.
  Result<std::string> bootstrapBillingAccount(const std::string& userId, const std::string& countryCode);
  Result<std::string> createDefaultBillingAccount(const std::string& userId, const std::string& countryCode) {
    return bootstrapBillingAccount(userId, countryCode);
  }
  // Exactly one account per user: always refused.
  Result<std::string> createAdditionalBillingAccount(const std::string& userId, const std::string& countryCode);
  // The canonical active account id (the oldest when a bad restore left several).
  Result<std::optional<std::string>> assertSingleActiveBillingAccount(const std::string& userId);

  Result<std::vector<BillingAccountSummary>> listBillingAccounts(const std::string& userId);
  Result<std::optional<BillingAccountSummary>> getDefaultBillingAccount(const std::string& userId);
  Result<std::optional<BillingAccountSummary>> getBillingAccountById(const std::string& accountId);

  // Checks every value first (IBAN check digits, lengths, choices) and changes
  // nothing when one is refused.
  Result<void> updateInvoiceInformation(const std::string& accountId, const UpdateInvoiceInfoRequest& request);
  Result<void> updateTaxProfile(const std::string& accountId, const UpdateTaxProfileRequest& request);
  Result<void> deactivateBillingAccount(const std::string& accountId);

  // ---- inside the caller's transaction ----
  // Consumes the next number of the date's year (now when absent) and direction.
  Result<std::string> generateNextBillCode(db::Transaction& tx, const std::string& formatId,
                                           BillCodeDirection direction, std::optional<TimePoint> date = {});
  Result<std::string> previewNextBillCode(db::Transaction& tx, const std::string& formatId,
                                          BillCodeDirection direction, std::optional<TimePoint> date = {});
  Result<std::string> peekNextBillCode(db::Transaction& tx, const std::string& billingAccountId,
                                       BillCodeDirection direction, std::optional<TimePoint> date = {});
  Result<std::optional<std::string>> getLastBillCode(db::Transaction& tx, const std::string& formatId,
                                                     BillCodeDirection direction,
                                                     std::optional<TimePoint> date = {});
  // Gives the last number of that year and direction back. The caller has made
  // sure its document is the last one issued there.
  Result<void> rollbackLastBillCode(db::Transaction& tx, const std::string& formatId, BillCodeDirection direction,
                                    std::optional<TimePoint> date = {});
  // The numbers a previous system already issued in that year and direction;
  // the next code is offset + 1. Refused once the year has its first number.
  Result<void> setBillCodeStartOffset(db::Transaction& tx, const std::string& billingAccountId,
                                      BillCodeDirection direction, std::int64_t startOffset,
                                      std::optional<TimePoint> date = {});

  // ---- each in a transaction of its own ----
  Result<std::string> peekNextBillCode(const std::string& billingAccountId, BillCodeDirection direction,
                                       std::optional<TimePoint> date = {});
  Result<std::string> previewNextBillCode(const std::string& formatId, BillCodeDirection direction,
                                          std::optional<TimePoint> date = {});
  Result<std::optional<std::string>> getLastBillCode(const std::string& formatId, BillCodeDirection direction,
                                                     std::optional<TimePoint> date = {});
  Result<void> setBillCodeStartOffset(const std::string& billingAccountId, BillCodeDirection direction,
                                      std::int64_t startOffset, std::optional<TimePoint> date = {});

  // The account's VAT percentages (nothing when it lists none or the user has no account).
  Result<std::optional<std::vector<double>>> allowedVatPercentages(const std::string& userId);

 private:
  std::int64_t nowSeconds() const;
  Result<BillingAccountSummary> summarize(BillingStore& store, const BillingAccount& account);

  db::DatabaseClient& database_;
  const Clock& clock_;
  TimeZone zone_;
};

// For the login: makes sure the user has a billing account, with the user's
// country ("AT" when blank). Safe when two callers race: one account results.
Result<> ensureBillingAccount(db::DatabaseClient& database, const std::string& userId, const std::string& country);

}  // namespace caravell::billing
