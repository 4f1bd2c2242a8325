#include "features/profiles/domain/profile_patch.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <charconv>
#include <set>

#include "common/unicode_text.hpp"

namespace caravell::profiles {
namespace {

enum class Kind { Text, LongText, Integer, Day, Gender, Flag };

struct FieldRule {
  std::string_view field;
  std::string_view column;
  Kind kind;
};

constexpr std::size_t kMaxTextLength = 1'000;
constexpr std::size_t kMaxLongTextLength = 1'000'000;
constexpr std::size_t kMaxCustomFields = 200;

constexpr std::array<FieldRule, 23> kFields = {{
    {"profileNumber", "profile_number", Kind::Integer},
    {"birthDate", "birth_date", Kind::Day},
    {"gender", "gender", Kind::Gender},
    {"avatarPath", "avatar_path", Kind::Text},
    {"insuranceNumber", "insurance_number", Kind::Text},
    {"phoneNumber", "phone_number", Kind::Text},
    {"email", "email", Kind::Text},
    {"addressLine1", "address_line_1", Kind::Text},
    {"addressLine2", "address_line_2", Kind::Text},
    {"addressLine3", "address_line_3", Kind::Text},
    {"middleName", "middle_name", Kind::Text},
    {"company", "company", Kind::Text},
    {"positionInCompany", "position_in_company", Kind::Text},
    {"title", "title", Kind::Text},
    {"postNominalTitle", "post_nominal_title", Kind::Text},
    {"healthInsurance", "health_insurance", Kind::Text},
    {"generalPractitioner", "general_practitioner", Kind::Text},
    {"notes", "notes", Kind::LongText},
    {"isActive", "is_active", Kind::Flag},
    {"invoiceTemplate", "invoice_template", Kind::Text},
    {"customInvoicePassword", "custom_invoice_password", Kind::Text},
    {"serviceSelectedTemplate", "service_selected_template", Kind::Text},
    {"connectCallId", "connect_call_id", Kind::Text},
}};

Failure invalid(std::string message) {
  return makeFailure(FailureKind::Validation, std::move(message), "INVALID_ARGUMENTS");
}

Result<std::string> checkedText(const nlohmann::json& value, std::string_view field, std::size_t maxLength) {
  if (!value.is_string()) return err(invalid(std::string(field) + " must be text"));
  const auto& text = value.get_ref<const std::string&>();
  if (!isValidUtf8(text)) return err(invalid(std::string(field) + " is not valid text"));
  if (text.size() > maxLength) return err(invalid(std::string(field) + " is too long"));
  return text;
}

// Empty optional inputs are stored as null.
Result<db::Value> optionalText(const nlohmann::json& value, std::string_view field, std::size_t maxLength) {
  if (value.is_null()) return db::Value();
  auto text = checkedText(value, field, maxLength);
  if (!text) return err(text.error());
  if (trimText(*text).empty()) return db::Value();
  return db::Value(std::move(*text));
}

Result<db::Value> convert(const FieldRule& rule, const nlohmann::json& value) {
  const std::string field(rule.field);
  switch (rule.kind) {
    case Kind::Text:
      return optionalText(value, rule.field, kMaxTextLength);
    case Kind::LongText:
      return optionalText(value, rule.field, kMaxLongTextLength);
    case Kind::Integer: {
      if (value.is_null()) return db::Value();
      if (value.is_number_integer()) return db::Value(value.get<std::int64_t>());
      if (value.is_string()) {
        // What the number input holds: a whole number, or nothing when it is empty or not one.
        const std::string text = trimText(value.get_ref<const std::string&>());
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return db::Value(number);
        return db::Value();
      }
      return err(invalid(field + " must be a whole number or null"));
    }
    case Kind::Day: {
      if (value.is_null()) return db::Value();
      if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (trimText(text).empty()) return db::Value();
        if (auto day = parseIsoDay(text)) return db::Value(*day);
        return err(invalid(field + " must be a day in the form YYYY-MM-DD"));
      }
      if (value.is_number_integer()) {
        // Whole seconds: the day they fall on, at UTC midnight.
        const auto seconds = value.get<std::int64_t>();
        const std::int64_t day = seconds >= 0 ? seconds / 86'400 : (seconds - 86'399) / 86'400;
        return db::Value(day * 86'400);
      }
      return err(invalid(field + " must be a day in the form YYYY-MM-DD"));
    }
    case Kind::Gender: {
      if (value.is_null()) return db::Value();
      if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty()) return db::Value();
        if (std::ranges::find(kGenders, text) != kGenders.end()) return db::Value(text);
      }
      return err(invalid("gender must be one of male, female, diverse, not_given or null"));
    }
    case Kind::Flag:
      if (!value.is_boolean()) return err(invalid(field + " must be true or false"));
      return db::Value(value.get<bool>());
  }
  return err(invalid("Unknown field: " + field));
}

Result<std::vector<std::string>> fieldKeys(const nlohmann::json& value, std::span<const std::string_view> allowed,
                                           std::string_view what) {
  std::vector<std::string> keys;
  if (value.is_null()) return keys;
  if (!value.is_array()) return err(invalid(std::string(what) + " must be a list of field names"));
  for (const auto& item : value) {
    if (!item.is_string() || std::ranges::find(allowed, item.get<std::string>()) == allowed.end()) {
      return err(invalid(std::string(what) + " names a field that cannot be shown: " + item.dump()));
    }
    if (std::ranges::find(keys, item.get<std::string>()) == keys.end()) keys.push_back(item.get<std::string>());
  }
  return keys;
}

