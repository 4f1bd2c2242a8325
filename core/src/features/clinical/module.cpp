/*
 * Wires up the clinical feature: it publishes an empty ClinicalSeams for later features to fill,
 * builds the use cases over the shared database and clock, and registers their commands.
 */
#include "features/clinical/module.hpp"

#include "features/clinical/commands.hpp"
#include "features/profiles/domain/profile_seams.hpp"

namespace caravell::clinical {

// Finance, documents and the calendar join the overview through ClinicalSeams as they
// install.
void install(FeatureContext& ctx) {
  auto seams = std::make_shared<ClinicalSeams>();
  ctx.seams.provide<ClinicalSeams>(seams);

  auto catalog = std::make_shared<CodeCatalog>();
  ClinicalUseCases useCases{
      .diagnoses = std::make_shared<DiagnosisUseCases>(ctx.database, ctx.clock, catalog),
      .therapy = std::make_shared<TherapyUseCases>(ctx.database, ctx.clock),
      .metrics = std::make_shared<MetricUseCases>(ctx.database, ctx.clock),
      .overview = nullptr,
  };
  // Set after the initializer because it needs the diagnosis use cases, which the initializer
  // could not yet name.
  useCases.overview = std::make_shared<OverviewUseCases>(ctx.database, ctx.clock, useCases.diagnoses, seams);

  // Fills the profile header's hook; the profiles seams must already be provided at this point.
  ctx.seams.get<profiles::ProfileSeams>()->activeDiagnosisLabels =
      [diagnoses = useCases.diagnoses](const std::string& profileId) { return diagnoses->activeDiagnosisLabels(profileId); };

  registerClinicalCommands(ctx.commands, useCases);
}

}  // namespace caravell::clinical
