#pragma once
// The page's form of service templates (the commands' mapping).
#include <vector>

#include <nlohmann/json.hpp>

#include "features/service_templates/domain/service_template.hpp"

namespace caravell::service_templates {

nlohmann::json serviceTemplateToJson(const ServiceTemplate& serviceTemplate);
nlohmann::json serviceTemplatesToJson(const std::vector<ServiceTemplate>& templates);

}  // namespace caravell::service_templates
