#pragma once
// Copies of catalog entries onto a session: later catalog edits leave the session's
// lines as they were performed. The factor starts at the entry's default; the reason
// starts empty.
#include "features/services/domain/catalog_entry.hpp"
#include "features/sessions/domain/session.hpp"

namespace caravell::sessions {

SessionMainService mainSnapshotOf(const services::CatalogEntry& entry, double units);
SessionAdditionalService additionalSnapshotOf(const services::CatalogEntry& entry, double quantity, bool isSelected,
                                              std::int64_t displayOrder);

}  // namespace caravell::sessions
