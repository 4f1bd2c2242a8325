/*
 * Declares the entry point that installs the services feature into a feature context.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::services {

void install(FeatureContext& ctx);

}  // namespace caravell::services
