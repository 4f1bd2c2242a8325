/*
 * Reads the create and update arguments of a catalog entry field by field. Each reader either
 * leaves a malformed value to ArgReader's refusal or records a per-field reason in
 * ServiceFieldErrors, and then carries on, so one call collects every refusal. Layered optionals
 * carry the outcome: an outer nullopt means the field could not be used and its target stays as it
 * was, while an empty inner optional means absent or cleared. readNewEntry fills a whole
 * CreateCatalogEntryData, readEntryPatch fills only the fields that were sent, and finishEntry
 * turns both kinds of refusal into one result.
 */
#include "features/services/catalog_entry_args.hpp"

#include <cmath>
#include <utility>

#include "common/unicode_text.hpp"
#include "features/services/services_json.hpp"

namespace caravell::services {
namespace {

using nlohmann::json;

constexpr TextRule kTitleRule{.maxLength = 200};
constexpr TextRule kDescriptionRule{.maxLength = 5'000, .multiline = true};
constexpr TextRule kTaxParagraphRule{.maxLength = 500};
constexpr TextRule kCategoryRule{.maxLength = 100};
constexpr TextRule kOptionLabelRule{.maxLength = 200};
constexpr std::size_t kMaxMultiplierOptions = 20;
// Longer than any price or duration typed into the dialog.
constexpr std::size_t kMaxTypedNumberLength = 30;

// Free text: trimmed; empty becomes absent.
std::optional<std::optional<std::string>> readOptionalText(ArgReader& args, std::string_view field, const TextRule& rule) {
  // Three outcomes: outer nullopt when the reader refused the field, an empty inner optional for
  // null or whitespace-only text, and otherwise the trimmed text, e.g. "  note " gives "note".
  auto text = args.nullableText(field, rule);
  if (!text) return std::nullopt;
  if (!*text) return std::optional<std::string>();
  auto trimmed = trimText(**text);
  if (trimmed.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(trimmed));
}

std::optional<std::string> readTitle(ArgReader& args, ServiceFieldErrors& errors) {
  // Presence is taken before reading so that a refused value is told apart from a missing one;
  // absent, null or blank titles all end as "required".
  const bool present = args.has("title");
  auto text = args.nullableText("title", kTitleRule);
  if (present && !text) return std::nullopt;  // mistyped or too long: the reader says so
  auto trimmed = text && *text ? trimText(**text) : std::string();
  if (trimmed.empty()) {
    errors.add("title", "required");
    return std::nullopt;
  }
  return trimmed;
}

std::optional<Money> readPrice(ArgReader& args, CatalogKind kind, ServiceFieldErrors& errors) {
  const std::string_view field = priceField(kind);
  const json* value = args.raw(field);
  // Missing, null or blank text counts as not entered, e.g. "   " gives "required" on the kind's
  // price field.
  if (!value || value->is_null() || (value->is_string() && trimText(value->get_ref<const std::string&>()).empty())) {
    errors.add(field, "required");
    return std::nullopt;
  }
  std::optional<Money> price;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > kMaxTypedNumberLength) {
      errors.add(field, "invalid");
      return std::nullopt;
    }
    // Text that Money::parse rejects leaves price empty and is then reported as "positive" below,
    // like a zero.
    if (auto parsed = Money::parse(trimText(text))) price = *parsed;
  } else if (value->is_number()) {
    const double number = value->get<double>();
    // The number is checked against the euro ceiling before conversion, so huge values never reach
    // Money::fromDouble.
    if (!std::isfinite(number) || number > static_cast<double>(kMaxPriceEuros)) {
      errors.add(field, "invalid");
      return std::nullopt;
    }
    if (number > 0) price = Money::fromDouble(number);
  } else {
    args.fail(field, arg_error::kType, std::string(field) + " must be a number or text");
    return std::nullopt;
  }
  if (!price || *price <= Money()) {
    errors.add(field, "positive");
    return std::nullopt;
  }
  // This second ceiling check, in cents, covers text prices, which skipped the numeric check
  // above.
  if (*price > Money::fromCents(kMaxPriceEuros * 100)) {
    errors.add(field, "invalid");
    return std::nullopt;
  }
  return price;
}

// Empty, null or 0 mean "the usual 50 minutes"; digits only otherwise.
std::optional<int> readUnitDuration(ArgReader& args, ServiceFieldErrors& errors) {
  const json* value = args.raw("unitDurationMinutes");
  if (!value || value->is_null()) return kDefaultUnitDurationMinutes;
  long long minutes = -1;
  if (value->is_string()) {
    // Text longer than kMaxTypedNumberLength becomes "x", which fails the digit test below and
    // leaves minutes at -1, reported as invalid.
    const auto text = value->get_ref<const std::string&>().size() <= kMaxTypedNumberLength
                          ? trimText(value->get_ref<const std::string&>())
                          : std::string("x");
    // At most six digits keeps std::stoll far from overflow: " 45 " trims to 45, "" becomes 0 and
    // then the default, and "1234567" or "4.5" stays -1 and is invalid.
    if (text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos) {
      minutes = text.empty() ? 0 : std::stoll(text);
    }
  } else if (const auto whole = wholeNumberOf(*value)) {
    minutes = *whole;
  }
  if (minutes < 0 || minutes > kMaxUnitDurationMinutes) {
    errors.add("unitDurationMinutes", "invalid");
    return std::nullopt;
  }
  // Example: 0 gives kDefaultUnitDurationMinutes, and 90 stays 90.
  return minutes == 0 ? kDefaultUnitDurationMinutes : static_cast<int>(minutes);
}

// null stays null: "not set, the billing account decides". Only a chosen rate is a number.
std::optional<std::optional<double>> readTaxRate(ArgReader& args, ServiceFieldErrors& errors) {
  const json* value = args.raw("taxRate");
  if (!value || value->is_null()) return std::optional<double>();
  if (value->is_number()) {
    const double rate = value->get<double>();
    // The rate is a fraction: 0.2 is accepted and 20 is "invalid"; NaN and infinities fail
    // isfinite.
    if (std::isfinite(rate) && rate >= 0 && rate <= 1) return std::optional<double>(rate);
  }
  errors.add("taxRate", "invalid");
  return std::nullopt;
}

// Above 0 and at most kMaxMultiplier; null answers "set to nothing".
std::optional<std::optional<double>> readMultiplier(ArgReader& args, std::string_view field, ServiceFieldErrors& errors) {
  const json* value = args.raw(field);
  if (!value || value->is_null()) return std::optional<double>();
  if (value->is_number()) {
    const double number = value->get<double>();
    // 0 is refused, while kMaxMultiplier itself is accepted.
    if (std::isfinite(number) && number > 0 && number <= kMaxMultiplier) return std::optional<double>(number);
  }
  errors.add(field, "invalid");
  return std::nullopt;
}

// null or an empty list clears the options.
std::optional<std::optional<std::vector<MultiplierOption>>> readMultiplierOptions(ArgReader& args) {
  if (!args.has("multiplierOptions")) return std::nullopt;
  auto items = args.optionalObjects("multiplierOptions", kMaxMultiplierOptions);
  if (!items || items->empty()) return std::optional<std::vector<MultiplierOption>>();
  std::vector<MultiplierOption> options;
  bool allRead = true;
  for (auto& item : *items) {
    MultiplierOption option;
    // min 0 lets a 0 through the reader, so the next line refuses it explicitly.
    const auto value = item.number("value", {.min = 0, .max = kMaxMultiplier});
    if (value && *value <= 0) item.fail("value", arg_error::kOutOfRange, "A multiplier must be above 0");
    // The flag and label are read even for a bad item, so the reader checks them too.
    option.isRecommended = item.flag("isRecommended", false);
    option.label = item.optionalText("label", kOptionLabelRule);
    if (!value || *value <= 0) {
      allRead = false;
      continue;
    }
    option.value = *value;
    options.push_back(std::move(option));
  }
  // One bad item discards the whole list with an outer nullopt, so a half-read list is never
  // stored.
  if (!allRead) return std::nullopt;
  return std::optional<std::vector<MultiplierOption>>(std::move(options));
}

// A built-in key or a user-defined category, at most one; null or both empty: inherit.
std::optional<std::optional<CategoryRef>> readCategory(ArgReader& args, ServiceFieldErrors& errors) {
  if (!args.has("category")) return std::nullopt;
  auto fields = args.optionalObject("category");
  if (!fields) return std::optional<CategoryRef>();
  CategoryRef ref;
  if (auto key = readOptionalText(*fields, "builtinKey", kCategoryRule)) ref.builtinKey = std::move(*key);
  if (auto id = readOptionalText(*fields, "customCategoryId", kCategoryRule)) ref.customCategoryId = std::move(*id);
  // Both set is refused; blanks count as absent because readOptionalText empties them.
  if (ref.builtinKey && ref.customCategoryId) {
    errors.add("category", "invalid");
    return std::nullopt;
  }
  if (!ref.builtinKey && !ref.customCategoryId) return std::optional<CategoryRef>();
  return std::optional<CategoryRef>(std::move(ref));
}

}  // namespace

