/*
 * Declares the install hook for toggle seams and commands.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::feature_toggles {

void install(FeatureContext& ctx);

}  // namespace caravell::feature_toggles
