#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::sessions {

// For now only the session counts of the profile list; installs after profiles.
void install(FeatureContext& ctx);

}  // namespace caravell::sessions
