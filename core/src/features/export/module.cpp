/*
 * Registers the export command with the host's save dialog.
 */
#include "features/export/module.hpp"

#include "features/export/commands.hpp"

namespace caravell::exports {

void install(FeatureContext& ctx) { registerExportCommands(ctx.commands, ctx.host.saveDialog); }

}  // namespace caravell::exports
