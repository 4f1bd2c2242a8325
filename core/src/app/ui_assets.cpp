/*
 * Maps a request path to an embedded UI file and maps a file name to a content type.
 * resolveUiAsset first strips the query, the fragment and any leading slashes. It refuses paths
 * that leavesRoot flags, then tries three candidate names through the caller's exists check. When
 * none of them exists it falls back to index.html, so client-side routes still reach the single
 * page.
 */
#include "app/ui_assets.hpp"

#include <array>
#include <utility>

#include "common/logger.hpp"

namespace caravell {
namespace {

// Any backslash or NUL byte counts as leaving the root. Otherwise only a segment exactly equal to
// ".." does, so "a/..b/c" passes and "a/../b" does not.
bool leavesRoot(std::string_view path) {
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return true;
  std::size_t start = 0;
  // The <= bound lets an empty path or a trailing slash still yield its last, empty segment. The
  // break after the last segment ends the loop.
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    const auto segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> resolveUiAsset(std::string_view requestPath,
                                          const std::function<bool(const std::string&)>& exists) {
  // Query and fragment are cut first, so "app.js?v=2#top" resolves as "app.js".
  if (const auto query = requestPath.find_first_of("?#"); query != std::string_view::npos) {
    requestPath = requestPath.substr(0, query);
  }
  while (requestPath.starts_with('/')) requestPath.remove_prefix(1);
  if (leavesRoot(requestPath)) return std::nullopt;

  std::string path(requestPath);
  while (path.ends_with('/')) path.pop_back();
  if (!path.empty()) {
    // The order decides the answer. For "clients" it tries "clients", then "clients.html", then
    // "clients/index.html", and the first one that exists wins.
    for (auto candidate : {path, path + ".html", path + "/index.html"}) {
      if (exists(candidate)) return candidate;
    }
    createLogger("ui-assets").debug("no file for", path, "- serving index.html");
  }
  // A request for the root, which is empty after trimming, gets index.html directly and logs
  // nothing.
  return std::string("index.html");
}

std::string uiContentType(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
  }};
  for (const auto& [extension, type] : kTypes) {
    if (path.ends_with(extension)) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace caravell
