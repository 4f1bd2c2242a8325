/*
 * Declares the install entry of the call-window feature.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::connect {

void install(FeatureContext& ctx);

}  // namespace caravell::connect
