/*
 * Use cases for service templates. Each change validates its input, then runs its checks and
 * writes in one database transaction through the template repository and the two service catalogs.
 * After the transaction the template is read back for the answer, so callers get the stored form.
 * Ownership is checked inside every transaction that changes a template or one of its rows.
 * seedDefaultsIfNeeded fills an empty account from the built-in definitions.
 */
#include "features/service_templates/application/service_template_use_cases.hpp"

#include <cmath>
#include <utility>

#include "common/unicode_text.hpp"

namespace caravell::service_templates {
namespace {

// Every failure built here is of the Validation kind with a machine-readable code.
Failure validation(std::string message, std::string code) {
  return makeFailure(FailureKind::Validation, std::move(message), std::move(code));
}

Failure templateNotFound() { return validation("Template not found", "TEMPLATE_NOT_FOUND"); }

Failure nameExists(const std::string& name) {
  auto failure = validation("Template name already exists", "TEMPLATE_NAME_EXISTS");
  failure.details["takenName"] = name;
  return failure;
}

// Accepts only finite values above zero up to kMaxTemplateQuantity. NaN, infinities, 0 and
// negatives are refused, with fieldErrors naming the offending field.
Result<void> checkQuantity(double value, std::string_view field) {
  if (std::isfinite(value) && value > 0 && value <= kMaxTemplateQuantity) return {};
  auto failure = validation("Invalid " + std::string(field), "INVALID_ARGUMENTS");
  failure.details["fieldErrors"] = {{std::string(field), "invalid"}};
  return err(failure);
}

// The name is trimmed and required. A description that is blank after trimming becomes absent, and
// other fields are copied unchanged.
Result<TemplateInput> normalised(const TemplateInput& input) {
  TemplateInput out = input;
  out.name = trimText(input.name);
  if (out.name.empty()) return err(validation("Template name must not be empty", "TEMPLATE_NAME_REQUIRED"));
  if (out.description) {
    out.description = trimText(*out.description);
    if (out.description->empty()) out.description.reset();
  }
  return out;
}

// The first entry whose title equals `title` ignoring case, in stored order.
const services::CatalogEntry* findByTitle(const std::vector<services::CatalogEntry>& entries, std::string_view title) {
  // The wanted title is folded once; each entry's title is folded per comparison, and the first
  // match wins.
  const auto wanted = foldCase(title);
  for (const auto& entry : entries) {
    if (foldCase(entry.title) == wanted) return &entry;
  }
  return nullptr;
}

}  // namespace

// Built once on first call. Only the first definition is the default, and its titles are resolved
// against the user's own catalogs when seeding.
const std::vector<DefaultTemplateDefinition>& defaultTemplateDefinitions() {
  static const std::vector<DefaultTemplateDefinition> kDefinitions = {
      {"Standardsitzung", true, "Einzeltherapie", 1, {}},
      {"Erstsitzung", false, "Beratung", 1, {{"Befundbericht", 1, false}}},
      {"Gruppensitzung", false, "Gruppentherapie", 1, {}},
  };
  return kDefinitions;
}

// The same database backs every repository, and the two catalog repositories differ only in their
// CatalogKind.
ServiceTemplateUseCases::ServiceTemplateUseCases(db::DatabaseClient& database, const Clock& clock)
    : database_(database),
      templates_(database, clock),
      mains_(database, clock, services::CatalogKind::Main),
      additionals_(database, clock, services::CatalogKind::Additional) {}

// Three outcomes besides success: a repository error is passed on, a missing template gives
// TEMPLATE_NOT_FOUND, and another user's template gives OWNERSHIP_CHECK_FAILED.
Result<TemplateHeader> ServiceTemplateUseCases::requireOwned(const std::string& userId, const std::string& templateId) {
  auto header = templates_.findHeader(templateId);
  if (!header) return err(header.error());
  if (!*header) return err(templateNotFound());
  if ((*header)->userId != userId) return err(validation("Ownership check failed", "OWNERSHIP_CHECK_FAILED"));
  return std::move(**header);
}

// Reads through the user-scoped lookup, where another user's template is simply absent and answers
// TEMPLATE_NOT_FOUND.
Result<ServiceTemplate> ServiceTemplateUseCases::reload(const std::string& userId, const std::string& templateId) {
  auto found = templates_.getById(userId, templateId);
  if (!found) return err(found.error());
  if (!*found) return err(templateNotFound());
  return std::move(**found);
}

Result<std::vector<ServiceTemplate>> ServiceTemplateUseCases::getAll(const std::string& userId) {
  return templates_.getAll(userId);
}

Result<ServiceTemplate> ServiceTemplateUseCases::getById(const std::string& userId, const std::string& id) {
  return reload(userId, id);
}

// Normalising happens outside the transaction, so bad input never opens one.
Result<ServiceTemplate> ServiceTemplateUseCases::create(const std::string& userId, const TemplateInput& raw) {
  auto input = normalised(raw);
  if (!input) return err(input.error());
  auto id = database_.withTransaction([&](db::Transaction&) -> Result<std::string> {
    auto taken = templates_.nameTakenByOther(userId, input->name, "");
    if (!taken) return err(taken.error());
    if (*taken) return err(nameExists(input->name));
    // Defaults are cleared before the insert, so a new default ends up the user's only default.
    if (input->isDefault) {
      if (auto cleared = templates_.clearDefaults(userId); !cleared) return err(cleared.error());
    }
    return templates_.insertTemplate(userId, input->name, input->description, input->isDefault);
  });
  if (!id) return err(id.error());
  // Read back after the transaction returns, by the id it produced.
  return reload(userId, *id);
}

Result<ServiceTemplate> ServiceTemplateUseCases::update(const std::string& userId, const std::string& id,
                                                        const TemplateInput& raw) {
  auto input = normalised(raw);
  if (!input) return err(input.error());
  auto updated = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    // Ownership is checked inside the transaction, so the name check and the write see the same
    // state.
    auto owned = requireOwned(userId, id);
    if (!owned) return err(owned.error());
    auto taken = templates_.nameTakenByOther(userId, input->name, id);
    if (!taken) return err(taken.error());
    if (*taken) return err(nameExists(input->name));
    if (input->isDefault) {
      if (auto cleared = templates_.clearDefaults(userId); !cleared) return err(cleared.error());
    }
    // A non-default update leaves the other templates' default flags alone.
    return templates_.updateTemplate(id, input->name, input->description, input->isDefault);
  });
  if (!updated) return err(updated.error());
  return reload(userId, id);
}

