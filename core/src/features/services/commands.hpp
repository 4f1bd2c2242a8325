#pragma once
// Commands "services.*": the main and additional service catalogs of the logged-in
// user ("kind": "main" or "additional") and the catalog bootstrap after login.
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/session_context.hpp"
#include "db/database_client.hpp"
#include "features/services/application/tax_rate_choices.hpp"
#include "platform/clock.hpp"

namespace caravell {

struct ServicesCommandDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  EventBus& events;
  const Clock& clock;
  services::AllowedVatPercentagesSource allowedVatPercentages = services::noBillingAccountVatPercentages;
};

void registerServicesCommands(CommandTable& table, ServicesCommandDeps deps);

}  // namespace caravell
