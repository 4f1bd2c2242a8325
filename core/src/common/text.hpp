#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace caravell {

// Turns a login name into a directory name: every character other than ASCII
// letters, digits, "-" and "_" becomes "_" (byte-wise, so "ü" becomes "__").
std::string sanitizeUsername(std::string_view name);

inline constexpr std::string_view kCapMarker = "…[truncated]";

// The text itself when it has at most `maxBytes` bytes, otherwise its first
// `maxBytes` at most, cut at a character and, if one is near, before the word
// the cut runs through, then kCapMarker. A half address left at the cut would
// no longer look like one to scrubbing.
std::string capText(std::string_view text, std::size_t maxBytes);

}  // namespace caravell
