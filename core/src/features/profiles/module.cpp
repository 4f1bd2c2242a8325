#include "features/profiles/module.hpp"

#include "features/profiles/commands.hpp"
#include "features/profiles/coverage_commands.hpp"

namespace caravell::profiles {

// Profile templates, the delete clean-up of documents and appointments, session
// counts and diagnosis labels join through ProfileSeams as those features install.
void install(FeatureContext& ctx) {
  auto seams = std::make_shared<ProfileSeams>();
  ctx.seams.provide<ProfileSeams>(seams);
  registerProfilesCommands(ctx.commands, ProfilesCommandDeps{.database = ctx.database, .clock = ctx.clock, .seams = seams, .zone = ctx.timeZone});
  registerCoverageCommands(ctx.commands, ctx.database, ctx.clock);
}

}  // namespace caravell::profiles
