#pragma once
// The price list a new practice starts with.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/services/data/catalog_repository.hpp"

namespace caravell::services {

struct DefaultCatalogEntry {
  std::string_view title;
  int unitDurationMinutes;  // main services only
  std::int64_t priceEuros;
  std::string_view description;
};

const std::vector<DefaultCatalogEntry>& defaultCatalogEntries(CatalogKind kind);

// Seeds the defaults of the repository's kind when the user has no entry of that kind
// at all. Count and inserts are one transaction, so two callers never both seed.
// Answers whether it seeded.
Result<bool> seedCatalogDefaultsIfNeeded(db::DatabaseClient& database, CatalogRepository& repository,
                                         const std::string& userId);

}  // namespace caravell::services
