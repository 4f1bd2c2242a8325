#pragma once
// Finance categories: a fixed set of built-ins (German names, chart-of-accounts codes
// per format) and what one billing account changed about them: renamed, recoded,
// hidden, or added as its own. Only the changes are stored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "features/account_element/domain/account_element.hpp"
#include "features/account_element/domain/category_ref.hpp"

namespace caravell::account_element {

enum class ExportFormat { Bmd, DatevAt, DatevDe };

struct BuiltinCategory {
  std::string_view key;
  Direction direction;
  std::string_view name;
  std::string_view bmd;      // empty: no code in that format
  std::string_view datevAt;
  std::string_view datevDe;
};

const std::vector<BuiltinCategory>& builtinCategories();
const BuiltinCategory* findBuiltinCategory(std::string_view key);
// The account's preferred format when it names a known one, else by country:
// "DE" → DATEV (DE), anything else → BMD.
ExportFormat exportFormatFor(const std::optional<std::string>& preferred, const std::optional<std::string>& country);

// One stored row: an override of a built-in (builtinKey set) or a custom category.
struct CategoryRow {
  std::string id;
  Direction direction = Direction::Income;
  std::optional<std::string> builtinKey;
  std::optional<std::string> name;
  std::optional<std::string> userCode;
  bool isArchived = false;
  bool isExample = false;
};

struct ResolvedCategory {
  std::optional<std::string> builtinKey;
  std::optional<std::string> customCategoryId;
  std::string name;
  std::optional<std::string> code;
  bool isBuiltin = false;
  bool isModified = false;
  bool isArchived = false;
  Direction direction = Direction::Income;
};

// Built-ins first in their fixed order (overrides applied), then customs in storage
// order; hidden ones only when asked for.
std::vector<ResolvedCategory> listResolvedCategories(const std::vector<CategoryRow>& rows, ExportFormat format,
                                                     std::optional<Direction> direction, bool includeArchived);
// Hidden categories still resolve, so old bookings keep their names. An unknown
// built-in key or a custom id the account does not hold answers nothing: such a line
// reads as inheriting its element's category.
std::optional<ResolvedCategory> resolveCategoryRef(const std::optional<CategoryRef>& ref,
                                                   const std::vector<CategoryRow>& rows, ExportFormat format);

}  // namespace caravell::account_element
