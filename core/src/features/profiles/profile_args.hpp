#pragma once
// Reading what the profile screens send. Each field has its type, its length cap and
// its range here; every refusal is recorded on the reader, so one answer lists them all.
#include <cstdint>

#include "features/profiles/application/profile_use_cases.hpp"
#include "features/profiles/domain/profile_patch.hpp"
#include "runtime/arg_reader.hpp"

namespace caravell::profiles {

inline constexpr TextRule kProfileIdRule{.maxLength = 100};
inline constexpr TextRule kNameRule{.maxLength = 200};
inline constexpr TextRule kAvatarRule{.maxLength = 300};
inline constexpr TextRule kSettingRule{.maxLength = 1'000};

// Birth dates lie within the years 1900–2200 (UTC midnight of the day, in seconds).
inline constexpr IntegerRange kBirthDateSeconds{.min = -2'208'988'800, .max = 7'258'118'399};
inline constexpr IntegerRange kProfileNumberRange{.min = 0, .max = 999'999'999};

// Every field but "id": the names, "regenerateCodeName", the writable fields,
// "orderedFields", "customFields" and "invoiceRecipient".
ProfilePatch readProfilePatch(ArgReader& args);

CreateProfileInput readCreateProfile(ArgReader& args);

}  // namespace caravell::profiles
