#pragma once
// Commands "billing.*": the logged-in user's billing account, its invoice data,
// VAT profile and numbering settings. Numbers are never allocated or given back
// from here: that happens only inside the transaction that stores or deletes
// the document carrying the code.
#include <memory>

#include "app/command_table.hpp"
#include "app/session_context.hpp"
#include "db/database_client.hpp"
#include "features/billing/application/bootstrap_failures.hpp"
#include "platform/clock.hpp"

namespace caravell {

struct BillingCommandDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  const Clock& clock;
  // The login's failures to set up the account (nothing: none are kept).
  std::shared_ptr<billing::BootstrapFailures> bootstrapFailures = nullptr;
};

void registerBillingCommands(CommandTable& table, BillingCommandDeps deps);

}  // namespace caravell
