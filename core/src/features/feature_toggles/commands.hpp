#pragma once
// Commands "feature_toggles.*": the logged-in user's switches.
#include "db/database_client.hpp"
#include "platform/clock.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

struct FeatureTogglesCommandDeps {
  db::DatabaseClient& database;
  const Clock& clock;
};

// feature_toggles.get {} → the five switches (the defaults when none are stored);
// feature_toggles.update {any of the five booleans, at least one} → the five after the write.
void registerFeatureTogglesCommands(CommandTable& table, FeatureTogglesCommandDeps deps);

}  // namespace caravell