Result<void> ServiceTemplateUseCases::remove(const std::string& userId, const std::string& id) {
  return database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto owned = requireOwned(userId, id);
    if (!owned) return err(owned.error());
    auto removed = templates_.deleteTemplate(id);
    if (!removed) return err(removed.error());
    // An ownership check that passed but deleted nothing still answers TEMPLATE_NOT_FOUND.
    if (*removed == 0) return err(templateNotFound());
    return {};
  });
}

Result<void> ServiceTemplateUseCases::setDefault(const std::string& userId, const std::string& id) {
  return database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto owned = requireOwned(userId, id);
    if (!owned) return err(owned.error());
    // Clearing first and then marking leaves exactly this template as the user's default.
    if (auto cleared = templates_.clearDefaults(userId); !cleared) return err(cleared.error());
    return templates_.markDefault(id);
  });
}

Result<ServiceTemplate> ServiceTemplateUseCases::setMainService(const std::string& userId,
                                                                const std::string& templateId,
                                                                const std::string& mainServiceId, double defaultUnits) {
  // The units are checked before the transaction opens.
  if (auto checked = checkQuantity(defaultUnits, "defaultUnits"); !checked) return err(checked.error());
  auto replaced = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto owned = requireOwned(userId, templateId);
    if (!owned) return err(owned.error());
    auto service = mains_.getById(userId, mainServiceId);
    if (!service) return err(service.error());
    // The service must exist in this user's main catalog. The id is cut to 40 characters for the
    // message.
    if (!*service) {
      return err(validation("Main service " + firstCharacters(mainServiceId, 40) + " not found", "SERVICE_NOT_FOUND"));
    }
    // Delete then insert, so the template keeps at most one main row, replaced rather than added
    // to.
    if (auto removed = templates_.deleteMainRow(templateId); !removed) return err(removed.error());
    if (auto inserted = templates_.insertMainRow(templateId, mainServiceId, defaultUnits); !inserted) {
      return err(inserted.error());
    }
    // touch is the last step of every row change here, after the row writes succeed.
    return templates_.touch(templateId);
  });
  if (!replaced) return err(replaced.error());
  return reload(userId, templateId);
}

Result<ServiceTemplate> ServiceTemplateUseCases::removeMainService(const std::string& userId,
                                                                   const std::string& templateId) {
  auto removed = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto owned = requireOwned(userId, templateId);
    if (!owned) return err(owned.error());
    if (auto deleted = templates_.deleteMainRow(templateId); !deleted) return err(deleted.error());
    return templates_.touch(templateId);
  });
  if (!removed) return err(removed.error());
  return reload(userId, templateId);
}

