#include "features/billing/module.hpp"

#include "features/billing/application/billing_use_cases.hpp"
#include "features/billing/application/bootstrap_failures.hpp"
#include "features/billing/commands.hpp"
#include "features/billing/domain/billing_seams.hpp"

namespace caravell::billing {

void install(FeatureContext& ctx) {
  auto useCases = std::make_shared<BillingUseCases>(ctx.database, ctx.clock, ctx.timeZone);
  auto bootstrapFailures = std::make_shared<BootstrapFailures>();

  // Every login makes sure the user has a billing account to number bills from;
  // a failure does not stop the login, the billing screen says why invoicing is blocked.
  ctx.lifecycle.afterLogin.add("billing.ensure-account", [&database = ctx.database, bootstrapFailures](
                                                             const SessionUser& user) -> Result<> {
    auto ensured = ensureBillingAccount(database, user.id, user.country.value_or("AT"));
    if (ensured) bootstrapFailures->clear(user.id);
    else bootstrapFailures->record(user.id, ensured.error().message);
    return ensured;
  });

  ctx.seams.provide(std::make_shared<BillingSeams>(BillingSeams{
      .allowedVatPercentages = [useCases](const std::string& userId) { return useCases->allowedVatPercentages(userId); },
  }));

  registerBillingCommands(ctx.commands, BillingCommandDeps{.database = ctx.database,
                                                           .useCases = useCases,
                                                           .bootstrapFailures = bootstrapFailures});
}

}  // namespace caravell::billing
