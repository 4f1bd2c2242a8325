/*
 * Declares the billing feature's install entry point, taking the feature context.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::billing {

void install(FeatureContext& ctx);

}  // namespace caravell::billing
