#include "features/auth/module.hpp"

#include "features/auth/auth_module.hpp"
#include "features/auth/commands.hpp"

namespace caravell::auth {

// The login pieces are published whole (the core and the tests reach the
// controller through it) and the typed credentials on their own (the call window
// signs in with them).
void install(FeatureContext& ctx) {
  AuthModuleOptions options;
  options.rootDir = ctx.paths.localDataDir;
  options.coreBaseUrl = ctx.config.servers.core;
  options.clock = &ctx.clock;
  auto module = std::make_shared<AuthModule>(std::move(options), ctx.database, ctx.session, ctx.events, ctx.lifecycle);
  ctx.seams.provide<AuthModule>(module);
  ctx.seams.provide(std::shared_ptr<security::SessionCredentialHolder>(module, &module->credentials()));
  registerAuthCommands(ctx.commands, module->controller());
}

}  // namespace caravell::auth
