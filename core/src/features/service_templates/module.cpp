#include "features/service_templates/module.hpp"

#include "features/service_templates/commands.hpp"

namespace caravell::service_templates {

void install(FeatureContext& ctx) {
  registerServiceTemplatesCommands(
      ctx.commands,
      ServiceTemplatesCommandDeps{.database = ctx.database, .session = ctx.session, .clock = ctx.clock});
}

}  // namespace caravell::service_templates