void ServiceFieldErrors::add(std::string_view field, std::string_view reason) {
  if (!errors_.contains(field)) errors_[std::string(field)] = reason;
}

Failure ServiceFieldErrors::failure() const {
  std::string message = "Invalid service:";
  // nlohmann::json objects iterate in sorted key order, so taxRate invalid plus title required
  // gives "Invalid service: taxRate invalid; title required" once the last ';' is dropped.
  for (const auto& [field, reason] : errors_.items()) message += " " + field + " " + reason.get<std::string>() + ";";
  // Expects at least one error; finishEntry calls this only when the set is not empty.
  message.pop_back();
  auto failure = makeFailure(FailureKind::Validation, message, "INVALID_SERVICE");
  failure.details["fieldErrors"] = errors_;
  return failure;
}

std::optional<CatalogKind> readCatalogKind(ArgReader& args) {
  const auto kind = args.choice("kind", {"main", "additional"});
  return kind ? parseCatalogKind(*kind) : std::nullopt;
}

CreateCatalogEntryData readNewEntry(ArgReader& args, CatalogKind kind, ServiceFieldErrors& errors) {
  CreateCatalogEntryData data;
  data.kind = kind;
  // Every reader runs even after an earlier refusal, so one call reports all fields; a refused
  // value leaves its default in data.
  if (auto title = readTitle(args, errors)) data.title = std::move(*title);
  if (auto price = readPrice(args, kind, errors)) data.price = *price;
  if (auto description = readOptionalText(args, "description", kDescriptionRule)) data.description = std::move(*description);
  if (kind == CatalogKind::Main) data.unitDurationMinutes = readUnitDuration(args, errors);
  if (auto rate = readTaxRate(args, errors)) data.taxRate = *rate;
  if (auto paragraph = readOptionalText(args, "taxParagraph", kTaxParagraphRule)) data.taxParagraph = std::move(*paragraph);
  if (auto category = readCategory(args, errors)) data.category = std::move(*category);
  if (auto multiplier = readMultiplier(args, "defaultMultiplier", errors)) data.defaultMultiplier = *multiplier;
  if (auto options = readMultiplierOptions(args)) data.multiplierOptions = std::move(*options);
  if (auto maximum = readMultiplier(args, "maxStandardMultiplier", errors)) data.maxStandardMultiplier = *maximum;
  return data;
}

