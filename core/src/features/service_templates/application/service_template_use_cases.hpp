#pragma once
// Every template operation of the logged-in user, each one transaction: a template
// never ends up with two defaults, without its main service half-replaced, or with a
// name the unique index would refuse.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/service_templates/data/service_template_repository.hpp"
#include "features/service_templates/domain/service_template.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "platform/clock.hpp"

namespace caravell::service_templates {

struct TemplateInput {
  std::string name;  // trimmed; must not be empty
  std::optional<std::string> description;
  bool isDefault = false;
};

// Largest number of units or pieces a template may put on a session.
inline constexpr double kMaxTemplateQuantity = 10'000;

class ServiceTemplateUseCases {
 public:
  ServiceTemplateUseCases(db::DatabaseClient& database, const Clock& clock);

  Result<std::vector<ServiceTemplate>> getAll(const std::string& userId);
  Result<ServiceTemplate> getById(const std::string& userId, const std::string& id);

  // "Template name already exists" when the user has a template of exactly that name.
  Result<ServiceTemplate> create(const std::string& userId, const TemplateInput& input);
  // Refuses any name another template of the user holds exactly, also when only the
  // letter case changed, so the unique index never answers instead.
  Result<ServiceTemplate> update(const std::string& userId, const std::string& id, const TemplateInput& input);
  Result<void> remove(const std::string& userId, const std::string& id);
  Result<void> setDefault(const std::string& userId, const std::string& id);

  Result<ServiceTemplate> setMainService(const std::string& userId, const std::string& templateId,
                                         const std::string& mainServiceId, double defaultUnits);
  Result<ServiceTemplate> removeMainService(const std::string& userId, const std::string& templateId);
  Result<ServiceTemplate> addAdditionalService(const std::string& userId, const std::string& templateId,
                                               const std::string& additionalServiceId, double defaultQuantity,
                                               bool isSelectedByDefault);
  Result<ServiceTemplate> removeAdditionalService(const std::string& userId, const std::string& rowId);
  Result<ServiceTemplate> updateAdditionalService(const std::string& userId, const std::string& rowId,
                                                  const AdditionalRowPatch& patch);

  // Creates the default templates once: only when the user has no template at all, so
  // a user's own default is never taken away by a later start. Catalog entries are
  // found by title ignoring case; a missing title is left out. Answers whether it seeded.
  Result<bool> seedDefaultsIfNeeded(const std::string& userId);

 private:
  Result<TemplateHeader> requireOwned(const std::string& userId, const std::string& templateId);
  Result<ServiceTemplate> reload(const std::string& userId, const std::string& templateId);

  db::DatabaseClient& database_;
  ServiceTemplateRepository templates_;
  services::CatalogRepository mains_;
  services::CatalogRepository additionals_;
};

struct DefaultTemplateAdditional {
  std::string_view title;
  double quantity;
  bool preselected;
};

struct DefaultTemplateDefinition {
  std::string_view name;
  bool isDefault;
  std::string_view mainTitle;  // empty: none
  double mainUnits;
  std::vector<DefaultTemplateAdditional> additionals;
};

const std::vector<DefaultTemplateDefinition>& defaultTemplateDefinitions();

}  // namespace caravell::service_templates
