#include "features/connect/module.hpp"

#include "features/connect/commands.hpp"
#include "security/session_credential_holder.hpp"

namespace caravell::connect {

// The call window signs in with what was typed at this session's login (auth's seam).
void install(FeatureContext& ctx) {
  registerCallWindowCommands(ctx.commands,
                             CallWindowCommandDeps{.window = ctx.host.callWindow,
                                                   .credentials = *ctx.seams.get<security::SessionCredentialHolder>(),
                                                   .makerDomain = ctx.config.makerDomain});
}

}  // namespace caravell::connect