Result<OrderedFieldsData> parseOrderedFieldsArg(const nlohmann::json& value) {
  if (!value.is_object()) return err(invalid("orderedFields must be an object"));
  OrderedFieldsData fields;
  if (auto it = value.find("personal"); it != value.end()) {
    auto keys = fieldKeys(*it, kPredefinedProfileFields, "orderedFields.personal");
    if (!keys) return err(keys.error());
    fields.personal = std::move(*keys);
  }
  if (auto it = value.find("invoice"); it != value.end()) {
    auto keys = fieldKeys(*it, kPredefinedInvoiceRecipientFields, "orderedFields.invoice");
    if (!keys) return err(keys.error());
    fields.invoice = std::move(*keys);
  }
  return fields;
}

Result<std::vector<CustomFieldEntry>> parseCustomFieldsArg(const nlohmann::json& value) {
  std::vector<CustomFieldEntry> fields;
  if (value.is_null()) return fields;
  if (!value.is_array() || value.size() > kMaxCustomFields) return err(invalid("customFields must be a list of fields"));
  std::set<std::string> keys;
  for (const auto& item : value) {
    if (!item.is_object()) return err(invalid("Each custom field must be an object"));
    const auto key = item.value("key", nlohmann::json());
    const auto label = item.value("label", nlohmann::json());
    const auto val = item.value("value", nlohmann::json(""));
    auto keyText = checkedText(key, "customFields.key", 100);
    auto labelText = checkedText(label, "customFields.label", kMaxTextLength);
    auto valueText = val.is_null() ? Result<std::string>(std::string()) : checkedText(val, "customFields.value", kMaxTextLength);
    if (!keyText) return err(keyText.error());
    if (!labelText) return err(labelText.error());
    if (!valueText) return err(valueText.error());
    if (keyText->empty() || !keys.insert(*keyText).second) return err(invalid("Custom field keys must be unique and not empty"));
    std::string trimmedLabel = trimText(*labelText);
    if (trimmedLabel.empty()) return err(invalid("A custom field needs a name"));
    fields.push_back({std::move(*keyText), std::move(trimmedLabel), std::move(*valueText)});
  }
  return fields;
}

}  // namespace

bool ProfilePatch::sets(std::string_view column) const {
  return std::ranges::any_of(columns, [&](const auto& c) { return c.first == column; });
}

bool ProfilePatch::empty() const {
  return !firstName && !lastName && !codeName && !regenerateCodeName && columns.empty() && !orderedFields &&
         !customFields && !invoiceRecipient;
}

std::optional<std::string> predefinedFieldColumn(std::string_view field) {
  if (std::ranges::find(kPredefinedProfileFields, field) == kPredefinedProfileFields.end()) return std::nullopt;
  for (const auto& rule : kFields) {
    if (rule.field == field) return std::string(rule.column);
  }
  return std::nullopt;
}

std::optional<std::int64_t> parseIsoDay(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  if (std::from_chars(text.data(), text.data() + 4, y).ptr != text.data() + 4) return std::nullopt;
  if (std::from_chars(text.data() + 5, text.data() + 7, m).ptr != text.data() + 7) return std::nullopt;
  if (std::from_chars(text.data() + 8, text.data() + 10, d).ptr != text.data() + 10) return std::nullopt;
  const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
  if (!day.ok()) return std::nullopt;
  return duration_cast<seconds>(sys_days{day}.time_since_epoch()).count();
}

Result<ProfilePatch> parseProfilePatch(const nlohmann::json& args) {
  if (!args.is_object()) return err(invalid("The change must be an object"));
  ProfilePatch patch;
  for (const auto& [key, value] : args.items()) {
    if (key == "id") continue;
    if (key == "firstName" || key == "lastName" || key == "codeName") {
      auto text = checkedText(value, key, kMaxTextLength);
      if (!text) return err(text.error());
      (key == "firstName" ? patch.firstName : key == "lastName" ? patch.lastName : patch.codeName) = std::move(*text);
      continue;
    }
    if (key == "regenerateCodeName") {
      if (!value.is_boolean()) return err(invalid("regenerateCodeName must be true or false"));
      patch.regenerateCodeName = value.get<bool>();
      continue;
    }
    if (key == "orderedFields") {
      auto fields = parseOrderedFieldsArg(value);
      if (!fields) return err(fields.error());
      patch.orderedFields = std::move(*fields);
      continue;
    }
    if (key == "customFields") {
      auto fields = parseCustomFieldsArg(value);
      if (!fields) return err(fields.error());
      patch.customFields = std::move(*fields);
      continue;
    }
    if (key == "invoiceRecipient") {
      if (!value.is_null() && !value.is_object()) return err(invalid("invoiceRecipient must be an object or null"));
      patch.invoiceRecipient = value;
      continue;
    }
    const auto rule = std::ranges::find_if(kFields, [&](const FieldRule& s) { return s.field == key; });
    if (rule == kFields.end()) return err(invalid("Unknown or read-only profile field: " + key));
    auto converted = convert(*rule, value);
    if (!converted) return err(converted.error());
    patch.columns.emplace_back(std::string(rule->column), std::move(*converted));
  }
  // A typed code name wins over one regenerated in the same change.
  if (patch.codeName) patch.regenerateCodeName = false;
  return patch;
}

}  // namespace caravell::profiles
