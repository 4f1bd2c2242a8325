/*
 * Checks the guard that decides which addresses the call window may open, and the script that
 * fills the login form with credentials.
 */
#include <gtest/gtest.h>

#include "platform/call_window.hpp"

namespace caravell {
namespace {

TEST(CallWindowGuard, OnlyTheCallPagesOfTheMakersDomain) {
  // The cases accept only https addresses whose host is the given domain or a subdomain of it, in
  // any letter case, on a numeric port if one is given, and under a /connect path. Suffix, prefix,
  // user-info and path tricks are refused, as are /connection and non-https schemes.
  const std::pair<const char*, bool> cases[] = {
      {"https://orbenfeld.com/connect", true},
      {"https://video.orbenfeld.com/connect/room-1?x=1", true},
      {"https://ORBENFELD.com/connectv1/abc", true},
      {"https://orbenfeld.com:443/connect/", true},
      {"https://orbenfeld.com/connection", false},
      {"https://orbenfeld.com/account", false},
      {"https://orbenfeld.com/", false},
      {"http://orbenfeld.com/connect", false},
      {"https://evil-orbenfeld.com/connect", false},
      {"https://orbenfeld.com.evil.net/connect", false},
      {"https://orbenfeld.com@evil.net/connect", false},
      {"https://evil.net/orbenfeld.com/connect", false},
      {"https://orbenfeld.com:abc/connect", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(isAllowedCallAddress(url, "orbenfeld.com"), allowed) << url;
  EXPECT_FALSE(isAllowedCallAddress("https://orbenfeld.com/connect", "")) << "no domain configured";
}

TEST(CallWindowScript, CredentialsCannotBreakOutOfTheirStrings) {
  // Quotes, backslashes and newlines are expected escaped inside JavaScript string literals. A
  // username of bytes that are not valid UTF-8 is expected to become empty.
  const std::string script = callWindowLoginScript("anna\"; alert(1); \"", "p\\w</script>\n");
  EXPECT_NE(script.find(R"(var username = "anna\"; alert(1); \"";)"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(var password = "p\\w</script>\n";)"), std::string::npos) << script;
  EXPECT_NE(callWindowLoginScript("\xff\xfe", "x").find("var username = \"\";"), std::string::npos);
}

}  // namespace
}  // namespace caravell
