#pragma once
#include <string>
#include <string_view>

namespace caravell {

// Turns a login name into a directory name: every character other than ASCII
// letters, digits, "-" and "_" becomes "_" (byte-wise, so "ü" becomes "__").
std::string sanitizeUsername(std::string_view name);

}  // namespace caravell
