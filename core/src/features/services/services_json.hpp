#pragma once
// The page's form of a catalog entry (the commands' mapping); money as a number of euros.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/services/domain/catalog_entry.hpp"

namespace caravell::services {

// The field that holds the price: "pricePerUnit" for main, "price" for additional services.
std::string_view priceField(CatalogKind kind);

nlohmann::json catalogEntryToJson(const CatalogEntry& entry);
nlohmann::json catalogEntriesToJson(const std::vector<CatalogEntry>& entries);

}  // namespace caravell::services
