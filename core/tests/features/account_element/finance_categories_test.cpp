// Category resolution as one table: country defaults, format fallbacks, renames,
// recodes, hiding and restoring, unknown references reading as inherit.
#include <gtest/gtest.h>

#include "features/account_element/domain/finance_categories.hpp"

namespace caravell::account_element {
namespace {

// Builds an expense row tied to a built-in key, with an id of "o-" plus the key; an empty name or
// code leaves that default in place.
CategoryRow overrideRow(const char* key, std::optional<std::string> name, std::optional<std::string> code,
                        bool archived = false) {
  return {.id = std::string("o-") + key, .direction = Direction::Expense, .builtinKey = key, .name = std::move(name),
          .userCode = std::move(code), .isArchived = archived};
}

TEST(FinanceCategories, ResolutionTable) {
  // Custom categories have no builtinKey and are reached only through their id; the second one is
  // archived.
  const CategoryRow custom{.id = "c-1", .direction = Direction::Expense, .name = "Raumpflege", .userCode = "7150"};
  const CategoryRow hiddenCustom{.id = "c-2", .direction = Direction::Expense, .name = "Alt", .isArchived = true};
  struct Case {
    const char* name;
    std::optional<std::string> preferred;
    std::optional<std::string> country;
    std::vector<CategoryRow> rows;
    CategoryRef ref;
    std::optional<std::string> expectName;  // nothing: reads as inherit
    std::optional<std::string> expectCode;
    bool modified = false;
    bool archived = false;
  };
  // The expected default code depends on the derived format: two countries give different rent
  // codes, no country gives the same as Austria, and a preferred format without codes, or a
  // missing code, falls back along the chain. Overrides change name and code, blank text keeps the
  // defaults, and archived rows still resolve. References that match nothing, including an
  // override's own id, resolve to nothing.
  const std::vector<Case> cases = {
      {"German practice: DATEV code", {}, "DE", {}, {"expense_rent", {}}, "Miete", "4210"},
      {"Austrian practice: BMD code", {}, "AT", {}, {"expense_rent", {}}, "Miete", "7000"},
      {"no country: BMD", {}, {}, {}, {"expense_rent", {}}, "Miete", "7000"},
      {"DATEV (AT) has no codes: falls back to BMD", "datev_at", "AT", {}, {"expense_rent", {}}, "Miete", "7000"},
      {"no DATEV (DE) code: through DATEV (AT) to BMD", {}, "DE", {}, {"expense_supervision", {}},
       "Supervision (Kosten)", "7400"},
      {"renamed and recoded", {}, "AT", {overrideRow("expense_rent", "Praxismiete", "9999")}, {"expense_rent", {}},
       "Praxismiete", "9999", true},
      {"a blank override keeps the defaults", {}, "AT", {overrideRow("expense_rent", " ", "")}, {"expense_rent", {}},
       "Miete", "7000"},
      {"hidden with a code: still resolves, code kept", {}, "AT", {overrideRow("expense_rent", {}, "9999", true)},
       {"expense_rent", {}}, "Miete", "9999", true, true},
      {"custom", {}, "AT", {custom}, {{}, "c-1"}, "Raumpflege", "7150"},
      {"hidden custom still resolves", {}, "AT", {hiddenCustom}, {{}, "c-2"}, "Alt", {}, false, true},
      {"deleted custom reads as inherit", {}, "AT", {}, {{}, "c-1"}, {}, {}},
      {"unknown built-in reads as inherit", {}, "AT", {}, {"expense_yacht", {}}, {}, {}},
      {"an override row is no custom category", {}, "AT", {overrideRow("expense_rent", "X", {})}, {{}, "o-expense_rent"},
       {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The format is derived from the preferred format string first and the country second.
    const auto format = exportFormatFor(c.preferred, c.country);
    const auto resolved = resolveCategoryRef(c.ref, c.rows, format);
    // An ASSERT here ends the whole test at the first case whose presence differs, before any
    // field is compared.
    ASSERT_EQ(resolved.has_value(), c.expectName.has_value());
    if (!resolved) continue;
    EXPECT_EQ(resolved->name, *c.expectName);
    EXPECT_EQ(resolved->code, c.expectCode);
    EXPECT_EQ(resolved->isModified, c.modified);
    EXPECT_EQ(resolved->isArchived, c.archived);
  }
}

TEST(FinanceCategories, HiddenOnesLeaveThePickerAndRestoringBringsTheDefaultsBack) {
  // Rent is hidden through an override row, and one custom category exists for each direction.
  std::vector<CategoryRow> rows = {overrideRow("expense_rent", {}, {}, true),
                                   {.id = "c-1", .direction = Direction::Expense, .name = "Raumpflege"},
                                   {.id = "c-3", .direction = Direction::Income, .name = "Vortrag"}};
  const auto names = [](const std::vector<ResolvedCategory>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
  };
  // With false as the last argument the archived rent is left out. Built-ins come in their fixed
  // order, followed by the expense custom category.
  const auto picker = listResolvedCategories(rows, ExportFormat::Bmd, Direction::Expense, false);
  EXPECT_EQ(names(picker), (std::vector<std::string>{"Büromaterial", "Fachliteratur", "Fortbildung",
                                                     "Supervision (Kosten)", "Versicherung", "Telefon & Internet",
                                                     "Fahrtkosten", "Sonstiges", "Raumpflege"}));
  // With true, the archived rent is listed too, in its first place, flagged as archived.
  const auto settings = listResolvedCategories(rows, ExportFormat::Bmd, Direction::Expense, true);
  EXPECT_EQ(settings.front().name, "Miete");
  EXPECT_TRUE(settings.front().isArchived);
  // Restoring deletes the override row.
  rows.erase(rows.begin());
  const auto restored = listResolvedCategories(rows, ExportFormat::Bmd, Direction::Expense, false);
  EXPECT_EQ(restored.front().name, "Miete");
  EXPECT_EQ(restored.front().code, std::optional<std::string>("7000"));
  EXPECT_FALSE(restored.front().isModified);
  // For incomes only the income built-ins and c-3 appear; c-1 is filtered out by direction.
  EXPECT_EQ(names(listResolvedCategories(rows, ExportFormat::Bmd, Direction::Income, false)),
            (std::vector<std::string>{"Psychotherapeutische Leistung", "Beratungsleistung", "Sonstiges", "Vortrag"}));
}

}  // namespace
}  // namespace caravell::account_element
