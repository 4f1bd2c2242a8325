#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::clinical {

// Installs after profiles: fills the diagnosis labels of the profile header.
void install(FeatureContext& ctx);

}  // namespace caravell::clinical
