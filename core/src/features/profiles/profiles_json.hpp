#pragma once
// The page's view of profiles (the commands' mapping). The invoice password is left
// out of a profile: only the invoice settings hand it out.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/profiles/domain/profile.hpp"
#include "features/profiles/domain/profile_filter.hpp"
#include "platform/time_zone.hpp"

namespace caravell::profiles {

nlohmann::json profileToJson(const Profile& profile, const std::vector<std::string>& diagnosisLabels, CivilDay today);
nlohmann::json listItemToJson(const ProfileListItem& item);
nlohmann::json settingsToJson(const ProfileSetting& settings);

// The list's filter as the page keeps it between visits. Lenient on purpose: an
// unknown or missing part becomes the default, a blank search term none, and an
// over-long one is cut, so a filter saved by an older version still opens the list.
ProfileFilter normalizeProfileFilter(const nlohmann::json& value);
nlohmann::json profileFilterToJson(const ProfileFilter& filter);

}  // namespace caravell::profiles
