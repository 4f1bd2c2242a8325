/*
 * Resolves one account's finance categories by combining the fixed built-ins with its stored rows.
 * An override row is matched to a built-in by key, and its non-blank name or code replaces the
 * built-in's. Otherwise the built-in name applies, with a code picked by export format. Rows
 * without a built-in key resolve as customs on their own. The listing and the single-reference
 * lookup share the same two resolvers, so a category reads identically in both.
 */
#include "features/account_element/domain/finance_categories.hpp"

#include <algorithm>

namespace caravell::account_element {
namespace {

// Absent, empty, or only-spaces-and-tabs text counts as unset, so a blanked override falls back to
// the built-in's value. Any other character, a newline included, counts as content.
std::optional<std::string> nonBlank(const std::optional<std::string>& text) {
  if (!text || text->find_first_not_of(" \t") == std::string::npos) return std::nullopt;
  return text;
}

// The built-in's code in the format, else in the next formats of that format's order.
std::optional<std::string> builtinCode(const BuiltinCategory& b, ExportFormat format) {
  // Example: "expense_supervision" in DatevDe has an empty datevDe and an empty datevAt, so the
  // code comes from bmd, "7400". Only when all three are empty is there no code.
  std::vector<std::string_view> order;
  switch (format) {
    case ExportFormat::Bmd: order = {b.bmd, b.datevAt, b.datevDe}; break;
    case ExportFormat::DatevAt: order = {b.datevAt, b.bmd, b.datevDe}; break;
    case ExportFormat::DatevDe: order = {b.datevDe, b.datevAt, b.bmd}; break;
  }
  for (auto code : order) {
    if (!code.empty()) return std::string(code);
  }
  return std::nullopt;
}

// The first row carrying the key wins, and later duplicates are ignored. The pointer is into
// `rows` and is valid only while that vector is unchanged.
const CategoryRow* overrideOf(const std::vector<CategoryRow>& rows, std::string_view key) {
  auto it = std::ranges::find_if(rows, [&](const CategoryRow& r) { return r.builtinKey && *r.builtinKey == key; });
  return it == rows.end() ? nullptr : &*it;
}

ResolvedCategory resolvedBuiltin(const BuiltinCategory& b, const CategoryRow* row, ExportFormat format) {
  ResolvedCategory c;
  c.builtinKey = std::string(b.key);
  c.isBuiltin = true;
  c.direction = b.direction;
  // Only a non-blank override marks the category modified. Archiving comes solely from a row, so a
  // built-in without a row is never archived.
  const auto name = row ? nonBlank(row->name) : std::nullopt;
  const auto code = row ? nonBlank(row->userCode) : std::nullopt;
  c.name = name ? *name : std::string(b.name);
  c.code = code ? code : builtinCode(b, format);
  c.isModified = name.has_value() || code.has_value();
  c.isArchived = row && row->isArchived;
  return c;
}

// A custom has no fallback code. Its code stays absent when blank, and isBuiltin stays false.
ResolvedCategory resolvedCustom(const CategoryRow& row) {
  ResolvedCategory c;
  c.customCategoryId = row.id;
  c.direction = row.direction;
  c.name = nonBlank(row.name).value_or("(unnamed)");
  c.code = nonBlank(row.userCode);
  c.isArchived = row.isArchived;
  return c;
}

}  // namespace

// Built once on first use, so pointers from findBuiltinCategory stay valid for the program's run.
// This order is the listing order.
const std::vector<BuiltinCategory>& builtinCategories() {
  static const std::vector<BuiltinCategory> all = {
      {"income_psychotherapy_fee", Direction::Income, "Psychotherapeutische Leistung", "4000", "", "8400"},
      {"income_counseling_fee", Direction::Income, "Beratungsleistung", "4010", "", "8410"},
      {"income_other", Direction::Income, "Sonstiges", "4099", "", "8499"},
      {"expense_rent", Direction::Expense, "Miete", "7000", "", "4210"},
      {"expense_office_supplies", Direction::Expense, "Büromaterial", "7100", "", "4930"},
      {"expense_literature", Direction::Expense, "Fachliteratur", "7200", "", "4940"},
      {"expense_training", Direction::Expense, "Fortbildung", "7300", "", "4945"},
      {"expense_supervision", Direction::Expense, "Supervision (Kosten)", "7400", "", ""},
      {"expense_insurance", Direction::Expense, "Versicherung", "7500", "", "4360"},
      {"expense_telecom", Direction::Expense, "Telefon & Internet", "7600", "", "4920"},
      {"expense_travel", Direction::Expense, "Fahrtkosten", "7700", "", "4530"},
      {"expense_other", Direction::Expense, "Sonstiges", "7999", "", "4999"},
  };
  return all;
}

const BuiltinCategory* findBuiltinCategory(std::string_view key) {
  const auto& all = builtinCategories();
  auto it = std::ranges::find_if(all, [&](const BuiltinCategory& b) { return b.key == key; });
  return it == all.end() ? nullptr : &*it;
}

// Only these exact lowercase names match. An unknown or absent preference falls to the country,
// and an absent country gives Bmd.
ExportFormat exportFormatFor(const std::optional<std::string>& preferred, const std::optional<std::string>& country) {
  if (preferred == "bmd") return ExportFormat::Bmd;
  if (preferred == "datev_at") return ExportFormat::DatevAt;
  if (preferred == "datev_de") return ExportFormat::DatevDe;
  return country == "DE" ? ExportFormat::DatevDe : ExportFormat::Bmd;
}

std::vector<ResolvedCategory> listResolvedCategories(const std::vector<CategoryRow>& rows, ExportFormat format,
                                                     std::optional<Direction> direction, bool includeArchived) {
  std::vector<ResolvedCategory> out;
  for (const auto& b : builtinCategories()) {
    if (direction && b.direction != *direction) continue;
    auto c = resolvedBuiltin(b, overrideOf(rows, b.key), format);
    // The archive check runs after resolving, because hiding a built-in is stored on its override
    // row.
    if (c.isArchived && !includeArchived) continue;
    out.push_back(std::move(c));
  }
  for (const auto& row : rows) {
    // Any row with a builtinKey is skipped here, even one naming no built-in, so such a row never
    // lists as a custom.
    if (row.builtinKey || (direction && row.direction != *direction)) continue;
    if (row.isArchived && !includeArchived) continue;
    out.push_back(resolvedCustom(row));
  }
  return out;
}

std::optional<ResolvedCategory> resolveCategoryRef(const std::optional<CategoryRef>& ref,
                                                   const std::vector<CategoryRow>& rows, ExportFormat format) {
  if (isEmptyCategoryRef(ref)) return std::nullopt;
  // A set builtinKey takes precedence, and the custom id is then not consulted.
  if (ref->builtinKey) {
    const auto* builtin = findBuiltinCategory(*ref->builtinKey);
    if (!builtin) return std::nullopt;
    return resolvedBuiltin(*builtin, overrideOf(rows, builtin->key), format);
  }
  // Only rows without a builtinKey match, so an override row's id never resolves as a custom.
  // Archived customs still resolve.
  auto it = std::ranges::find_if(
      rows, [&](const CategoryRow& r) { return !r.builtinKey && r.id == *ref->customCategoryId; });
  if (it == rows.end()) return std::nullopt;
  return resolvedCustom(*it);
}

}  // namespace caravell::account_element
