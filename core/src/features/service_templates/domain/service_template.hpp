#pragma once
// A named grouping of catalog entries that fills a session's services in one step:
// at most one main service with its default units, any number of additional
// services with a default quantity and a pre-selected flag, in display order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace caravell::service_templates {

struct TemplateMainService {
  std::string id;
  std::string mainServiceId;
  double defaultUnits = 1;
};

struct TemplateAdditionalService {
  std::string id;
  std::string additionalServiceId;
  double defaultQuantity = 1;
  bool isSelectedByDefault = true;
  std::int64_t displayOrder = 0;
};

struct ServiceTemplate {
  std::string id;
  std::string userId;
  std::string name;
  std::optional<std::string> description;
  bool isDefault = false;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::optional<TemplateMainService> mainService;
  std::vector<TemplateAdditionalService> additionalServices;  // by display order
};

}  // namespace caravell::service_templates
