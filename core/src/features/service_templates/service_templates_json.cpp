/*
 * Turns service templates into JSON objects whose keys match the struct fields, with absent
 * optionals as null and additional services in their stored order. The list form maps each
 * template in turn.
 */
#include "features/service_templates/service_templates_json.hpp"

#include "common/json_helpers.hpp"

namespace caravell::service_templates {

nlohmann::json serviceTemplateToJson(const ServiceTemplate& t) {
  // Starts as an array so a template without additional services answers [] rather than null.
  nlohmann::json additional = nlohmann::json::array();
  for (const auto& row : t.additionalServices) {
    additional.push_back({{"id", row.id},
                          {"additionalServiceId", row.additionalServiceId},
                          {"defaultQuantity", row.defaultQuantity},
                          {"isSelectedByDefault", row.isSelectedByDefault},
                          {"displayOrder", row.displayOrder}});
  }
  // A template without a main service gives "mainService": null, never an empty object.
  nlohmann::json main = nullptr;
  if (t.mainService) {
    main = {{"id", t.mainService->id},
            {"mainServiceId", t.mainService->mainServiceId},
            {"defaultUnits", t.mainService->defaultUnits}};
  }
  return {{"id", t.id},
          {"userId", t.userId},
          {"name", t.name},
          {"description", orNull(t.description)},
          {"isDefault", t.isDefault},
          {"createdAt", t.createdAt},
          {"updatedAt", t.updatedAt},
          {"mainService", std::move(main)},
          {"additionalServices", std::move(additional)}};
}

nlohmann::json serviceTemplatesToJson(const std::vector<ServiceTemplate>& templates) {
  nlohmann::json out = nlohmann::json::array();
  // Keeps the input order; an empty vector gives [].
  for (const auto& t : templates) out.push_back(serviceTemplateToJson(t));
  return out;
}

}  // namespace caravell::service_templates
