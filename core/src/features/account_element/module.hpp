#pragma once
#include "runtime/feature_context.hpp"

namespace caravell::account_element {

// The finance bookings: their commands, and the follow-up seam the invoice and
// cash-register features join.
void install(FeatureContext& ctx);

}  // namespace caravell::account_element
