/*
 * Parses argument text without exceptions and answers a discarded value for any text holding a NUL
 * byte.
 */
#include "runtime/command_arguments.hpp"

namespace caravell {

nlohmann::json parseCommandArguments(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace caravell
