#include "platform/time_zone.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace caravell {
namespace {

// Only names that look like "Area/City" (or "UTC"): $TZ may also hold a POSIX rule.
bool looksLikeZoneName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == ':' || name.front() == '/') return false;
  for (const char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                         c == '_' || c == '-' || c == '+';
    if (!allowed) return false;
  }
  return name.find("..") == std::string_view::npos;
}

}  // namespace

TimeZone TimeZone::machine() {
  if (const char* tz = std::getenv("TZ"); tz && looksLikeZoneName(tz)) return TimeZone(tz);
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (!ec) {
    const auto at = target.find("zoneinfo/");
    if (at != std::string::npos && looksLikeZoneName(target.substr(at + 9))) return TimeZone(target.substr(at + 9));
  }
  std::ifstream file("/etc/timezone");
  std::string line;
  if (file && std::getline(file, line) && looksLikeZoneName(line)) return TimeZone(line);
  return TimeZone("UTC");
}

}  // namespace caravell
