#pragma once
// Reading what the entry dialog sends. Two kinds of refusal, in this order:
// - a field of the wrong type, too long, with control characters or unknown: the
//   reader's INVALID_ARGUMENTS (runtime/arg_reader.hpp);
// - a value the dialog marks on its field: one ValidationFailure INVALID_SERVICE whose
//   details.fieldErrors maps the field to "required", "positive" or "invalid".
// Texts are trimmed, an empty description or tax paragraph becomes absent, an empty
// or zero unit length becomes 50, a price may be a number or text with a decimal comma
// or point ("23,45"), at most 1,000,000.00. A tax rate is a fraction 0–1 or null
// (inherit); an absent rate stays absent, never 0. Multipliers are above 0 and at most 100.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "features/services/domain/catalog_entry.hpp"
#include "runtime/arg_reader.hpp"

namespace caravell::services {

inline constexpr TextRule kEntryIdRule{.maxLength = 100};

// One reason per field; the first reason found for a field wins.
class ServiceFieldErrors {
 public:
  void add(std::string_view field, std::string_view reason);
  bool empty() const { return errors_.empty(); }
  Failure failure() const;

 private:
  nlohmann::json errors_ = nlohmann::json::object();
};

// "kind": "main" or "additional".
std::optional<CatalogKind> readCatalogKind(ArgReader& args);

CreateCatalogEntryData readNewEntry(ArgReader& args, CatalogKind kind, ServiceFieldErrors& errors);
// Source, code and directory entry are fixed at creation: a "source" sent along is ignored.
CatalogEntryPatch readEntryPatch(ArgReader& args, CatalogKind kind, ServiceFieldErrors& errors);

// The reader's refusals first, then the dialog's.
Result<> finishEntry(ArgReader& args, const ServiceFieldErrors& errors);

}  // namespace caravell::services
