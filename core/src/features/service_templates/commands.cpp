/*
 * Registers the "service_templates.*" commands on the command table, all served by one
 * ServiceTemplateUseCases object that every handler shares. Each handler reads its arguments
 * through ArgReader, calls finish before touching the use cases, and then calls exactly one
 * use-case method. It turns the result into JSON: a template, a list of templates, null for
 * operations with no result, or a seeded flag. Transactions, ownership and name checks stay in the
 * use cases; the handlers only read and shape arguments.
 */
#include "features/service_templates/commands.hpp"

#include <memory>

#include "features/service_templates/application/service_template_use_cases.hpp"
#include "features/service_templates/service_templates_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using service_templates::ServiceTemplateUseCases;

// These lengths are checked by the reader before any use case runs; only the description may span
// several lines.
constexpr TextRule kIdRule{.maxLength = 100};
constexpr TextRule kNameRule{.maxLength = 200};
constexpr TextRule kDescriptionRule{.maxLength = 2'000, .multiline = true};
// The use case refuses 0 with the field marked; the reader keeps out the absurd.
constexpr NumberRange kQuantityRange{.min = 0, .max = service_templates::kMaxTemplateQuantity};
// Below 0 puts a row first.
constexpr IntegerRange kDisplayOrderRange{.min = -1'000'000, .max = 1'000'000};

// "name" must be there; null reads as empty and is refused by the use case.
service_templates::TemplateInput readTemplateInput(ArgReader& args) {
  // A missing name is marked as a failure rather than returned. The other fields are still read,
  // and the handler then stops at finish.
  service_templates::TemplateInput input;
  if (!args.has("name")) args.fail("name", arg_error::kRequired, "name is required");
  if (auto name = args.nullableText("name", kNameRule)) input.name = name->value_or("");
  input.description = args.optionalText("description", kDescriptionRule);
  // An absent isDefault means the template is not made the default.
  input.isDefault = args.flag("isDefault", false);
  return input;
}

// Passes a failure on unchanged; on success the template is sent in the same JSON shape as
// getById.
Result<json> answer(Result<service_templates::ServiceTemplate> result) {
  if (!result) return err(result.error());
  return service_templates::serviceTemplateToJson(*result);
}

// Operations with no result answer JSON null on success.
Result<json> nothing(Result<void> result) {
  if (!result) return err(result.error());
  return json(nullptr);
}

}  // namespace

void registerServiceTemplatesCommands(CommandTable& table, ServiceTemplatesCommandDeps deps) {
  // One use-case object serves every command. The shared_ptr keeps it alive as long as any handler
  // lambda exists, and it holds the database passed in deps, so the database must outlive the
  // table.
  auto u = std::make_shared<ServiceTemplateUseCases>(deps.database, deps.clock);

  table.addForUser("service_templates.getAll", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    // finish runs even though getAll has no arguments to read, so a failure it reports stops the
    // call before any query.
    if (auto done = args.finish(); !done) return err(done.error());
    auto templates = u->getAll(user.id);
    if (!templates) return err(templates.error());
    return service_templates::serviceTemplatesToJson(*templates);
  });

  table.addForUser("service_templates.getById", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // id is dereferenced only after finish has succeeded. Every handler relies on a successful
    // finish to mean that each required read produced a value.
    return answer(u->getById(user.id, *id));
  });

  table.addForUser("service_templates.create", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto input = readTemplateInput(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->create(user.id, input));
  });

  table.addForUser("service_templates.update", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto input = readTemplateInput(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->update(user.id, *id, input));
  });

  table.addForUser("service_templates.delete", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return nothing(u->remove(user.id, *id));
  });

  table.addForUser("service_templates.setDefault", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return nothing(u->setDefault(user.id, *id));
  });

  table.addForUser("service_templates.setMainService", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto templateId = args.text("templateId", kIdRule);
    const auto mainServiceId = args.text("mainServiceId", kIdRule);
    // An absent defaultUnits means one unit.
    const auto units = args.optionalNumber("defaultUnits", kQuantityRange).value_or(1);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->setMainService(user.id, *templateId, *mainServiceId, units));
  });

  table.addForUser("service_templates.removeMainService", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto templateId = args.text("templateId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->removeMainService(user.id, *templateId));
  });

  table.addForUser("service_templates.addAdditionalService", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto templateId = args.text("templateId", kIdRule);
    const auto serviceId = args.text("additionalServiceId", kIdRule);
    const auto quantity = args.optionalNumber("defaultQuantity", kQuantityRange).value_or(1);
    // Unlike isDefault, an absent isSelectedByDefault defaults to true, so a new row is
    // preselected.
    const bool selected = args.flag("isSelectedByDefault", true);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->addAdditionalService(user.id, *templateId, *serviceId, quantity, selected));
  });

  table.addForUser("service_templates.removeAdditionalService", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    // This id names the additional-service row, not the template. The answer is still the whole
    // updated template.
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->removeAdditionalService(user.id, *id));
  });

  // Only the fields sent are changed; a field sent as null is refused.
  table.addForUser("service_templates.updateAdditionalService", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    service_templates::AdditionalRowPatch patch;
    // A request that sends none of the three fields still reaches the use case, with an empty
    // patch.
    if (args.has("defaultQuantity")) patch.defaultQuantity = args.number("defaultQuantity", kQuantityRange);
    if (args.has("isSelectedByDefault")) patch.isSelectedByDefault = args.flag("isSelectedByDefault");
    if (args.has("displayOrder")) patch.displayOrder = args.integer("displayOrder", kDisplayOrderRange);
    if (auto done = args.finish(); !done) return err(done.error());
    return answer(u->updateAdditionalService(user.id, *id, patch));
  });

  table.addForUser("service_templates.seedDefaultsIfNeeded", [u](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto seeded = u->seedDefaultsIfNeeded(user.id);
    if (!seeded) return err(seeded.error());
    // Answers {"seeded": false} when the user already had templates and nothing was created.
    return json{{"seeded", *seeded}};
  });
}

}  // namespace caravell
