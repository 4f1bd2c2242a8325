#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::protocol_templates {

// Installs after profiles and sessions: a deleted client or session takes its
// contents and versions along.
void install(FeatureContext& ctx);

}  // namespace caravell::protocol_templates
