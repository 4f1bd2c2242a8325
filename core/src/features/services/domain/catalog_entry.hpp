#pragma once
// The practitioner's price list: main services (priced per unit of a given length;
// a session carries at most one) and additional services (one price per piece; a
// session carries any number). Both kinds share every other field, so one entry
// type serves both; `kind` says which table it lives in.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.hpp"
#include "common/result.hpp"

namespace caravell::services {

enum class CatalogKind { Main, Additional };

std::string_view catalogKindName(CatalogKind kind);  // "main", "additional"
std::optional<CatalogKind> parseCatalogKind(std::string_view text);

enum class ServiceSource { Custom, Gop, Gop2024, Gebueh, Ebm };

std::string_view serviceSourceName(ServiceSource source);  // "custom", "gop", "gop_2024", "gebueh", "ebm"
std::optional<ServiceSource> parseServiceSource(std::string_view text);
// Only the two GOP directories carry an increase factor and a reason.
bool sourceSupportsMultiplier(ServiceSource source);

inline constexpr int kDefaultUnitDurationMinutes = 50;
inline constexpr int kMaxUnitDurationMinutes = 24 * 60;

struct MultiplierOption {
  double value = 1;
  bool isRecommended = false;
  std::optional<std::string> label;
  bool operator==(const MultiplierOption&) const = default;
};

// A default finance category: a built-in key or a user-defined category, at most one.
// Absent (or both empty) means "inherit the billing account's default".
struct CategoryRef {
  std::optional<std::string> builtinKey;
  std::optional<std::string> customCategoryId;
  bool operator==(const CategoryRef&) const = default;
};

struct CatalogEntry {
  CatalogKind kind = CatalogKind::Main;
  std::string id;
  std::string userId;
  std::string title;
  std::optional<std::string> description;
  int unitDurationMinutes = kDefaultUnitDurationMinutes;  // main services only
  Money price;                                            // main: per unit; additional: per piece; net of VAT
  ServiceSource source = ServiceSource::Custom;
  std::optional<std::string> sourceCode;
  std::optional<std::string> sourceEntryId;
  double defaultMultiplier = 1;
  std::optional<std::vector<MultiplierOption>> multiplierOptions;
  std::optional<double> maxStandardMultiplier;
  std::optional<double> taxRate;  // 0–1; absent = the billing account's rate applies
  std::optional<std::string> taxParagraph;
  std::optional<CategoryRef> category;
  bool isActive = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct CreateCatalogEntryData {
  CatalogKind kind = CatalogKind::Main;
  std::string userId;
  std::string title;
  std::optional<std::string> description;
  std::optional<int> unitDurationMinutes;
  Money price;
  ServiceSource source = ServiceSource::Custom;
  std::optional<std::string> sourceCode;
  std::optional<std::string> sourceEntryId;
  std::optional<double> defaultMultiplier;
  std::optional<std::vector<MultiplierOption>> multiplierOptions;
  std::optional<double> maxStandardMultiplier;
  std::optional<double> taxRate;
  std::optional<std::string> taxParagraph;
  std::optional<CategoryRef> category;
};

// Only the fields that are set are written. An inner empty optional clears the column.
// Source, code and directory entry id are fixed at creation.
struct CatalogEntryPatch {
  std::optional<std::string> title;
  std::optional<std::optional<std::string>> description;
  std::optional<int> unitDurationMinutes;
  std::optional<Money> price;
  std::optional<bool> isActive;
  std::optional<double> defaultMultiplier;
  std::optional<std::optional<std::vector<MultiplierOption>>> multiplierOptions;
  std::optional<std::optional<double>> maxStandardMultiplier;
  std::optional<std::optional<double>> taxRate;
  std::optional<std::optional<std::string>> taxParagraph;
  std::optional<std::optional<CategoryRef>> category;
};

// The JSON field that holds the price: "pricePerUnit" for main, "price" for additional services.
std::string_view priceField(CatalogKind kind);

// The page's form of an entry; money as a number of euros.
nlohmann::json catalogEntryToJson(const CatalogEntry& entry);

// Reading what the entry dialog sends. Every refusal is one ValidationFailure (code
// INVALID_SERVICE) whose details hold "fieldErrors": field name → "required",
// "positive" or "invalid", so the dialog can mark each field. Texts are trimmed, an
// empty description or tax paragraph becomes absent, an empty or zero unit length
// becomes 50, a price may be a number or text with a decimal comma or point ("23,45").
// A tax rate is a fraction 0–1 or null (inherit); an absent rate stays absent, never 0.
Result<CreateCatalogEntryData> createDataFromJson(CatalogKind kind, const std::string& userId,
                                                  const nlohmann::json& args);
Result<CatalogEntryPatch> patchFromJson(CatalogKind kind, const nlohmann::json& args);

// Stored form of the multiplier options: a JSON array, an empty list as NULL; text that
// does not parse reads as absent.
std::optional<std::string> multiplierOptionsToText(const std::optional<std::vector<MultiplierOption>>& options);
std::optional<std::vector<MultiplierOption>> multiplierOptionsFromText(const std::optional<std::string>& text);

}  // namespace caravell::services
