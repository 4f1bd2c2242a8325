#pragma once
// Which finance category a service line books to: a built-in key or a user-defined
// category, at most one; absent (or both empty) means "inherit". The service catalog
// keeps the type (catalog entries and session services carry it too, and they sit
// below finance); finance reuses it and adds the rules around it.
#include <optional>
#include <string>

#include "features/services/domain/catalog_entry.hpp"

namespace caravell::account_element {

using CategoryRef = services::CategoryRef;

inline bool isEmptyCategoryRef(const std::optional<CategoryRef>& ref) {
  return !ref || ((!ref->builtinKey || ref->builtinKey->empty()) &&
                  (!ref->customCategoryId || ref->customCategoryId->empty()));
}

// Nothing when both parts are empty.
inline std::optional<CategoryRef> makeCategoryRef(std::optional<std::string> builtinKey,
                                                  std::optional<std::string> customCategoryId) {
  CategoryRef ref{std::move(builtinKey), std::move(customCategoryId)};
  if (ref.builtinKey && ref.builtinKey->empty()) ref.builtinKey.reset();
  if (ref.customCategoryId && ref.customCategoryId->empty()) ref.customCategoryId.reset();
  if (!ref.builtinKey && !ref.customCategoryId) return std::nullopt;
  return ref;
}

}  // namespace caravell::account_element
