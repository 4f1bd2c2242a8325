/*
 * Derives values from a billing account: the next and last bill numbers of a format and its
 * sequence, VAT rates per country, the display name, and whether the account is ready to invoice.
 * describeBillingAccountReadiness checks each required field for a blank, example or invalid
 * value. applyInvoiceFieldPlaceholders turns that list into a rendering copy in which a missing
 * name or address shows a placeholder and an unusable IBAN is removed.
 */
#include "features/billing/domain/billing_account.hpp"

#include <cctype>

#include "common/unicode_text.hpp"
#include "features/billing/domain/iban.hpp"

namespace caravell::billing {
namespace {

// The value is trimmed first, so the example with surrounding whitespace still counts as the
// example.
bool isExample(const std::optional<std::string>& value, std::string_view example) {
  return value && trimText(*value) == example;
}

// The whole display name is compared, so a displayName typed as the example first and last name
// joined by one space also counts.
bool isExampleName(const BillingAccount& account) {
  const auto name = billingAccountDisplayName(account);
  return name && *name == std::string(ExampleIssuer::firstName) + " " + std::string(ExampleIssuer::lastName);
}

// Whitespace is stripped and letters are upper-cased, so the example IBAN typed in lower case or
// in groups of four still matches.
bool isExampleIban(const std::optional<std::string>& iban) {
  if (!iban) return false;
  std::string bare = stripIban(*iban);
  for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return bare == ExampleIssuer::iban;
}

}  // namespace

bool hasText(const std::optional<std::string>& text) { return text && !trimText(*text).empty(); }

// A null sequence counts as offset 0 and counter 0. With startNumber 100, offset 5 and counter 2,
// the next number is 108; with nothing set it is 1.
std::int64_t nextNumber(const BillCodeFormat& format, const BillCodeSequence* sequence) {
  const std::int64_t offset = sequence ? sequence->startOffset : 0;
  const std::int64_t counter = sequence ? sequence->counter : 0;
  return format.startNumber + offset + counter + 1;
}

std::optional<std::int64_t> lastNumber(const BillCodeFormat& format, const BillCodeSequence* sequence) {
  // When there is no sequence or the counter is 0 or less, there is nothing to report. Otherwise
  // this is one below nextNumber: 100 + 5 + 2 = 107.
  if (!sequence || sequence->counter <= 0) return std::nullopt;
  return format.startNumber + sequence->startOffset + sequence->counter;
}

VatConfig getVatConfig(std::string_view countryCode) {
  if (countryCode == "AT") return {"AT", 20, {20, 10, 13, 0}};
  if (countryCode == "DE") return {"DE", 19, {19, 7, 0}};
  // Any other code gets an empty country code, a default of 0 and 0 as the only allowed rate.
  return {"", 0, {0}};
}

std::optional<std::string> billingAccountDisplayName(const BillingAccount& account) {
  if (hasText(account.displayName)) return *account.displayName;
  // Trimming the joined text removes the joining blank when one part is missing: only "Huber"
  // gives "Huber", and no names give nothing.
  const std::string joined = trimText(account.firstName.value_or("") + " " + account.lastName.value_or(""));
  if (joined.empty()) return std::nullopt;
  return joined;
}

std::string_view toString(BillingAccountRequiredField field) {
  switch (field) {
    case BillingAccountRequiredField::Name: return "name";
    case BillingAccountRequiredField::Address: return "address";
    case BillingAccountRequiredField::Country: return "country";
    case BillingAccountRequiredField::PaymentDeadline: return "paymentDeadline";
    case BillingAccountRequiredField::Iban: return "iban";
  }
  // Reached only for a value outside the enum.
  return "name";
}

BillingAccountReadiness describeBillingAccountReadiness(const BillingAccount& account) {
  using F = BillingAccountRequiredField;
  BillingAccountReadiness readiness;
  auto& missing = readiness.missing;

  // For each field only the first matching case is recorded, so every field adds at most one
  // entry, and the entries follow the declared field order.
  if (!billingAccountDisplayName(account)) missing.push_back({F::Name, MissingReason::Blank});
  else if (isExampleName(account)) missing.push_back({F::Name, MissingReason::ExampleValue});

  if (!hasText(account.addressLine1)) missing.push_back({F::Address, MissingReason::Blank});
  else if (isExample(account.addressLine1, ExampleIssuer::addressLine1)) {
    missing.push_back({F::Address, MissingReason::ExampleValue});
  }

  if (!hasText(account.countryCode)) missing.push_back({F::Country, MissingReason::Blank});

  // Any positive number of days passes; zero or less counts as blank.
  if (account.paymentDeadlineInDays <= 0) missing.push_back({F::PaymentDeadline, MissingReason::Blank});

  if (!hasText(account.iban)) missing.push_back({F::Iban, MissingReason::Blank});
  else if (isExampleIban(account.iban)) missing.push_back({F::Iban, MissingReason::ExampleValue});
  else if (!checkIban(*account.iban).normalized) missing.push_back({F::Iban, MissingReason::Invalid});

  readiness.ready = missing.empty();
  return readiness;
}

PlaceholderAccount applyInvoiceFieldPlaceholders(const BillingAccount& account) {
  using F = BillingAccountRequiredField;
  const auto readiness = describeBillingAccountReadiness(account);
  // The copy starts identical to the account; a ready account comes back unchanged, with no
  // placeholders and an empty list.
  PlaceholderAccount out{account, false, {}};
  if (readiness.ready) return out;

  out.hasPlaceholders = true;
  for (const auto& [field, reason] : readiness.missing) {
    out.missing.push_back(field);
    switch (field) {
      case F::Name:
        // The placeholder goes into displayName, which billingAccountDisplayName prefers. For an
        // example name, first and last name are also cleared so the example appears nowhere in the
        // copy.
        out.account.displayName = std::string(InvoiceFieldPlaceholders::name);
        if (reason == MissingReason::ExampleValue) {
          out.account.firstName.reset();
          out.account.lastName.reset();
        }
        break;
      case F::Address:
        out.account.addressLine1 = std::string(InvoiceFieldPlaceholders::address);
        // The second address line is cleared only while it still holds the example, so a real
        // second line stays under the placeholder.
        if (isExample(out.account.addressLine2, ExampleIssuer::addressLine2)) out.account.addressLine2.reset();
        break;
      case F::Iban:
        // Blank, example and invalid IBANs alike are removed from the copy.
        out.account.iban.reset();
        break;
      case F::Country:
      // These stay as stored and appear only in `missing`.
      case F::PaymentDeadline:
        break;
    }
  }
  return out;
}

}  // namespace caravell::billing
