/*
 * Declares install, which sets up the login feature from a FeatureContext.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::auth {

void install(FeatureContext& ctx);

}  // namespace caravell::auth
