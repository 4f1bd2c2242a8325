/*
 * Connects service templates to the catalog bootstrap and registers their commands, both working
 * on the feature context's database and clock.
 */
#include "features/service_templates/module.hpp"

#include "features/service_templates/application/service_template_use_cases.hpp"
#include "features/service_templates/commands.hpp"

namespace caravell::service_templates {

void joinCatalogBootstrap(services::AfterCatalogsSeeded& afterSeeding, db::DatabaseClient& database, const Clock& clock) {
  // The lambda captures database and clock by reference, so both must outlive every bootstrap run
  // that calls this step.
  afterSeeding.add("service_templates.seed-defaults", [&database, &clock](const std::string& userId) -> Result<void> {
    auto seeded = ServiceTemplateUseCases(database, clock).seedDefaultsIfNeeded(userId);
    // Whether anything was seeded is dropped; only a failure reaches the bootstrap.
    if (!seeded) return err(seeded.error());
    return {};
  });
}

void install(FeatureContext& ctx) {
  // Dereferences the AfterCatalogsSeeded seam, so the services feature must have placed it in
  // ctx.seams before this runs.
  joinCatalogBootstrap(*ctx.seams.get<services::AfterCatalogsSeeded>(), ctx.database, ctx.clock);
  registerServiceTemplatesCommands(ctx.commands,
                                   ServiceTemplatesCommandDeps{.database = ctx.database, .clock = ctx.clock});
}

}  // namespace caravell::service_templates
