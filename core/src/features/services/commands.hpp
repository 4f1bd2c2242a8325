#pragma once
// Commands "services.*": the main and additional service catalogs of the logged-in
// user ("kind": "main" or "additional") and the catalog bootstrap after login.
// Arguments are read in catalog_entry_args.cpp, answers mapped in services_json.cpp.
#include <memory>

#include "db/database_client.hpp"
#include "features/services/application/tax_rate_choices.hpp"
#include "features/services/domain/catalog_seams.hpp"
#include "platform/clock.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/session_context.hpp"

namespace caravell {

struct ServicesCommandDeps {
  db::DatabaseClient& database;
  const SessionContext& session;
  EventBus& events;
  const Clock& clock;
  services::AllowedVatPercentagesSource allowedVatPercentages = services::noBillingAccountVatPercentages;
  // What the bootstrap runs once the catalogs are seeded; none: nothing more.
  std::shared_ptr<const services::AfterCatalogsSeeded> afterSeeding = nullptr;
};

// The table must have the session.
void registerServicesCommands(CommandTable& table, ServicesCommandDeps deps);

}  // namespace caravell
