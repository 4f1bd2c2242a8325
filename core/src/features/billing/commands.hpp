#pragma once
// Commands "billing.*": the logged-in user's billing account, its invoice data,
// VAT profile and numbering settings. Numbers are never allocated or given back
// from here: that happens only inside the transaction that stores or deletes
// the document carrying the code.
#include <memory>

#include "db/database_client.hpp"
#include "features/billing/application/billing_use_cases.hpp"
#include "features/billing/application/bootstrap_failures.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

struct BillingCommandDeps {
  db::DatabaseClient& database;
  std::shared_ptr<billing::BillingUseCases> useCases;
  // The login's failures to set up the account (nothing: none are kept).
  std::shared_ptr<billing::BootstrapFailures> bootstrapFailures = nullptr;
};

// The table must know the session: every command but getVatConfig needs a login.
void registerBillingCommands(CommandTable& table, BillingCommandDeps deps);

}  // namespace caravell
