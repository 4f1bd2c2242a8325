/*
 * Registers the diagnostics commands with the reporting client, the host window and a trace sample
 * rate that is zero whenever no reporting client exists.
 */
#include "features/diagnostics/module.hpp"

#include "features/diagnostics/commands.hpp"

namespace caravell::diagnostics {

void install(FeatureContext& ctx) {
  registerDiagnosticsCommands(ctx.commands, {.reporting = ctx.reporting,
                                             .window = ctx.host.window,
                                             .sampleRate = ctx.reporting ? tracing::sampleRateFor(ctx.config.buildMode) : 0.0});
}

}  // namespace caravell::diagnostics
