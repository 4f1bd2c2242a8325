/*
 * Reads a profile's ordered-field and custom-field columns from JSON text, dropping whatever does
 * not fit, and writes both back as JSON.
 */
#include "features/profiles/data/profile_columns.hpp"

namespace caravell::profiles {

namespace {

// Keeps only the string items, so ["email", 3, "phone"] gives email and phone. A non-array gives
// an empty list.
std::vector<std::string> stringList(const nlohmann::json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  for (const auto& item : value) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<nlohmann::json> parseJson(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  // With allow_exceptions false, bad text is marked as discarded instead of throwing.
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

OrderedFieldsData parseOrderedFields(const std::optional<std::string>& text) {
  OrderedFieldsData fields;
  const auto parsed = parseJson(text);
  // Anything but an object leaves both lists empty, and a missing key leaves its own list empty.
  if (!parsed || !parsed->is_object()) return fields;
  if (const auto it = parsed->find("personal"); it != parsed->end()) fields.personal = stringList(*it);
  if (const auto it = parsed->find("invoice"); it != parsed->end()) fields.invoice = stringList(*it);
  return fields;
}

std::vector<CustomFieldEntry> parseCustomFields(const std::optional<std::string>& text) {
  std::vector<CustomFieldEntry> fields;
  const auto parsed = parseJson(text);
  if (!parsed || !parsed->is_array()) return fields;
  for (const auto& item : *parsed) {
    if (!item.is_object()) continue;
    const auto key = item.find("key");
    const auto label = item.find("label");
    // An item needs both key and label as strings to be kept. A missing or non-string value
    // becomes an empty string.
    if (key == item.end() || label == item.end() || !key->is_string() || !label->is_string()) continue;
    const auto value = item.find("value");
    fields.push_back({key->get<std::string>(), label->get<std::string>(),
                      value != item.end() && value->is_string() ? value->get<std::string>() : std::string()});
  }
  return fields;
}

nlohmann::json orderedFieldsToJson(const OrderedFieldsData& fields) {
  // Both lists are always written, with empty ones as [].
  return {{"personal", fields.personal}, {"invoice", fields.invoice}};
}

nlohmann::json customFieldsToJson(const std::vector<CustomFieldEntry>& fields) {
  auto out = nlohmann::json::array();
  for (const auto& f : fields) out.push_back({{"key", f.key}, {"label", f.label}, {"value", f.value}});
  return out;
}

}  // namespace caravell::profiles
