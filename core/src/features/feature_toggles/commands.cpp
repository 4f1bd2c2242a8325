/*
 * Registers the two user-bound toggle commands over one shared repository. Both answer every
 * switch as a JSON object keyed by the command names in kFeatureToggleFields.
 */
#include "features/feature_toggles/commands.hpp"

#include <memory>

#include "features/feature_toggles/data/feature_toggle_repository.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using feature_toggles::FeatureToggles;
using feature_toggles::kFeatureToggleFields;

// Reads each bool through the member pointers in kFeatureToggleFields, so a field added there
// appears in answers with no change here.
json togglesToJson(const FeatureToggles& toggles) {
  json out = json::object();
  for (const auto& field : kFeatureToggleFields) out[std::string(field.name)] = toggles.*field.value;
  return out;
}

}  // namespace

void registerFeatureTogglesCommands(CommandTable& table, FeatureTogglesCommandDeps deps) {
  auto repository = std::make_shared<const feature_toggles::FeatureToggleRepository>(deps.database, deps.clock);

  table.addForUser("feature_toggles.get", [repository](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto toggles = repository->get(user.id);
    if (!toggles) return err(toggles.error());
    return togglesToJson(*toggles);
  });

  table.addForUser("feature_toggles.update", [repository](const SessionUser& user, ArgReader& args) -> Result<json> {
    feature_toggles::FeatureTogglePatch patch;
    // A switch the call does not name stays nullopt, and update leaves that column as it is.
    for (const auto& field : kFeatureToggleFields) patch.*field.change = args.optionalFlag(field.name);
    // Checked only when every argument parsed, so a type error is not masked; an empty patch is
    // reported under the first switch's name.
    if (args.ok() && feature_toggles::isEmpty(patch)) {
      args.fail(kFeatureToggleFields.front().name, arg_error::kRequired, "name at least one switch to change");
    }
    if (auto done = args.finish(); !done) return err(done.error());
    auto toggles = repository->update(user.id, patch);
    if (!toggles) return err(toggles.error());
    return togglesToJson(*toggles);
  });
}

}  // namespace caravell
