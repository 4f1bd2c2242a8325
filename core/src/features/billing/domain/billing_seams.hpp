#pragma once
// What billing offers other features, published in the seam registry by billing's
// install and answered by the one billing instance (with the injected clock).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace caravell::billing {

struct BillingSeams {
  // The user's billing account's VAT percentages; nothing when it lists none or
  // the user has no account.
  std::function<Result<std::optional<std::vector<double>>>(const std::string& userId)> allowedVatPercentages;
};

}  // namespace caravell::billing
