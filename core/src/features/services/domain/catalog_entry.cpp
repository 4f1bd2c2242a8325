#include "features/services/domain/catalog_entry.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "common/unicode_text.hpp"

namespace caravell::services {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<ServiceSource, std::string_view>, 5> kSources = {{
    {ServiceSource::Custom, "custom"},
    {ServiceSource::Gop, "gop"},
    {ServiceSource::Gop2024, "gop_2024"},
    {ServiceSource::Gebueh, "gebueh"},
    {ServiceSource::Ebm, "ebm"},
}};

// No practice bills a billion euros for one unit; larger numbers are typing accidents
// and would not survive the exact money arithmetic.
constexpr double kMaxPriceEuros = 1'000'000'000.0;

json optionalToJson(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }
json optionalToJson(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

// Collects one reason per field; the first reason found for a field wins.
class FieldErrors {
 public:
  void add(std::string_view field, std::string_view reason) {
    if (!errors_.contains(field)) errors_[std::string(field)] = reason;
  }
  bool empty() const { return errors_.empty(); }
  Failure failure() const {
    std::string message = "Invalid service:";
    for (const auto& [field, reason] : errors_.items()) {
      message += " " + field + " " + reason.get<std::string>() + ";";
    }
    message.pop_back();
    auto failure = makeFailure(FailureKind::Validation, message, "INVALID_SERVICE");
    failure.details["fieldErrors"] = errors_;
    return failure;
  }

 private:
  json errors_ = json::object();
};

// Free text: trimmed; empty becomes absent. Anything but text or null is refused.
std::optional<std::optional<std::string>> readOptionalText(const json& value, std::string_view field,
                                                           FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::string>();
  if (!value.is_string()) {
    errors.add(field, "invalid");
    return std::nullopt;
  }
  auto text = trimText(value.get<std::string>());
  if (text.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(text));
}

std::optional<std::string> readTitle(const json& value, FieldErrors& errors) {
  if (value.is_null() || (value.is_string() && trimText(value.get<std::string>()).empty())) {
    errors.add("title", "required");
    return std::nullopt;
  }
  if (!value.is_string()) {
    errors.add("title", "invalid");
    return std::nullopt;
  }
  return trimText(value.get<std::string>());
}

std::optional<Money> readPrice(const json& value, std::string_view field, FieldErrors& errors) {
  std::optional<Money> price;
  if (value.is_null() || (value.is_string() && trimText(value.get<std::string>()).empty())) {
    errors.add(field, "required");
    return std::nullopt;
  }
  if (value.is_string()) {
    auto parsed = Money::parse(trimText(value.get<std::string>()));
    if (parsed) price = *parsed;
  } else if (value.is_number()) {
    const double number = value.get<double>();
    if (std::isfinite(number) && std::fabs(number) <= kMaxPriceEuros) price = Money::fromDouble(number);
  }
  if (!price || *price <= Money()) {
    errors.add(field, "positive");
    return std::nullopt;
  }
  if (price->toDouble() > kMaxPriceEuros) {
    errors.add(field, "invalid");
    return std::nullopt;
  }
  return price;
}

// Empty, null or 0 mean "the usual 50 minutes"; digits only otherwise.
std::optional<int> readUnitDuration(const json& value, FieldErrors& errors) {
  long long minutes = 0;
  if (value.is_null()) {
    minutes = 0;
  } else if (value.is_string()) {
    const auto text = trimText(value.get<std::string>());
    if (text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
      errors.add("unitDurationMinutes", "invalid");
      return std::nullopt;
    }
    minutes = text.empty() ? 0 : std::stoll(text);
  } else if (value.is_number()) {
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > kMaxUnitDurationMinutes) {
      errors.add("unitDurationMinutes", "invalid");
      return std::nullopt;
    }
    minutes = static_cast<long long>(number);
  } else {
    errors.add("unitDurationMinutes", "invalid");
    return std::nullopt;
  }
  if (minutes > kMaxUnitDurationMinutes) {
    errors.add("unitDurationMinutes", "invalid");
    return std::nullopt;
  }
  return minutes == 0 ? kDefaultUnitDurationMinutes : static_cast<int>(minutes);
}

// null stays null: "not set, the billing account decides". Only a chosen rate is a number.
std::optional<std::optional<double>> readTaxRate(const json& value, FieldErrors& errors) {
  if (value.is_null()) return std::optional<double>();
  if (value.is_number()) {
    const double rate = value.get<double>();
    if (std::isfinite(rate) && rate >= 0 && rate <= 1) return std::optional<double>(rate);
  }
  errors.add("taxRate", "invalid");
  return std::nullopt;
}

std::optional<double> readPositiveNumber(const json& value, std::string_view field, FieldErrors& errors) {
  if (value.is_number()) {
    const double number = value.get<double>();
    if (std::isfinite(number) && number > 0) return number;
  }
  errors.add(field, "invalid");
  return std::nullopt;
}

std::optional<std::optional<double>> readOptionalPositiveNumber(const json& value, std::string_view field,
                                                                FieldErrors& errors) {
  if (value.is_null()) return std::optional<double>();
  auto number = readPositiveNumber(value, field, errors);
  if (!number) return std::nullopt;
  return std::optional<double>(*number);
}

std::optional<std::vector<MultiplierOption>> parseMultiplierOptions(const json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<MultiplierOption> options;
  for (const auto& item : value) {
    if (!item.is_object()) return std::nullopt;
    const auto v = item.find("value");
    if (v == item.end() || !v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() <= 0) {
      return std::nullopt;
    }
    MultiplierOption option;
    option.value = v->get<double>();
    if (const auto r = item.find("isRecommended"); r != item.end() && !r->is_null()) {
      if (!r->is_boolean()) return std::nullopt;
      option.isRecommended = r->get<bool>();
    }
    if (const auto l = item.find("label"); l != item.end() && !l->is_null()) {
      if (!l->is_string()) return std::nullopt;
      option.label = l->get<std::string>();
    }
    options.push_back(std::move(option));
  }
  return options;
}

std::optional<std::optional<std::vector<MultiplierOption>>> readMultiplierOptions(const json& value,
                                                                                  FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::vector<MultiplierOption>>();
  auto options = parseMultiplierOptions(value);
  if (!options) {
    errors.add("multiplierOptions", "invalid");
    return std::nullopt;
  }
  if (options->empty()) return std::optional<std::vector<MultiplierOption>>();
  return std::optional<std::vector<MultiplierOption>>(std::move(*options));
}

std::optional<std::optional<CategoryRef>> readCategory(const json& value, FieldErrors& errors) {
  if (value.is_null()) return std::optional<CategoryRef>();
  if (!value.is_object()) {
    errors.add("category", "invalid");
    return std::nullopt;
  }
  CategoryRef ref;
  for (auto [key, target] :
       {std::pair{"builtinKey", &ref.builtinKey}, std::pair{"customCategoryId", &ref.customCategoryId}}) {
    const auto it = value.find(key);
    if (it == value.end() || it->is_null()) continue;
    if (!it->is_string()) {
      errors.add("category", "invalid");
      return std::nullopt;
    }
    auto text = trimText(it->get<std::string>());
    if (!text.empty()) *target = std::move(text);
  }
  if (ref.builtinKey && ref.customCategoryId) {
    errors.add("category", "invalid");
    return std::nullopt;
  }
  if (!ref.builtinKey && !ref.customCategoryId) return std::optional<CategoryRef>();
  return std::optional<CategoryRef>(std::move(ref));
}

const json* field(const json& args, std::string_view name) {
  const auto it = args.find(name);
  return it == args.end() ? nullptr : &*it;
}

}  // namespace