Result<ServiceTemplate> ServiceTemplateUseCases::addAdditionalService(const std::string& userId,
                                                                      const std::string& templateId,
                                                                      const std::string& additionalServiceId,
                                                                      double defaultQuantity,
                                                                      bool isSelectedByDefault) {
  if (auto checked = checkQuantity(defaultQuantity, "defaultQuantity"); !checked) return err(checked.error());
  auto added = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto owned = requireOwned(userId, templateId);
    if (!owned) return err(owned.error());
    auto service = additionals_.getById(userId, additionalServiceId);
    if (!service) return err(service.error());
    if (!*service) {
      return err(validation("Additional service " + firstCharacters(additionalServiceId, 40) + " not found", "SERVICE_NOT_FOUND"));
    }
    // The new row takes the next display order, so it goes after the existing additional rows.
    auto order = templates_.nextDisplayOrder(templateId);
    if (!order) return err(order.error());
    auto inserted =
        templates_.insertAdditionalRow(templateId, additionalServiceId, defaultQuantity, isSelectedByDefault, *order);
    if (!inserted) return err(inserted.error());
    return templates_.touch(templateId);
  });
  if (!added) return err(added.error());
  return reload(userId, templateId);
}

Result<ServiceTemplate> ServiceTemplateUseCases::removeAdditionalService(const std::string& userId,
                                                                         const std::string& rowId) {
  auto templateId = database_.withTransaction([&](db::Transaction&) -> Result<std::string> {
    // The row's owner record carries both the owning user and the template id; the template id is
    // returned so the reload after the transaction can use it.
    auto owner = templates_.findAdditionalRowOwner(rowId);
    if (!owner) return err(owner.error());
    if (!*owner) return err(validation("Additional service entry not found", "TEMPLATE_ENTRY_NOT_FOUND"));
    if ((*owner)->userId != userId) return err(validation("Ownership check failed", "OWNERSHIP_CHECK_FAILED"));
    if (auto deleted = templates_.deleteAdditionalRow(rowId); !deleted) return err(deleted.error());
    if (auto touched = templates_.touch((*owner)->templateId); !touched) return err(touched.error());
    return (*owner)->templateId;
  });
  if (!templateId) return err(templateId.error());
  return reload(userId, *templateId);
}

Result<ServiceTemplate> ServiceTemplateUseCases::updateAdditionalService(const std::string& userId,
                                                                         const std::string& rowId,
                                                                         const AdditionalRowPatch& patch) {
  // Only a present defaultQuantity is validated; the rest of the patch goes to the repository as
  // given.
  if (patch.defaultQuantity) {
    if (auto checked = checkQuantity(*patch.defaultQuantity, "defaultQuantity"); !checked) return err(checked.error());
  }
  auto templateId = database_.withTransaction([&](db::Transaction&) -> Result<std::string> {
    auto owner = templates_.findAdditionalRowOwner(rowId);
    if (!owner) return err(owner.error());
    if (!*owner) return err(validation("Additional service entry not found", "TEMPLATE_ENTRY_NOT_FOUND"));
    if ((*owner)->userId != userId) return err(validation("Ownership check failed", "OWNERSHIP_CHECK_FAILED"));
    if (auto updated = templates_.updateAdditionalRow(rowId, patch); !updated) return err(updated.error());
    if (auto touched = templates_.touch((*owner)->templateId); !touched) return err(touched.error());
    return (*owner)->templateId;
  });
  if (!templateId) return err(templateId.error());
  return reload(userId, *templateId);
}

Result<bool> ServiceTemplateUseCases::seedDefaultsIfNeeded(const std::string& userId) {
  return database_.withTransaction([&](db::Transaction&) -> Result<bool> {
    // The count is taken inside the transaction. An account with any template answers false and
    // gains nothing.
    auto existing = templates_.count(userId);
    if (!existing) return err(existing.error());
    if (*existing > 0) return false;
    // Both catalogs are read once, before the loop, and reused for every definition.
    auto mains = mains_.getAll(userId);
    if (!mains) return err(mains.error());
    auto additionals = additionals_.getAll(userId);
    if (!additionals) return err(additionals.error());

    for (const auto& definition : defaultTemplateDefinitions()) {
      // Clearing before a default definition keeps at most one default among the seeded templates.
      if (definition.isDefault) {
        if (auto cleared = templates_.clearDefaults(userId); !cleared) return err(cleared.error());
      }
      auto id = templates_.insertTemplate(userId, std::string(definition.name), std::nullopt, definition.isDefault);
      if (!id) return err(id.error());
      // A main title missing from the catalog leaves the template without a main service instead
      // of failing.
      if (const auto* main = findByTitle(*mains, definition.mainTitle)) {
        if (auto set = templates_.insertMainRow(*id, main->id, definition.mainUnits); !set) return err(set.error());
      }
      std::int64_t order = 0;
      for (const auto& wanted : definition.additionals) {
        const auto* additional = findByTitle(*additionals, wanted.title);
        if (!additional) continue;
        // order advances only for inserted rows, so display orders stay contiguous from 0 even
        // when a title is skipped.
        auto added = templates_.insertAdditionalRow(*id, additional->id, wanted.quantity, wanted.preselected, order++);
        if (!added) return err(added.error());
      }
    }
    // true means templates were seeded.
    return true;
  });
}

}  // namespace caravell::service_templates
