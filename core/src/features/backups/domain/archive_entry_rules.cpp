/*
 * Decides by text alone whether an archive entry name may be extracted, and checks lexically that
 * a joined path stays within its destination by comparing normalised generic strings.
 */
#include "features/backups/domain/archive_entry_rules.hpp"

#include <string>

namespace caravell::backups {

bool isSuspiciousArchiveEntryName(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == '/' || name.front() == '\\') return true;
  // This refuses names such as "C:" or "c:x".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    return true;  // a drive, with or without a separator after it
  }
  for (const char c : name) {
    // Our archives never hold backslashes: on this system they would be part of a name.
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  std::size_t start = 0;
  // Splits at each slash or backslash and checks every segment: "a/../b" gives a, .., b and is
  // refused at "..". The `<=` also lets a trailing empty segment be visited.
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string_view segment = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
    if (segment == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

bool isPathInsideDir(const std::filesystem::path& child, const std::filesystem::path& parent) {
  auto trimmed = [](const std::filesystem::path& p) {
    std::string text = p.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  const std::string c = trimmed(child);
  const std::string p = trimmed(parent);
  if (c == p) return true;
  // When the parent is the root, any absolute path below it counts as inside.
  if (p == "/") return c.size() > 1 && c.front() == '/';
  // The byte right after the prefix must be a slash, so "/data-old" is not inside "/data".
  return c.size() > p.size() && c.compare(0, p.size(), p) == 0 && c[p.size()] == '/';
}

}  // namespace caravell::backups
