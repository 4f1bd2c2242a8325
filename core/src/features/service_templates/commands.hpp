#pragma once
// Commands "service_templates.*": the logged-in user's service templates.
#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "db/database_client.hpp"
#include "platform/clock.hpp"

namespace caravell {

struct ServiceTemplatesCommandDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  const Clock& clock;
};

void registerServiceTemplatesCommands(CommandTable& table, ServiceTemplatesCommandDeps deps);

}  // namespace caravell
