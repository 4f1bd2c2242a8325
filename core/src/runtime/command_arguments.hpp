#pragma once
// The arguments of one command as the transports receive them: JSON text. Both
// transports parse through here, so they refuse the same texts.
#include <string_view>

#include <nlohmann/json.hpp>

namespace caravell {

// The parsed value, or a discarded value (`is_discarded()`) when the text is not
// exactly one JSON value. The JSON parser takes a NUL byte for the end of the text,
// so "{}" followed by NUL and anything else would pass as "{}": such texts are refused.
nlohmann::json parseCommandArguments(std::string_view text);

}  // namespace caravell
