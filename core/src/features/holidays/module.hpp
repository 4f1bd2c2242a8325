/*
 * Declares the entry point that installs the holidays feature.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::holidays {

void install(FeatureContext& ctx);

}  // namespace caravell::holidays
