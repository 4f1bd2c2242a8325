/*
 * Declares the entry point that installs the profiles feature into the runtime.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::profiles {

void install(FeatureContext& ctx);

}  // namespace caravell::profiles
