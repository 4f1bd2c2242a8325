#pragma once
// A change to a profile as the page sends it: only the fields present are written,
// an explicit null clears a column.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "db/value.hpp"
#include "features/profiles/domain/profile.hpp"

namespace caravell::profiles {

struct ProfilePatch {
  // As given; blank ones are refused by the update.
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> codeName;
  // What the page sends with a name change. Accepted, but the update decides by itself
  // whether the code name follows the names (only while it is the generated one).
  bool regenerateCodeName = false;
  // Every other field, checked and converted: column name and value.
  std::vector<std::pair<std::string, db::Value>> columns;
  std::optional<OrderedFieldsData> orderedFields;
  std::optional<std::vector<CustomFieldEntry>> customFields;
  // Present: null removes the recipient, an object is merged onto it.
  std::optional<nlohmann::json> invoiceRecipient;

  bool sets(std::string_view column) const;
  bool empty() const;
};

// Reads the fields of `args` other than "id". Unknown fields, wrong types and
// over-long texts are refused with a ValidationFailure ("INVALID_ARGUMENTS").
Result<ProfilePatch> parseProfilePatch(const nlohmann::json& args);

// The column of a predefined optional field ("middleName" → "middle_name").
std::optional<std::string> predefinedFieldColumn(std::string_view field);

// "YYYY-MM-DD" → UTC midnight of that day in whole seconds; nothing for anything else.
std::optional<std::int64_t> parseIsoDay(std::string_view text);

}  // namespace caravell::profiles
