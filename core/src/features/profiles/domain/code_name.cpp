#include "features/profiles/domain/code_name.hpp"

#include "common/unicode_text.hpp"

namespace caravell::profiles {

std::string generateCodeName(std::string_view firstName, std::string_view lastName) {
  return firstCharacters(trimText(firstName), 2) + firstCharacters(trimText(lastName), 2);
}

std::string codeNameKey(std::string_view codeName) { return foldCase(trimText(codeName)); }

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
