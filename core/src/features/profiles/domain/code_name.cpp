/*
 * Builds code names from the first two characters of each name and compares them by a trimmed,
 * case-folded key. It tells a generated name, with or without a number suffix, from one the user
 * typed, and picks the first free numbered variant. resolveUniqueCodeName and isGeneratedCodeName
 * share one suffix scheme: 2 up to kMaxCodeNameSuffix, appended without a separator. A name
 * resolved by the one is therefore recognised by the other.
 */
#include "features/profiles/domain/code_name.hpp"

#include "common/unicode_text.hpp"

namespace caravell::profiles {

std::string generateCodeName(std::string_view firstName, std::string_view lastName) {
  return firstCharacters(trimText(firstName), 2) + firstCharacters(trimText(lastName), 2);
}

std::string codeNameKey(std::string_view codeName) { return foldCase(trimText(codeName)); }

bool isGeneratedCodeName(std::string_view codeName, std::string_view firstName, std::string_view lastName) {
  const std::string base = generateCodeName(firstName, lastName);
  const std::string baseKey = codeNameKey(base);
  if (baseKey.empty()) return false;
  const std::string key = codeNameKey(codeName);
  if (key == baseKey) return true;
  // The names may end in digits themselves ("K9"), so each digit tail is tried as the number.
  const std::size_t maxDigits = std::to_string(kMaxCodeNameSuffix).size();
  // Tails are tried shortest first, at most as many digits as 9999 has, and never the whole key,
  // so some base is always left. For example, base "K9" and key "k92" match at once on the tail
  // "2".
  for (std::size_t length = 1; length <= maxDigits && length < key.size(); ++length) {
    const char c = key[key.size() - length];
    if (c < '0' || c > '9') break;
    const std::string number = key.substr(key.size() - length);
    // A leading zero, as in "JoDo02", is never produced by resolveUniqueCodeName, so that tail
    // cannot be a suffix.
    if (number.front() == '0') continue;
    const int value = std::stoi(number);
    if (value >= 2 && value <= kMaxCodeNameSuffix && codeNameKey(base + number) == key) return true;
  }
  return false;
}

std::optional<std::string> resolveUniqueCodeName(const std::string& base,
                                                 const std::function<bool(const std::string& key)>& isTaken) {
  if (!isTaken(codeNameKey(base))) return base;
  for (int n = 2; n <= kMaxCodeNameSuffix; ++n) {
    std::string candidate = base + std::to_string(n);
    if (!isTaken(codeNameKey(candidate))) return candidate;
  }
  return std::nullopt;
}

}  // namespace caravell::profiles
