/*
 * Declares the export feature's install hook over a feature context.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::exports {

void install(FeatureContext& ctx);

}  // namespace caravell::exports
