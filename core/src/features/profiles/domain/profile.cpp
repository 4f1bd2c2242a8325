/*
 * Derives the names shown for a client, and their age, from the profile's stored fields.
 */
#include "features/profiles/domain/profile.hpp"

#include <chrono>

#include "common/unicode_text.hpp"

namespace caravell::profiles {

std::string profileFullName(std::string_view firstName, std::string_view lastName, std::string_view codeName) {
  // Joining first and trimming afterwards leaves no stray space when one half is empty. When both
  // are empty, the result is empty and falls back to the code name.
  std::string joined = trimText(std::string(firstName) + " " + std::string(lastName));
  return joined.empty() ? std::string(codeName) : joined;
}

std::string profileDisplayName(std::string_view firstName, std::string_view lastName, std::string_view codeName,
                               bool codenameOnly) {
  if (codenameOnly) return std::string(codeName);
  return profileFullName(firstName, lastName, codeName);
}

std::optional<int> ageInYears(std::int64_t birthDateUtcMidnight, int todayYear, unsigned todayMonth, unsigned todayDay) {
  using namespace std::chrono;
  const sys_days birthDay = floor<days>(sys_seconds{seconds{birthDateUtcMidnight}});
  const year_month_day born{birthDay};
  // Born 2000-06-15 with today 2024-06-14 gives 24 here, then 23 after the decrement below,
  // because the birthday has not come yet.
  int age = todayYear - static_cast<int>(born.year());
  if (todayMonth < static_cast<unsigned>(born.month()) ||
      (todayMonth == static_cast<unsigned>(born.month()) && todayDay < static_cast<unsigned>(born.day()))) {
    --age;
  }
  if (age < 0 || age >= 200) return std::nullopt;
  return age;
}

}  // namespace caravell::profiles