std::string_view catalogKindName(CatalogKind kind) { return kind == CatalogKind::Main ? "main" : "additional"; }

std::optional<CatalogKind> parseCatalogKind(std::string_view text) {
  if (text == "main") return CatalogKind::Main;
  if (text == "additional") return CatalogKind::Additional;
  return std::nullopt;
}

std::string_view serviceSourceName(ServiceSource source) {
  for (const auto& [value, name] : kSources) {
    if (value == source) return name;
  }
  return "custom";
}

std::optional<ServiceSource> parseServiceSource(std::string_view text) {
  for (const auto& [value, name] : kSources) {
    if (name == text) return value;
  }
  return std::nullopt;
}

bool sourceSupportsMultiplier(ServiceSource source) {
  return source == ServiceSource::Gop || source == ServiceSource::Gop2024;
}

std::string_view priceField(CatalogKind kind) { return kind == CatalogKind::Main ? "pricePerUnit" : "price"; }

nlohmann::json catalogEntryToJson(const CatalogEntry& entry) {
  json out = {
      {"id", entry.id},
      {"userId", entry.userId},
      {"kind", catalogKindName(entry.kind)},
      {"title", entry.title},
      {"description", optionalToJson(entry.description)},
      {std::string(priceField(entry.kind)), entry.price.toDouble()},
      {"source", serviceSourceName(entry.source)},
      {"sourceCode", optionalToJson(entry.sourceCode)},
      {"sourceEntryId", optionalToJson(entry.sourceEntryId)},
      {"defaultMultiplier", entry.defaultMultiplier},
      {"multiplierOptions", nullptr},
      {"maxStandardMultiplier", optionalToJson(entry.maxStandardMultiplier)},
      {"taxRate", optionalToJson(entry.taxRate)},
      {"taxParagraph", optionalToJson(entry.taxParagraph)},
      {"category", nullptr},
      {"isActive", entry.isActive},
      {"createdAt", entry.createdAt},
      {"updatedAt", entry.updatedAt},
  };
  if (entry.kind == CatalogKind::Main) out["unitDurationMinutes"] = entry.unitDurationMinutes;
  if (entry.multiplierOptions) {
    json options = json::array();
    for (const auto& option : *entry.multiplierOptions) {
      json item = {{"value", option.value}, {"isRecommended", option.isRecommended}};
      if (option.label) item["label"] = *option.label;
      options.push_back(std::move(item));
    }
    out["multiplierOptions"] = std::move(options);
  }
  if (entry.category) {
    out["category"] = {{"builtinKey", optionalToJson(entry.category->builtinKey)},
                       {"customCategoryId", optionalToJson(entry.category->customCategoryId)}};
  }
  return out;
}

