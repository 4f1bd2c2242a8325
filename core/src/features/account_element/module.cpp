/*
 * Wires the finance-bookings feature into the runtime. It publishes one shared AccountElementSeams
 * object and builds the use cases over the context's database, clock and time zone, a fresh
 * billing use-case object and the sessions feature's SessionFinance seam. It then registers the
 * booking commands and the finance-overview command, both working on the same use-case object.
 */
#include "features/account_element/module.hpp"

#include "features/account_element/application/account_element_use_cases.hpp"
#include "features/account_element/commands.hpp"
#include "features/account_element/application/finance_overview.hpp"
#include "features/account_element/overview_commands.hpp"
#include "features/account_element/domain/account_element_seams.hpp"

namespace caravell::account_element {

void install(FeatureContext& ctx) {
  auto seams = std::make_shared<AccountElementSeams>();
  // The use cases below receive this same pointer, so what other features attach to it through
  // ctx.seams reaches them.
  ctx.seams.provide<AccountElementSeams>(seams);
  auto useCases = std::make_shared<AccountElementUseCases>(AccountElementDeps{
      .database = ctx.database,
      .clock = ctx.clock,
      .zone = ctx.timeZone,
      .billing = std::make_shared<billing::BillingUseCases>(ctx.database, ctx.clock, ctx.timeZone),
      .sessions = ctx.seams.get<sessions::SessionFinance>(),
      .seams = seams,
  });
  registerAccountElementCommands(ctx.commands, useCases, ctx.events);
  // The overview shares the use-case object with the booking commands instead of building a second
  // one.
  registerFinanceOverviewCommands(ctx.commands, std::make_shared<FinanceOverviewUseCase>(
                                                    useCases, ctx.database, ctx.clock,
                                                    ctx.seams.get<sessions::SessionFinance>()));
}

}  // namespace caravell::account_element
