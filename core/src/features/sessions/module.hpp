#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::sessions {

// The session commands, the session counts of the profile list, and two seams:
// SessionSeams (for the calendar, protocols and documents to join session writes) and
// SessionFinance (billing's hooks). Installs after profiles, services and templates.
void install(FeatureContext& ctx);

}  // namespace caravell::sessions
