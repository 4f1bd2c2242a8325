#pragma once
// The VAT rates the entry dialog offers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace caravell::services {

// The rates offered when the billing account lists none: Austria's and Germany's.
inline const std::vector<double> kFallbackVatPercentages = {0, 10, 13, 19, 20};

// Where the active billing account's allowed VAT percentages come from (nothing: the
// account lists none, or there is no account).
using AllowedVatPercentagesSource =
    std::function<Result<std::optional<std::vector<double>>>(const std::string& userId)>;

// Where no billing source is given: no account, so the fallback rates are offered.
Result<std::optional<std::vector<double>>> noBillingAccountVatPercentages(const std::string& userId);

struct TaxRateChoices {
  std::vector<double> percentages;
  bool fromBillingAccount = false;
};

// The account's percentages in their order, without repeats or values outside 0–100;
// the fallback rates when none remain.
TaxRateChoices taxRateChoices(const std::optional<std::vector<double>>& accountPercentages);

}  // namespace caravell::services
