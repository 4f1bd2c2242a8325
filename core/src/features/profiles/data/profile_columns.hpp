#pragma once
// The JSON text columns of a profile row: which optional fields it shows and its
// custom fields. Reading never fails: what cannot be read is left out.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/profiles/domain/profile.hpp"

namespace caravell::profiles {

OrderedFieldsData parseOrderedFields(const std::optional<std::string>& text);
std::vector<CustomFieldEntry> parseCustomFields(const std::optional<std::string>& text);
// Also the page's form of both.
nlohmann::json orderedFieldsToJson(const OrderedFieldsData& fields);
nlohmann::json customFieldsToJson(const std::vector<CustomFieldEntry>& fields);

}  // namespace caravell::profiles
