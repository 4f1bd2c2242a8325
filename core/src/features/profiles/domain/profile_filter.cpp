#include "features/profiles/domain/profile_filter.hpp"

#include <algorithm>
#include <numeric>

#include "common/unicode_text.hpp"

namespace caravell::profiles {
bool hasNonDefaultProfileSort(const ProfileFilter& filter) {
  const ProfileFilter defaults;
  return filter.sortBy != defaults.sortBy || filter.sortDirection != defaults.sortDirection;
}
bool hasNonDefaultProfileShow(const ProfileFilter& filter) { return filter.showFilter != ProfileFilter{}.showFilter; }
bool hasActiveProfileSearch(const ProfileFilter& filter) { return filter.searchTerm.has_value(); }
bool isProfileFilterDefault(const ProfileFilter& filter) { return filter == ProfileFilter{}; }

void sortProfiles(std::vector<ProfileListItem>& items, SortProfileBy sortBy, SortProfileDirection direction) {
  // Keys are made once per row; comparing them is then a plain byte comparison.
  struct Keyed {
    std::string primary;    // the sort field's key (empty for numbers)
    std::string secondary;  // the first name after the last name
    std::string idKey;
    std::int64_t number = 0;
    bool hasNumber = true;
    std::size_t index = 0;
  };
  std::vector<Keyed> keyed(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    auto& k = keyed[i];
    k.index = i;
    k.idKey = collationKey(item.id);
    switch (sortBy) {
      case SortProfileBy::LastName:
        k.primary = collationKey(item.lastName);
        k.secondary = collationKey(item.firstName);
        break;
      case SortProfileBy::CodeName:
        k.primary = collationKey(item.codeName);
        break;
      case SortProfileBy::NumberOfSessions:
        k.number = item.numberOfSessions;
        break;
      case SortProfileBy::ProfileNumber:
        k.hasNumber = item.profileNumber.has_value();
        k.number = item.profileNumber.value_or(0);
        break;
    }
  }
  const bool descending = direction == SortProfileDirection::Desc;
  const bool numeric = sortBy == SortProfileBy::NumberOfSessions || sortBy == SortProfileBy::ProfileNumber;
  // Negative: a before b in ascending order.
  // Equal keys fall back to the id, so the order is total; descending reverses all of it,
  // which puts profiles without a number first.
  auto compare = [&](const Keyed& a, const Keyed& b) -> int {
    if (a.hasNumber != b.hasNumber) return a.hasNumber ? -1 : 1;
    if (numeric && a.number != b.number) return a.number < b.number ? -1 : 1;
    if (int c = a.primary.compare(b.primary)) return c;
    if (int c = a.secondary.compare(b.secondary)) return c;
    if (int c = a.idKey.compare(b.idKey)) return c;
    // Ids the collation calls equal ("01" and "1") still differ as bytes.
    return items[a.index].id.compare(items[b.index].id);
  };
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });
  std::vector<ProfileListItem> sorted;
  sorted.reserve(items.size());
  for (const auto& k : keyed) sorted.push_back(std::move(items[k.index]));
  items = std::move(sorted);
}

}  // namespace caravell::profiles
