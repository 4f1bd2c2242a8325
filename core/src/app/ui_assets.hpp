#pragma once
// Which embedded UI file answers a request path. Client-side routes (say, one
// client's detail page) have no file of their own and get the single page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace caravell {

// Tries the path as it is, with ".html", with "/index.html", else "index.html".
// Answers the file's path relative to the UI root (no leading slash), or nothing
// for a path that tries to leave the root.
std::optional<std::string> resolveUiAsset(std::string_view requestPath,
                                          const std::function<bool(const std::string&)>& exists);

// The content type for a file name, by its extension.
std::string uiContentType(std::string_view path);

}  // namespace caravell
