#pragma once
// Blanks out personal data before anything leaves the machine: paths below the
// application's data folder, e-mail addresses and IBANs.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell {

// Any length of text, in linear time. Also blanks what scrubSecrets does.
std::string scrubPii(std::string_view text);

// Blanks the values of "key=" parameters (an API key in an address: "key=…",
// "api_key=…", "apiKey=…"), whatever the case. Every log record passes here.
std::string scrubSecrets(std::string_view text);

// What one reported text value keeps at most, before the scrubbing marks.
inline constexpr std::size_t kMaxReportedTextBytes = 8'000;

// Caps every text value at any depth to kMaxReportedTextBytes, then scrubs it
// (object keys stay as they are).
void scrubJsonInPlace(nlohmann::json& value);

}  // namespace caravell
