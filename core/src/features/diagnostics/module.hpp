#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::diagnostics {

// What the page hands over about itself: its log records, its traces and the
// user's feedback, all through the core's logger and error-reporting client.
void install(FeatureContext& ctx);

}  // namespace caravell::diagnostics
