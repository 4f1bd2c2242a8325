#pragma once
// What other features may ask about the switches: the user's current set (the
// defaults when none is stored).
#include <functional>
#include <string>

#include "common/result.hpp"
#include "features/feature_toggles/domain/feature_toggles.hpp"

namespace caravell::feature_toggles {

struct FeatureToggleSeams {
  std::function<Result<FeatureToggles>(const std::string& userId)> read;
};

}  // namespace caravell::feature_toggles
