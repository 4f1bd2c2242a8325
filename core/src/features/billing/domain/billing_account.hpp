#pragma once
// The practice's invoicing identity: who issues invoices, where clients pay,
// which VAT rates apply, and the number pattern with its yearly counters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/billing/domain/bill_code.hpp"

namespace caravell::billing {

inline constexpr std::int64_t kDefaultPaymentDeadlineInDays = 21;
inline constexpr std::size_t kBankAccountNameMaxLength = 70;

struct BillingAccount {
  std::string id;
  std::string userId;
  bool isDefault = false;
  bool isDeleted = false;
  std::optional<std::string> countryCode;
  std::vector<double> allowedPercentages;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> psychotherapyMethod;
  std::optional<std::string> profession;
  std::optional<std::string> iban;
  std::optional<std::string> bankAccountName;
  // The stored value may be anything; a missing one reads as 21.
  std::int64_t paymentDeadlineInDays = kDefaultPaymentDeadlineInDays;
  std::optional<std::string> addressLine1;
  std::optional<std::string> addressLine2;
  std::optional<std::string> addressLine3;
  std::optional<std::string> displayName;
  std::optional<std::string> practiceName;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> website;
  std::optional<std::string> invoiceHeading;
  std::optional<std::string> preferredExportFormat;  // 'bmd', 'datev_at', 'datev_de'
  std::optional<std::string> helloCashAuthString;
  std::optional<std::string> helloCashActiveType;    // 'none', 'hellocash'
  bool helloCashTestMode = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct BillCodeFormat {
  std::string id;
  std::string billingAccountId;
  std::string pattern;
  std::int64_t startNumber = 0;
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct BillCodeSequence {
  std::string formatId;
  int year = 0;
  BillCodeDirection direction = BillCodeDirection::Income;
  std::int64_t counter = 0;
  std::int64_t startOffset = 0;
  bool active = true;
  std::int64_t createdAt = 0;
  std::optional<std::int64_t> updatedAt;
};

// The number a sequence hands out next, and the last one it handed out (only
// after at least one allocation).
std::int64_t nextNumber(const BillCodeFormat& format, const BillCodeSequence* sequence);
std::optional<std::int64_t> lastNumber(const BillCodeFormat& format, const BillCodeSequence* sequence);

// VAT per country: "AT", "DE", anything else (stored as "").
struct VatConfig {
  std::string countryCode;
  double defaultPercentage = 0;
  std::vector<double> allowedPercentages;
};
VatConfig getVatConfig(std::string_view countryCode);

// `displayName` when it has text, else first and last name joined, else nothing.
std::optional<std::string> billingAccountDisplayName(const BillingAccount& account);

enum class BillingAccountRequiredField { Name, Address, Country, PaymentDeadline, Iban };
std::string_view toString(BillingAccountRequiredField field);

// Why a required field counts as missing.
enum class MissingReason { Blank, ExampleValue, Invalid };

struct MissingField {
  BillingAccountRequiredField field;
  MissingReason reason;
  bool operator==(const MissingField&) const = default;
};

struct BillingAccountReadiness {
  bool ready = false;
  std::vector<MissingField> missing;  // in the order name, address, country, paymentDeadline, iban
};

// A field counts as missing when it is blank, still holds the example value the
// account was created with (invoices would name a stranger and send the money to
// the example IBAN), or, for the IBAN, fails its check digits.
BillingAccountReadiness describeBillingAccountReadiness(const BillingAccount& account);

// The example issuer the default account starts with, so the first invoice
// preview is complete. Readiness stays false while any of it is left.
struct ExampleIssuer {
  static constexpr std::string_view firstName = "Maria";
  static constexpr std::string_view lastName = "Musterfrau";
  static constexpr std::string_view psychotherapyMethod = "Verhaltenstherapie";
  static constexpr std::string_view profession = "Psychotherapeutin";
  static constexpr std::string_view iban = "AT611904300234573201";
  static constexpr std::string_view addressLine1 = "Musterstraße 12";
  static constexpr std::string_view addressLine2 = "1010 Wien";
};

// German texts that land on invoices in place of missing data.
struct InvoiceFieldPlaceholders {
  static constexpr std::string_view name = "«fehlt: Name»";
  static constexpr std::string_view address = "«fehlt: Adresse»";
  static constexpr std::string_view country = "«fehlt: Land»";
  static constexpr std::string_view paymentDeadline = "«fehlt: Zahlungsfrist»";
  static constexpr std::string_view iban = "«fehlt: IBAN»";
};

struct PlaceholderAccount {
  BillingAccount account;  // a copy for rendering; the stored account is never changed
  bool hasPlaceholders = false;
  std::vector<BillingAccountRequiredField> missing;
};

// A missing name or address becomes its placeholder. The IBAN and the country
// are reported but never faked; an example or invalid IBAN is dropped from the
// copy, so no payment code ever points at it.
PlaceholderAccount applyInvoiceFieldPlaceholders(const BillingAccount& account);

// Text with anything but whitespace.
bool hasText(const std::optional<std::string>& text);

}  // namespace caravell::billing
