#include "features/sessions/module.hpp"

#include "features/profiles/domain/profile_seams.hpp"
#include "features/sessions/data/session_counts.hpp"

namespace caravell::sessions {

void install(FeatureContext& ctx) {
  auto profileSeams = ctx.seams.get<profiles::ProfileSeams>();
  profileSeams->sessionCounts = [&database = ctx.database](const std::vector<std::string>& profileIds) {
    return countSessionsByProfile(database, profileIds);
  };
}

}  // namespace caravell::sessions
