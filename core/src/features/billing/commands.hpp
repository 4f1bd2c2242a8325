#pragma once
// Commands "billing.*": the logged-in user's billing account, its invoice data,
// VAT profile and numbering settings. Numbers are never allocated or given back
// from here: that happens only inside the transaction that stores or deletes
// the document carrying the code.
#include "app/command_table.hpp"
#include "app/session_context.hpp"
#include "db/database_client.hpp"
#include "platform/clock.hpp"

namespace caravell {

struct BillingCommandDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  const Clock& clock;
};

void registerBillingCommands(CommandTable& table, BillingCommandDeps deps);

}  // namespace caravell
