/*
 * Declares install, which wires the backups feature into a FeatureContext.
 */
#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::backups {

void install(FeatureContext& ctx);

}  // namespace caravell::backups
