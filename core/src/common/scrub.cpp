#include "common/scrub.hpp"

#include <regex>

namespace caravell {
namespace {

// The identifier, a separator, then everything up to a quote, a parenthesis or a line break.
const std::regex kDataPath(R"(com\.orbenfeld\.caravell[/\\][^'"()\r\n]*)");
const std::regex kEmail(R"(\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b)");
// Two capitals, two digits, then two to eight groups of one to four capitals or
// digits, each optionally after one blank. Lower case is never an IBAN.
const std::regex kIban(R"(\b[A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]{1,4}){2,8}\b)");

}  // namespace

std::string scrubPii(std::string_view text) {
  if (text.empty()) return {};
  std::string out = std::regex_replace(std::string(text), kDataPath, "com.orbenfeld.caravell/[redacted-path]");
  out = std::regex_replace(out, kEmail, "[email]");
  out = std::regex_replace(out, kIban, "[iban]");
  return out;
}

void scrubJsonInPlace(nlohmann::json& value) {
  if (value.is_string()) {
    value = scrubPii(value.get_ref<const std::string&>());
  } else if (value.is_structured()) {
    for (auto& child : value) scrubJsonInPlace(child);
  }
}

}  // namespace caravell
