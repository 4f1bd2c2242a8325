/*
 * Builds a session's main and additional service lines from a catalog entry. Both kinds take their
 * title, description, source, tax and category through one shared helper, so they carry the same
 * line fields. The line's id and sessionId are left default here, and the reason starts unset.
 */
#include "features/sessions/domain/session_snapshots.hpp"

namespace caravell::sessions {
namespace {

ServiceLineFields fieldsOf(const services::CatalogEntry& entry) {
  // A default multiplier of zero or below falls back to 1, so the copied line never counts zero
  // from its factor; for example 0 gives 1, and 2.3 stays 2.3.
  return ServiceLineFields{.title = entry.title,
                           .description = entry.description,
                           .source = entry.source,
                           .sourceCode = entry.sourceCode,
                           .multiplier = entry.defaultMultiplier > 0 ? entry.defaultMultiplier : 1,
                           .reason = std::nullopt,
                           .taxRate = entry.taxRate,
                           .taxParagraph = entry.taxParagraph,
                           .category = entry.category};
}

}  // namespace

// The units come from the caller, not the entry; the entry gives the unit duration and the price
// per unit.
SessionMainService mainSnapshotOf(const services::CatalogEntry& entry, double units) {
  return SessionMainService{.id = {},
                            .sessionId = {},
                            .mainServiceId = entry.id,
                            .unitDurationMinutes = entry.unitDurationMinutes,
                            .pricePerUnit = entry.price,
                            .units = units,
                            .fields = fieldsOf(entry)};
}

// Quantity, selection and display order come from the caller; only the price and the line fields
// come from the entry.
SessionAdditionalService additionalSnapshotOf(const services::CatalogEntry& entry, double quantity, bool isSelected,
                                              std::int64_t displayOrder) {
  return SessionAdditionalService{.id = {},
                                  .sessionId = {},
                                  .additionalServiceId = entry.id,
                                  .price = entry.price,
                                  .quantity = quantity,
                                  .displayOrder = displayOrder,
                                  .isSelected = isSelected,
                                  .fields = fieldsOf(entry)};
}

}  // namespace caravell::sessions
