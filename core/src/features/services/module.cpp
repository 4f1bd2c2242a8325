#include "features/services/module.hpp"

#include "features/billing/domain/billing_seams.hpp"
#include "features/services/commands.hpp"

namespace caravell::services {

// The service dialog offers the billing account's VAT rates (the standard ones when it lists none).
void install(FeatureContext& ctx) {
  auto billing = ctx.seams.get<billing::BillingSeams>();
  registerServicesCommands(ctx.commands, ServicesCommandDeps{.database = ctx.database,
                                                             .session = ctx.session,
                                                             .events = ctx.events,
                                                             .clock = ctx.clock,
                                                             .allowedVatPercentages = billing->allowedVatPercentages});
}

}  // namespace caravell::services
