#include "features/sessions/module.hpp"

#include "features/profiles/domain/profile_seams.hpp"
#include "features/sessions/application/session_finance.hpp"
#include "features/sessions/commands.hpp"
#include "features/sessions/data/session_counts.hpp"

namespace caravell::sessions {

void install(FeatureContext& ctx) {
  auto profileSeams = ctx.seams.get<profiles::ProfileSeams>();
  profileSeams->sessionCounts = [&database = ctx.database](const std::vector<std::string>& profileIds) {
    return countSessionsByProfile(database, profileIds);
  };

  auto seams = std::make_shared<SessionSeams>();
  ctx.seams.provide<SessionSeams>(seams);
  ctx.seams.provide<SessionFinance>(std::make_shared<SessionFinance>(ctx.database, ctx.clock, seams));
  registerSessionsCommands(ctx.commands,
                           std::make_shared<SessionUseCases>(ctx.database, ctx.clock, ctx.timeZone, seams));
}

}  // namespace caravell::sessions
