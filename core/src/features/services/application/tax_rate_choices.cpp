/*
 * Builds the VAT percentages the entry dialog offers from what the billing account allows, and
 * falls back to fixed rates when the account offers none.
 */
#include "features/services/application/tax_rate_choices.hpp"

#include <algorithm>
#include <cmath>

namespace caravell::services {

Result<std::optional<std::vector<double>>> noBillingAccountVatPercentages(const std::string&) {
  return std::optional<std::vector<double>>();
}

TaxRateChoices taxRateChoices(const std::optional<std::vector<double>>& accountPercentages) {
  TaxRateChoices choices;
  if (accountPercentages) {
    for (double percent : *accountPercentages) {
      // Example: {19, 19, 120, 7} keeps {19, 7} with fromBillingAccount true; {150, -1} keeps
      // nothing and gives the fallback with the flag false.
      if (!std::isfinite(percent) || percent < 0 || percent > 100) continue;
      if (std::ranges::find(choices.percentages, percent) != choices.percentages.end()) continue;
      choices.percentages.push_back(percent);
    }
  }
  if (choices.percentages.empty()) {
    choices.percentages = kFallbackVatPercentages;
    return choices;
  }
  choices.fromBillingAccount = true;
  return choices;
}

}  // namespace caravell::services
