#pragma once
// Blanks out personal data before anything leaves the machine: paths below the
// application's data folder, e-mail addresses and IBANs.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell {

std::string scrubPii(std::string_view text);

// Scrubs every text value at any depth (object keys stay as they are).
void scrubJsonInPlace(nlohmann::json& value);

}  // namespace caravell
