#pragma once
// Commands "service_templates.*": the logged-in user's service templates.
#include "db/database_client.hpp"
#include "platform/clock.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

struct ServiceTemplatesCommandDeps {
  db::DatabaseClient& database;
  const Clock& clock;
};

// The table must have the session.
void registerServiceTemplatesCommands(CommandTable& table, ServiceTemplatesCommandDeps deps);

}  // namespace caravell
