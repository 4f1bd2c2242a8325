/*
 * Turns billing data into the JSON objects the screens read. Percentages go through one helper
 * that writes whole numbers as integers, which both the VAT config and the account summary use.
 * billingSummaryToJson flattens the account, its VAT defaults, readiness, active bill-code format
 * and the current year's numbering into one object, and sends the HelloCash token only in masked
 * form.
 */
#include "features/billing/billing_json.hpp"

#include <cmath>
#include <cstdint>

#include "common/json_helpers.hpp"

namespace caravell::billing {
namespace {

using nlohmann::json;

std::string_view reasonName(MissingReason reason) {
  switch (reason) {
    case MissingReason::Blank: return "blank";
    case MissingReason::ExampleValue: return "exampleValue";
    case MissingReason::Invalid: return "invalid";
  }
  // Reached only for a value outside the listed cases, which then reads as "blank".
  return "blank";
}

}  // namespace

json percentagesToJson(const std::vector<double>& percentages) {
  json list = json::array();
  for (double p : percentages) {
    // Whole numbers are written without a fraction, so 20.0 becomes 20 while 10.5 stays 10.5. The
    // 1e15 bound keeps the cast inside the int64 range, and NaN or infinity fail the checks and
    // stay doubles.
    if (std::floor(p) == p && std::abs(p) < 1e15) list.push_back(static_cast<std::int64_t>(p));
    else list.push_back(p);
  }
  return list;
}

json readinessToJson(const BillingAccountReadiness& readiness) {
  json missing = json::array();
  json details = json::array();
  // Each missing field appears twice: as a bare name in "missing" and with its reason in
  // "details", in the same order.
  for (const auto& m : readiness.missing) {
    missing.push_back(toString(m.field));
    details.push_back({{"field", toString(m.field)}, {"reason", reasonName(m.reason)}});
  }
  return {{"ready", readiness.ready}, {"missing", missing}, {"details", details}};
}

json vatConfigToJson(const VatConfig& vat) {
  // Wraps the single default in a one-element list to reuse the integer rule; front() is safe
  // because that list always has exactly one element.
  const json defaultPercentage = percentagesToJson({vat.defaultPercentage}).front();
  return {{"countryCode", vat.countryCode},
          {"defaultPercentage", defaultPercentage},
          {"allowedPercentages", percentagesToJson(vat.allowedPercentages)}};
}

json billingSummaryToJson(const BillingAccountSummary& summary) {
  const BillingAccount& a = summary.account;
  // Joins first and last name with a space only when both have text; a blank first name leaves the
  // last name alone, and no name at all gives null below.
  std::string joinedName = a.firstName.value_or("");
  if (!a.lastName.value_or("").empty()) joinedName += (joinedName.empty() ? "" : " ") + *a.lastName;
  // Counts only these seven fields; contact data such as email or phone alone does not set
  // hasInvoiceInfo.
  const bool hasInvoiceInfo = hasText(a.firstName) || hasText(a.lastName) || hasText(a.psychotherapyMethod) ||
                              hasText(a.profession) || hasText(a.iban) || hasText(a.addressLine1) ||
                              hasText(a.addressLine2);

  json activeFormat = nullptr;
  if (summary.activeFormat) {
    json sequences = json::array();
    for (const auto& s : summary.activeFormat->sequences) {
      // nextCounter is the stored counter plus one, e.g. counter 41 gives 42; the start offset is
      // sent separately and not added here.
      sequences.push_back({{"year", s.year},
                           {"direction", toString(s.direction)},
                           {"counter", s.counter},
                           {"startOffset", s.startOffset},
                           {"active", s.active},
                           {"nextCounter", s.counter + 1}});
    }
    activeFormat = {{"id", summary.activeFormat->id},
                    {"pattern", summary.activeFormat->pattern},
                    {"startNumber", summary.activeFormat->startNumber},
                    {"active", summary.activeFormat->active},
                    {"sequences", sequences}};
  }
  // The page gets maskSecret's output, never the raw token, plus a flag saying whether any token
  // is stored.
  const bool tokenSet = hasText(a.helloCashAuthString);

  // The default VAT rate comes from the country config in summary.vat, while allowedPercentages
  // are the account's own list.
  return {
      {"id", a.id},
      {"userId", a.userId},
      {"isDefault", a.isDefault},
      {"displayName", orNull(a.displayName)},
      {"resolvedDisplayName", orNull(billingAccountDisplayName(a))},
      {"practiceName", orNull(a.practiceName)},
      {"countryCode", orNull(a.countryCode)},
      {"defaultVatPercentage", percentagesToJson({summary.vat.defaultPercentage}).front()},
      {"allowedPercentages", percentagesToJson(a.allowedPercentages)},
      {"firstName", orNull(a.firstName)},
      {"lastName", orNull(a.lastName)},
      {"invoiceName", joinedName.empty() ? json(nullptr) : json(joinedName)},
      {"psychotherapyMethod", orNull(a.psychotherapyMethod)},
      {"profession", orNull(a.profession)},
      {"iban", orNull(a.iban)},
      {"bankAccountName", orNull(a.bankAccountName)},
      {"paymentDeadlineInDays", a.paymentDeadlineInDays},
      {"addressLine1", orNull(a.addressLine1)},
      {"addressLine2", orNull(a.addressLine2)},
      {"addressLine3", orNull(a.addressLine3)},
      {"email", orNull(a.email)},
      {"phone", orNull(a.phone)},
      {"website", orNull(a.website)},
      {"invoiceHeading", orNull(a.invoiceHeading)},
      {"preferredExportFormat", orNull(a.preferredExportFormat)},
      {"hasInvoiceInfo", hasInvoiceInfo},
      {"readiness", readinessToJson(summary.readiness)},
      {"activeFormat", activeFormat},
      {"numberingYear", summary.year},
      {"incomeNextCodePreview", orNull(summary.income.nextCodePreview)},
      {"incomeLastCode", orNull(summary.income.lastCode)},
      {"expenseNextCodePreview", orNull(summary.expense.nextCodePreview)},
      {"expenseLastCode", orNull(summary.expense.lastCode)},
      {"incomeStartOffset", summary.income.startOffset},
      {"expenseStartOffset", summary.expense.startOffset},
      {"incomeNumberingLocked", summary.income.locked},
      {"expenseNumberingLocked", summary.expense.locked},
      {"helloCashAuthString", tokenSet ? json(maskSecret(*a.helloCashAuthString)) : json(nullptr)},
      {"helloCashAuthStringSet", tokenSet},
      {"helloCashActiveType", orNull(a.helloCashActiveType)},
      {"helloCashTestMode", a.helloCashTestMode},
  };
}

}  // namespace caravell::billing
