#include "features/profiles/domain/profile.hpp"

#include <chrono>

#include "common/unicode_text.hpp"

namespace caravell::profiles {

std::string profileFullName(std::string_view firstName, std::string_view lastName, std::string_view codeName) {
  std::string joined = trimText(std::string(firstName) + " " + std::string(lastName));
  return joined.empty() ? std::string(codeName) : joined;
}

std::string profileDisplayName(std::string_view firstName, std::string_view lastName, std::string_view codeName,
                               bool codenameOnly) {
  if (codenameOnly) return std::string(codeName);
  return profileFullName(firstName, lastName, codeName);
}

std::optional<int> ageInYears(std::int64_t birthDateUtcMidnight, int todayYear, unsigned todayMonth, unsigned todayDay) {
  using namespace std::chrono;
  const sys_days birthDay = floor<days>(sys_seconds{seconds{birthDateUtcMidnight}});
  const year_month_day born{birthDay};
  int age = todayYear - static_cast<int>(born.year());
  if (todayMonth < static_cast<unsigned>(born.month()) ||
      (todayMonth == static_cast<unsigned>(born.month()) && todayDay < static_cast<unsigned>(born.day()))) {
    --age;
  }
  if (age < 0 || age >= 200) return std::nullopt;
  return age;
}

namespace {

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
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

OrderedFieldsData parseOrderedFields(const std::optional<std::string>& text) {
  OrderedFieldsData fields;
  const auto parsed = parseJson(text);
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
    if (key == item.end() || label == item.end() || !key->is_string() || !label->is_string()) continue;
    const auto value = item.find("value");
    fields.push_back({key->get<std::string>(), label->get<std::string>(),
                      value != item.end() && value->is_string() ? value->get<std::string>() : std::string()});
  }
  return fields;
}

nlohmann::json orderedFieldsToJson(const OrderedFieldsData& fields) {
  return {{"personal", fields.personal}, {"invoice", fields.invoice}};
}

nlohmann::json customFieldsToJson(const std::vector<CustomFieldEntry>& fields) {
  auto out = nlohmann::json::array();
  for (const auto& f : fields) out.push_back({{"key", f.key}, {"label", f.label}, {"value", f.value}});
  return out;
}

}  // namespace caravell::profiles
