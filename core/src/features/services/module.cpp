#include "features/services/module.hpp"

#include "features/billing/domain/billing_seams.hpp"
#include "features/services/commands.hpp"
#include "features/services/domain/catalog_seams.hpp"

namespace caravell::services {

// The service dialog offers the billing account's VAT rates (the standard ones when it
// lists none). Features built on the catalogs join the bootstrap through AfterCatalogsSeeded.
void install(FeatureContext& ctx) {
  auto billing = ctx.seams.get<billing::BillingSeams>();
  auto afterSeeding = std::make_shared<AfterCatalogsSeeded>();
  ctx.seams.provide(afterSeeding);
  registerServicesCommands(ctx.commands, ServicesCommandDeps{.database = ctx.database,
                                                             .session = ctx.session,
                                                             .events = ctx.events,
                                                             .clock = ctx.clock,
                                                             .allowedVatPercentages = billing->allowedVatPercentages,
                                                             .afterSeeding = afterSeeding});
}

}  // namespace caravell::services