Result<CreateCatalogEntryData> createDataFromJson(CatalogKind kind, const std::string& userId, const json& args) {
  FieldErrors errors;
  CreateCatalogEntryData data;
  data.kind = kind;
  data.userId = userId;
  static const json kNull = nullptr;
  const auto value = [&](std::string_view name) -> const json& {
    const json* found = field(args, name);
    return found ? *found : kNull;
  };

  if (auto title = readTitle(value("title"), errors)) data.title = std::move(*title);
  if (auto price = readPrice(value(priceField(kind)), priceField(kind), errors)) data.price = *price;
  if (auto description = readOptionalText(value("description"), "description", errors)) {
    data.description = std::move(*description);
  }
  if (kind == CatalogKind::Main) {
    if (auto minutes = readUnitDuration(value("unitDurationMinutes"), errors)) data.unitDurationMinutes = *minutes;
  }
  if (auto rate = readTaxRate(value("taxRate"), errors)) data.taxRate = *rate;
  if (auto paragraph = readOptionalText(value("taxParagraph"), "taxParagraph", errors)) {
    data.taxParagraph = std::move(*paragraph);
  }
  if (auto category = readCategory(value("category"), errors)) data.category = std::move(*category);
  if (field(args, "defaultMultiplier") && !value("defaultMultiplier").is_null()) {
    data.defaultMultiplier = readPositiveNumber(value("defaultMultiplier"), "defaultMultiplier", errors);
  }
  if (auto options = readMultiplierOptions(value("multiplierOptions"), errors)) data.multiplierOptions = *options;
  if (auto maximum = readOptionalPositiveNumber(value("maxStandardMultiplier"), "maxStandardMultiplier", errors)) {
    data.maxStandardMultiplier = *maximum;
  }
  if (!errors.empty()) return err(errors.failure());
  return data;
}

Result<CatalogEntryPatch> patchFromJson(CatalogKind kind, const json& args) {
  FieldErrors errors;
  CatalogEntryPatch patch;
  if (const json* v = field(args, "title")) patch.title = readTitle(*v, errors);
  if (const json* v = field(args, priceField(kind))) patch.price = readPrice(*v, priceField(kind), errors);
  if (const json* v = field(args, "description")) patch.description = readOptionalText(*v, "description", errors);
  if (kind == CatalogKind::Main) {
    if (const json* v = field(args, "unitDurationMinutes")) patch.unitDurationMinutes = readUnitDuration(*v, errors);
  }
  if (const json* v = field(args, "isActive")) {
    if (v->is_boolean())
      patch.isActive = v->get<bool>();
    else
      errors.add("isActive", "invalid");
  }
  if (const json* v = field(args, "defaultMultiplier")) {
    patch.defaultMultiplier = readPositiveNumber(*v, "defaultMultiplier", errors);
  }
  if (const json* v = field(args, "multiplierOptions")) patch.multiplierOptions = readMultiplierOptions(*v, errors);
  if (const json* v = field(args, "maxStandardMultiplier")) {
    patch.maxStandardMultiplier = readOptionalPositiveNumber(*v, "maxStandardMultiplier", errors);
  }
  if (const json* v = field(args, "taxRate")) patch.taxRate = readTaxRate(*v, errors);
  if (const json* v = field(args, "taxParagraph")) patch.taxParagraph = readOptionalText(*v, "taxParagraph", errors);
  if (const json* v = field(args, "category")) patch.category = readCategory(*v, errors);
  if (!errors.empty()) return err(errors.failure());
  return patch;
}

std::optional<std::string> multiplierOptionsToText(const std::optional<std::vector<MultiplierOption>>& options) {
  if (!options || options->empty()) return std::nullopt;
  json out = json::array();
  for (const auto& option : *options) {
    json item = {{"value", option.value}, {"isRecommended", option.isRecommended}};
    if (option.label) item["label"] = *option.label;
    out.push_back(std::move(item));
  }
  return out.dump();
}

std::optional<std::vector<MultiplierOption>> multiplierOptionsFromText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  auto options = parseMultiplierOptions(parsed);
  if (!options || options->empty()) return std::nullopt;
  return options;
}

}  // namespace caravell::services