CatalogEntryPatch readEntryPatch(ArgReader& args, CatalogKind kind, ServiceFieldErrors& errors) {
  CatalogEntryPatch patch;
  // Only fields that were sent go into the patch; a refused value leaves its patch field empty.
  if (args.has("title")) patch.title = readTitle(args, errors);
  if (args.has(priceField(kind))) patch.price = readPrice(args, kind, errors);
  if (args.has("description")) patch.description = readOptionalText(args, "description", kDescriptionRule);
  if (kind == CatalogKind::Main && args.has("unitDurationMinutes")) patch.unitDurationMinutes = readUnitDuration(args, errors);
  if (args.has("isActive")) patch.isActive = args.flag("isActive");
  if (args.has("defaultMultiplier")) {
    // Present means a new factor: null is not one.
    if (auto multiplier = readMultiplier(args, "defaultMultiplier", errors); multiplier && *multiplier) {
      patch.defaultMultiplier = **multiplier;
    } else if (multiplier) {
      errors.add("defaultMultiplier", "invalid");
    }
  }
  // Called unconditionally because it answers nullopt itself when the field is absent, as
  // readCategory does below.
  patch.multiplierOptions = readMultiplierOptions(args);
  if (args.has("maxStandardMultiplier")) patch.maxStandardMultiplier = readMultiplier(args, "maxStandardMultiplier", errors);
  if (args.has("taxRate")) patch.taxRate = readTaxRate(args, errors);
  if (args.has("taxParagraph")) patch.taxParagraph = readOptionalText(args, "taxParagraph", kTaxParagraphRule);
  patch.category = readCategory(args, errors);
  (void)args.optionalText("source", {.maxLength = 20});
  // "source" is read above only so the reader accepts it; its value goes nowhere.
  return patch;
}

Result<> finishEntry(ArgReader& args, const ServiceFieldErrors& errors) {
  // Reader refusals win: INVALID_ARGUMENTS comes back even when field errors were also collected.
  if (auto done = args.finish(); !done) return done;
  if (!errors.empty()) return err(errors.failure());
  return {};
}

}  // namespace caravell::services
