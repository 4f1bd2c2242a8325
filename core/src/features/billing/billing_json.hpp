#pragma once
// The billing account as the page receives it (the commands' mapping). The HelloCash token never leaves
// in clear: the page sees a mask and whether a token is set.
#include <vector>

#include <nlohmann/json.hpp>

#include "features/billing/application/billing_use_cases.hpp"

namespace caravell::billing {

nlohmann::json percentagesToJson(const std::vector<double>& percentages);
nlohmann::json readinessToJson(const BillingAccountReadiness& readiness);
nlohmann::json vatConfigToJson(const VatConfig& vat);
nlohmann::json billingSummaryToJson(const BillingAccountSummary& summary);

}  // namespace caravell::billing
