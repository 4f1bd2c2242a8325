#include "features/service_templates/commands.hpp"

#include <memory>

#include "runtime/command_args.hpp"
#include "features/service_templates/application/service_template_use_cases.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using service_templates::ServiceTemplateUseCases;

Failure invalidArgument(std::string_view field) {
  return makeFailure(FailureKind::Validation, "Missing or invalid argument: " + std::string(field),
                     "INVALID_ARGUMENTS");
}

// An optional argument of the given JSON type; absent or null gives the fallback.
Result<double> numberOr(const json& args, const char* field, double fallback) {
  const auto it = args.find(field);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_number()) return err(invalidArgument(field));
  return it->get<double>();
}

Result<bool> boolOr(const json& args, const char* field, bool fallback) {
  const auto it = args.find(field);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return err(invalidArgument(field));
  return it->get<bool>();
}

Result<service_templates::TemplateInput> templateInput(const json& args) {
  service_templates::TemplateInput input;
  const auto name = args.find("name");
  if (name == args.end() || !(name->is_string() || name->is_null())) return err(invalidArgument("name"));
  if (name->is_string()) input.name = name->get<std::string>();
  if (const auto d = args.find("description"); d != args.end() && !d->is_null()) {
    if (!d->is_string()) return err(invalidArgument("description"));
    input.description = d->get<std::string>();
  }
  auto isDefault = boolOr(args, "isDefault", false);
  if (!isDefault) return err(isDefault.error());
  input.isDefault = *isDefault;
  return input;
}

Result<json> answer(Result<service_templates::ServiceTemplate> result) {
  if (!result) return err(result.error());
  return service_templates::serviceTemplateToJson(*result);
}

Result<json> nothing(Result<void> result) {
  if (!result) return err(result.error());
  return json(nullptr);
}

}  // namespace

void registerServiceTemplatesCommands(CommandTable& table, ServiceTemplatesCommandDeps deps) {
  auto useCases = std::make_shared<ServiceTemplateUseCases>(deps.database, deps.clock);
  auto* session = &deps.session;

  // Wraps a handler that needs the logged-in user.
  const auto withUser = [session, useCases](auto handler) {
    return [session, useCases, handler](const json& args) -> Result<json> {
      auto user = session->requireUser();
      if (!user) return err(user.error());
      return handler(*useCases, user->id, args);
    };
  };

  table.add("service_templates.getAll",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json&) -> Result<json> {
              auto templates = u.getAll(userId);
              if (!templates) return err(templates.error());
              return service_templates::serviceTemplatesToJson(*templates);
            }));

  table.add("service_templates.getById",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              return answer(u.getById(userId, *id));
            }));

  table.add("service_templates.create",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto input = templateInput(args);
              if (!input) return err(input.error());
              return answer(u.create(userId, *input));
            }));

  table.add("service_templates.update",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              auto input = templateInput(args);
              if (!input) return err(input.error());
              return answer(u.update(userId, *id, *input));
            }));

  table.add("service_templates.delete",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              return nothing(u.remove(userId, *id));
            }));

  table.add("service_templates.setDefault",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              return nothing(u.setDefault(userId, *id));
            }));

  table.add("service_templates.setMainService",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto templateId = requireString(args, "templateId");
              if (!templateId) return err(templateId.error());
              auto mainServiceId = requireString(args, "mainServiceId");
              if (!mainServiceId) return err(mainServiceId.error());
              auto units = numberOr(args, "defaultUnits", 1);
              if (!units) return err(units.error());
              return answer(u.setMainService(userId, *templateId, *mainServiceId, *units));
            }));

  table.add("service_templates.removeMainService",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto templateId = requireString(args, "templateId");
              if (!templateId) return err(templateId.error());
              return answer(u.removeMainService(userId, *templateId));
            }));

  table.add("service_templates.addAdditionalService",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto templateId = requireString(args, "templateId");
              if (!templateId) return err(templateId.error());
              auto serviceId = requireString(args, "additionalServiceId");
              if (!serviceId) return err(serviceId.error());
              auto quantity = numberOr(args, "defaultQuantity", 1);
              if (!quantity) return err(quantity.error());
              auto selected = boolOr(args, "isSelectedByDefault", true);
              if (!selected) return err(selected.error());
              return answer(u.addAdditionalService(userId, *templateId, *serviceId, *quantity, *selected));
            }));

  table.add("service_templates.removeAdditionalService",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              return answer(u.removeAdditionalService(userId, *id));
            }));

  table.add("service_templates.updateAdditionalService",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json& args) -> Result<json> {
              auto id = requireString(args, "id");
              if (!id) return err(id.error());
              service_templates::AdditionalRowPatch patch;
              if (const auto q = args.find("defaultQuantity"); q != args.end()) {
                if (!q->is_number()) return err(invalidArgument("defaultQuantity"));
                patch.defaultQuantity = q->get<double>();
              }
              if (const auto s = args.find("isSelectedByDefault"); s != args.end()) {
                if (!s->is_boolean()) return err(invalidArgument("isSelectedByDefault"));
                patch.isSelectedByDefault = s->get<bool>();
              }
              if (const auto o = args.find("displayOrder"); o != args.end()) {
                if (!o->is_number_integer()) return err(invalidArgument("displayOrder"));
                patch.displayOrder = o->get<std::int64_t>();
              }
              return answer(u.updateAdditionalService(userId, *id, patch));
            }));

  table.add("service_templates.seedDefaultsIfNeeded",
            withUser([](ServiceTemplateUseCases& u, const std::string& userId, const json&) -> Result<json> {
              auto seeded = u.seedDefaultsIfNeeded(userId);
              if (!seeded) return err(seeded.error());
              return json{{"seeded", *seeded}};
            }));
}

}  // namespace caravell
