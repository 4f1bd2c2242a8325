#pragma once
// The statements over the three template tables. Each method is one step; the use
// cases put the steps of one operation into one transaction (clearing the old default
// and setting the new one, replacing a template's main service, and so on).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/service_templates/domain/service_template.hpp"
#include "platform/clock.hpp"

namespace caravell::service_templates {

struct TemplateHeader {
  std::string id;
  std::string userId;
  std::string name;
};

struct AdditionalRowOwner {
  std::string templateId;
  std::string userId;
};

struct AdditionalRowPatch {
  std::optional<double> defaultQuantity;
  std::optional<bool> isSelectedByDefault;
  std::optional<std::int64_t> displayOrder;
};

class ServiceTemplateRepository {
 public:
  ServiceTemplateRepository(db::DatabaseClient& database, const Clock& clock);

  // Templates with their main row and their additional rows by display order.
  Result<std::vector<ServiceTemplate>> getAll(const std::string& userId);
  Result<std::optional<ServiceTemplate>> getById(const std::string& userId, const std::string& id);
  // Any user's template: tells "not found" from "someone else's".
  Result<std::optional<TemplateHeader>> findHeader(const std::string& id);
  Result<std::int64_t> count(const std::string& userId);
  // Another template of the user with exactly this name (the unique index compares exactly).
  Result<bool> nameTakenByOther(const std::string& userId, const std::string& name, const std::string& exceptId);

  Result<std::string> insertTemplate(const std::string& userId, const std::string& name,
                                     const std::optional<std::string>& description, bool isDefault);
  Result<void> updateTemplate(const std::string& id, const std::string& name,
                              const std::optional<std::string>& description, bool isDefault);
  Result<std::int64_t> deleteTemplate(const std::string& id);
  Result<void> clearDefaults(const std::string& userId);
  Result<void> markDefault(const std::string& id);

  Result<void> deleteMainRow(const std::string& templateId);
  Result<void> insertMainRow(const std::string& templateId, const std::string& mainServiceId, double defaultUnits);

  Result<std::int64_t> nextDisplayOrder(const std::string& templateId);
  Result<std::string> insertAdditionalRow(const std::string& templateId, const std::string& additionalServiceId,
                                          double defaultQuantity, bool isSelectedByDefault, std::int64_t displayOrder);
  Result<std::optional<AdditionalRowOwner>> findAdditionalRowOwner(const std::string& rowId);
  Result<void> deleteAdditionalRow(const std::string& rowId);
  Result<void> updateAdditionalRow(const std::string& rowId, const AdditionalRowPatch& patch);
  // Any change to a template's services counts as a change of the template.
  Result<void> touch(const std::string& templateId);

 private:
  Result<std::vector<ServiceTemplate>> load(const std::string& userId, const std::optional<std::string>& id);

  db::DatabaseClient& database_;
  const Clock& clock_;
};

}  // namespace caravell::service_templates
