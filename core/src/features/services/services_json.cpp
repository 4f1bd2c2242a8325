/*
 * Turns catalog entries into the JSON objects the commands answer with; the list form maps each
 * entry in the order given.
 */
#include "features/services/services_json.hpp"

#include "common/json_helpers.hpp"

namespace caravell::services {

std::string_view priceField(CatalogKind kind) { return kind == CatalogKind::Main ? "pricePerUnit" : "price"; }

nlohmann::json catalogEntryToJson(const CatalogEntry& entry) {
  // multiplierOptions and category start as null so every answer carries both keys; they are
  // replaced below only when the entry has a value. The price key's name depends on the kind.
  nlohmann::json out = {
      {"id", entry.id},
      {"userId", entry.userId},
      {"kind", catalogKindName(entry.kind)},
      {"title", entry.title},
      {"description", orNull(entry.description)},
      {std::string(priceField(entry.kind)), entry.price.toDouble()},
      {"source", serviceSourceName(entry.source)},
      {"sourceCode", orNull(entry.sourceCode)},
      {"sourceEntryId", orNull(entry.sourceEntryId)},
      {"defaultMultiplier", entry.defaultMultiplier},
      {"multiplierOptions", nullptr},
      {"maxStandardMultiplier", orNull(entry.maxStandardMultiplier)},
      {"taxRate", orNull(entry.taxRate)},
      {"taxParagraph", orNull(entry.taxParagraph)},
      {"category", nullptr},
      {"isActive", entry.isActive},
      {"createdAt", entry.createdAt},
      {"updatedAt", entry.updatedAt},
  };
  // Only main entries get a duration key; additional entries have none.
  if (entry.kind == CatalogKind::Main) out["unitDurationMinutes"] = entry.unitDurationMinutes;
  if (entry.multiplierOptions) {
    // Each option is written as value and isRecommended, plus label when present, the same shape
    // the database column stores.
    nlohmann::json options = nlohmann::json::array();
    for (const auto& option : *entry.multiplierOptions) {
      nlohmann::json item = {{"value", option.value}, {"isRecommended", option.isRecommended}};
      if (option.label) item["label"] = *option.label;
      options.push_back(std::move(item));
    }
    out["multiplierOptions"] = std::move(options);
  }
  if (entry.category) {
    out["category"] = {{"builtinKey", orNull(entry.category->builtinKey)},
                       {"customCategoryId", orNull(entry.category->customCategoryId)}};
  }
  return out;
}

nlohmann::json catalogEntriesToJson(const std::vector<CatalogEntry>& entries) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& entry : entries) out.push_back(catalogEntryToJson(entry));
  return out;
}

}  // namespace caravell::services
