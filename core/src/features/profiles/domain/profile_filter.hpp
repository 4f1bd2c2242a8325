#pragma once
// The profile list's filter: sort field and direction, which profiles to show and a search term.
#include <optional>
#include <string>
#include <vector>

#include "features/profiles/domain/profile.hpp"

namespace caravell::profiles {

enum class SortProfileBy { LastName, CodeName, NumberOfSessions, ProfileNumber };
enum class SortProfileDirection { Asc, Desc };
enum class ShowProfileFilter { All, Active, Inactive };

inline constexpr std::size_t kMaxSearchTermLength = 200;

struct ProfileFilter {
  SortProfileBy sortBy = SortProfileBy::LastName;
  SortProfileDirection sortDirection = SortProfileDirection::Asc;
  ShowProfileFilter showFilter = ShowProfileFilter::All;
  std::optional<std::string> searchTerm;  // trimmed, never blank
  bool operator==(const ProfileFilter&) const = default;
};

bool hasNonDefaultProfileSort(const ProfileFilter& filter);
bool hasNonDefaultProfileShow(const ProfileFilter& filter);
bool hasActiveProfileSearch(const ProfileFilter& filter);
bool isProfileFilterDefault(const ProfileFilter& filter);

// The total order of the list: names in the German order ignoring case and accents, digit
// runs as numbers; profiles without a number after the numbered ones in both directions;
// the id as the final tie-break. Descending reverses everything else.
void sortProfiles(std::vector<ProfileListItem>& items, SortProfileBy sortBy, SortProfileDirection direction);

}  // namespace caravell::profiles
