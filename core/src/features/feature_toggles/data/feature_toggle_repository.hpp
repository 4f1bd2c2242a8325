#pragma once
// The switches in `feature_toggles`, one row per user (unique on user_id). A change
// is one statement that inserts the row or updates only the named switches, so two
// writers never make two rows nor undo each other's other switches.
#include <optional>
#include <string>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/feature_toggles/domain/feature_toggles.hpp"
#include "platform/clock.hpp"

namespace caravell::feature_toggles {

class FeatureToggleRepository {
 public:
  FeatureToggleRepository(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}

  // The stored row, or nothing.
  Result<std::optional<FeatureToggles>> find(const std::string& userId) const;
  // The stored row, or the defaults.
  Result<FeatureToggles> get(const std::string& userId) const;
  // Writes the named switches (a new row takes the defaults for the others); answers the whole set.
  Result<FeatureToggles> update(const std::string& userId, const FeatureTogglePatch& patch) const;

 private:
  db::DatabaseClient& database_;
  const Clock& clock_;
};

}  // namespace caravell::feature_toggles
