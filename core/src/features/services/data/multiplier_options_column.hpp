#pragma once
// The `multiplier_options` column: a JSON array of {value, isRecommended, label?},
// an empty list stored as NULL. Text that does not parse reads as absent.
#include <optional>
#include <string>
#include <vector>

#include "features/services/domain/catalog_entry.hpp"

namespace caravell::services {

std::optional<std::string> multiplierOptionsToText(const std::optional<std::vector<MultiplierOption>>& options);
std::optional<std::vector<MultiplierOption>> multiplierOptionsFromText(const std::optional<std::string>& text);

}  // namespace caravell::services
