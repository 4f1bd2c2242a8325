#include "common/text.hpp"

namespace caravell {

std::string sanitizeUsername(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return out;
}

std::string capText(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // No address is longer than this; a word that is, is cut where it stands.
  constexpr std::size_t kLongestWord = 320;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 sequence
  if (!isBlank(text[cut])) {
    const std::size_t floor = cut > kLongestWord ? cut - kLongestWord : 0;
    for (std::size_t at = cut; at > floor; --at) {
      if (isBlank(text[at - 1])) {
        cut = at;
        break;
      }
    }
  }
  std::string out(text.substr(0, cut));
  out += kCapMarker;
  return out;
}

}  // namespace caravell
