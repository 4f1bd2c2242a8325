/*
 * Fixed identity strings of the application: its identifier, product name and version.
 */
#pragma once
#include <string_view>

namespace caravell {

inline constexpr std::string_view kAppIdentifier = "com.orbenfeld.caravell";
inline constexpr std::string_view kProductName = "Caravell";
inline constexpr std::string_view kAppVersion = "0.8.0";

}  // namespace caravell
