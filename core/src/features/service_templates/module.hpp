#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::service_templates {

void install(FeatureContext& ctx);

}  // namespace caravell::service_templates
