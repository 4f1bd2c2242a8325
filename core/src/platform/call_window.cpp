/*
 * Checks video-call addresses against the maker's domain and builds the script that logs the call
 * page in. isAllowedCallAddress splits the address into scheme, authority and path by hand and
 * refuses anything it cannot read plainly. callWindowLoginScript embeds the credentials as JSON
 * string literals in a polling script.
 */
#include "platform/call_window.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace caravell {
namespace {

std::string lowerCase(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool isAllowedCallAddress(const std::string& url, const std::string& makerDomain) {
  static const std::string kScheme = "https://";
  if (makerDomain.empty() || lowerCase(url.substr(0, kScheme.size())) != kScheme) return false;
  const std::string rest = url.substr(kScheme.size());
  // The authority ends at the first '/', '?' or '#'. If there is none, it runs to the end of the
  // text.
  const auto pathStart = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, pathStart);
  // Credentials in the address ("user@host") would hide the real host.
  if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return false;
  // A port must be non-empty and all digits: "host:443" keeps "host", while "host:" or "host:x1"
  // is refused.
  if (const auto colon = authority.find(':'); colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || !std::ranges::all_of(port, [](unsigned char c) { return std::isdigit(c); })) return false;
    authority.resize(colon);
  }
  const std::string host = lowerCase(authority);
  const std::string domain = lowerCase(makerDomain);
  // The host must be the domain itself or end in "." plus the domain, so a name that only ends in
  // the same letters does not match.
  const bool hostMatches = host == domain || (host.size() > domain.size() && host.ends_with("." + domain));
  if (!hostMatches) return false;

  // With no path, or a query or fragment right after the host, the path counts as "/", which the
  // final check refuses.
  std::string path = pathStart == std::string::npos || rest[pathStart] != '/' ? "/" : rest.substr(pathStart);
  path = path.substr(0, path.find_first_of("?#"));
  // "/connectv1" is a prefix test, so any path that begins with it passes.
  return path == "/connect" || path.starts_with("/connect/") || path.starts_with("/connectv1");
}

std::string callWindowLoginScript(const std::string& username, const std::string& password) {
  const auto literal = [](const std::string& text) {
    // Invalid UTF-8 cannot be a JSON string: an empty literal then, as the page would get nothing usable.
    try {
      return nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
      return std::string("\"\"");
    }
  };
  // Every 500 ms the script checks the page. It stops after 120 rounds, or as soon as
  // showNotLoggedInDiv is false. Otherwise, once therapistLogin exists, it sets the credentials
  // and calls it once. Errors in a round are swallowed, so the next round simply tries again.
  return "(function () {\n"
         "  var username = " + literal(username) + ";\n"
         "  var password = " + literal(password) + ";\n"
         "  var rounds = 0;\n"
         "  var timer = setInterval(function () {\n"
         "    rounds += 1;\n"
         "    if (rounds > 120) { clearInterval(timer); return; }\n"
         "    try {\n"
         "      var app = window.app;\n"
         "      if (!app) return;\n"
         "      if (app.showNotLoggedInDiv === false) { clearInterval(timer); return; }\n"
         "      if (typeof window.therapistLogin === 'function') {\n"
         "        app.username = username;\n"
         "        app.password = password;\n"
         "        clearInterval(timer);\n"
         "        window.therapistLogin();\n"
         "      }\n"
         "    } catch (e) {}\n"
         "  }, 500);\n"
         "})();\n";
}

}  // namespace caravell
