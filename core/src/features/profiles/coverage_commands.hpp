#pragma once
// Commands "profiles.*" for coverage: a client's providers, their grants and the
// sessions that draw on them.
#include "db/database_client.hpp"
#include "platform/clock.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

// profiles.getCoverageProviders, .getSessionsForCoverageProvider, .createCoverageProvider,
// .updateCoverageProvider, .deleteCoverageProvider, .createCoverageGrant,
// .updateCoverageGrant, .deleteCoverageGrant. The table must have the session.
void registerCoverageCommands(CommandTable& table, db::DatabaseClient& database, const Clock& clock);

}  // namespace caravell
