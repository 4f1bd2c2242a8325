#include "common/scrub.hpp"

#include <re2/re2.h>

#include "common/text.hpp"

namespace caravell {
namespace {

// RE2 matches in time linear in the text and without recursion, so no text from
// outside (a display name of any length) can make scrubbing slow or overflow the stack.
// Latin-1 makes it match bytes, as the patterns are meant: invalid UTF-8 cannot
// end a match early and let the rest of a path through.
const RE2& compiled(const char* pattern) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  return *new RE2(pattern, options);  // lives as long as the program, also past static destruction
}

// The identifier, a separator, then everything up to a quote, a parenthesis or a line break.
const RE2& dataPath() {
  static const RE2& re = compiled(R"(com\.orbenfeld\.caravell[/\\][^'"()\r\n]*)");
  return re;
}
const RE2& email() {
  static const RE2& re = compiled(R"(\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b)");
  return re;
}
// Two capitals, two digits, then two to eight groups of one to four capitals or
// digits, each optionally after one blank. Lower case is never an IBAN.
const RE2& iban() {
  static const RE2& re = compiled(R"(\b[A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]{1,4}){2,8}\b)");
  return re;
}

// A name ending in "key", "=", then the value up to the next parameter, blank or quote.
const RE2& keyParameter() {
  static const RE2& re = compiled(R"((?i)\b(\w*key)=[^&\s"'()<>]+)");
  return re;
}

bool mayHoldKey(std::string_view text) {
  for (std::size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1)) {
    if (at >= 3) {
      const auto name = text.substr(at - 3, 3);
      if ((name[0] | 0x20) == 'k' && (name[1] | 0x20) == 'e' && (name[2] | 0x20) == 'y') return true;
    }
  }
  return false;
}

}  // namespace

std::string scrubSecrets(std::string_view text) {
  std::string out(text);
  if (mayHoldKey(text)) RE2::GlobalReplace(&out, keyParameter(), "\\1=[redacted]");
  return out;
}

std::string scrubPii(std::string_view text) {
  if (text.empty()) return {};
  std::string out = scrubSecrets(text);
  RE2::GlobalReplace(&out, dataPath(), "com.orbenfeld.caravell/[redacted-path]");
  RE2::GlobalReplace(&out, email(), "[email]");
  RE2::GlobalReplace(&out, iban(), "[iban]");
  return out;
}

void scrubJsonInPlace(nlohmann::json& value) {
  if (value.is_string()) {
    value = scrubPii(capText(value.get_ref<const std::string&>(), kMaxReportedTextBytes));
  } else if (value.is_structured()) {
    for (auto& child : value) scrubJsonInPlace(child);
  }
}

}  // namespace caravell
