#pragma once
// The practitioner's price list: main services (priced per unit of a given length;
// a session carries at most one) and additional services (one price per piece; a
// session carries any number). Both kinds share every other field, so one entry
// type serves both; `kind` says which table it lives in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.hpp"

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
// No practice bills a million euros for one unit; larger numbers are typing accidents.
inline constexpr std::int64_t kMaxPriceEuros = 1'000'000;
// Increase factors of the fee schedules stay in single digits; 100 leaves room.
inline constexpr double kMaxMultiplier = 100;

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

}  // namespace caravell::services
