#include "features/feature_toggles/module.hpp"

#include "features/feature_toggles/commands.hpp"
#include "features/feature_toggles/data/feature_toggle_repository.hpp"
#include "features/feature_toggles/domain/feature_toggle_seams.hpp"

namespace caravell::feature_toggles {

// Other features read a user's switches through FeatureToggleSeams (holidays ask before they fetch).
void install(FeatureContext& ctx) {
  auto repository = std::make_shared<const FeatureToggleRepository>(ctx.database, ctx.clock);
  ctx.seams.provide(std::make_shared<FeatureToggleSeams>(
      FeatureToggleSeams{.read = [repository](const std::string& userId) { return repository->get(userId); }}));
  registerFeatureTogglesCommands(ctx.commands, FeatureTogglesCommandDeps{.database = ctx.database, .clock = ctx.clock});
}

}  // namespace caravell::feature_toggles
