/*
 * Checks the scrubbers on free text and on nested JSON. Paths under the application's folder
 * identifier, mail addresses and IBANs become placeholders, and key parameters lose their values.
 * Every secrets case also runs through scrubPii, so scrubPii has to do that redaction too. Inputs
 * of hundreds of thousands of bytes must come out whole. scrubJsonInPlace caps long strings before
 * scrubbing, so each one ends in the cap marker and no cut-off address is left behind.
 */
#include <gtest/gtest.h>

#include "common/scrub.hpp"
#include "common/text.hpp"

namespace caravell {
namespace {

// A blank inside the path does not end it: the replacement runs up to the opening parenthesis, and
// that blank goes with it. A quote or newline also ends the path, and backslash separators become
// "/". The identifier only counts in its exact case, IBANs only with an uppercase country code,
// and a period after an IBAN stays outside the placeholder.
TEST(ScrubPii, BlanksPathsMailAddressesAndIbans) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"nothing personal here", "nothing personal here"},
      // A Windows path with a blank in the file name, then an OS error in parentheses.
      {R"(open C:\Users\anna\AppData\Local\com.orbenfeld.caravell\users\anna\my file.pdf (os error 5))",
       R"(open C:\Users\anna\AppData\Local\com.orbenfeld.caravell/[redacted-path](os error 5))"},
      {"/home/anna/.local/share/com.orbenfeld.caravell/users/anna/caravell.db\nnext line",
       "/home/anna/.local/share/com.orbenfeld.caravell/[redacted-path]\nnext line"},
      {R"(file 'com.orbenfeld.caravell/x/y.db' locked)", R"(file 'com.orbenfeld.caravell/[redacted-path]' locked)"},
      // Only the exact identifier followed by a separator counts.
      {"COM.ORBENFELD.CARAVELL/users", "COM.ORBENFELD.CARAVELL/users"},
      {"mail anna.mueller+praxis@example-praxis.at now", "mail [email] now"},
      {"not@mail", "not@mail"},
      {"IBAN AT61 1904 3002 3457 3201 paid", "IBAN [iban] paid"},
      {"IBAN DE89370400440532013000.", "IBAN [iban]."},
      {"iban at61 1904 3002 3457 3201", "iban at61 1904 3002 3457 3201"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scrubPii(input), expected) << input;
}

// The parameter name matches in any case, and both api_key and apiKey count. The value ends at
// "&", a quote or a blank. "keyboard" and a bare "key" in prose are not parameters, and an empty
// value is left alone.
TEST(ScrubSecrets, BlanksKeyParametersWhateverTheirCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"GET /events?key=AIzaSy-abc_123&timeMin=2026", "GET /events?key=[redacted]&timeMin=2026"},
      {"https://x/y?timeMin=1&key=secret", "https://x/y?timeMin=1&key=[redacted]"},
      {"url 'https://x/y?KEY=secret' failed", "url 'https://x/y?KEY=[redacted]' failed"},
      {"api_key=secret apiKey=other", "api_key=[redacted] apiKey=[redacted]"},
      {"the key is secret", "the key is secret"},
      {"keyboard=de", "keyboard=de"},
      {"key=", "key="},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(scrubSecrets(input), expected) << input;
    // scrubPii must give the same output for text that only holds secrets.
    EXPECT_EQ(scrubPii(input), expected) << input;
  }
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  // Reserving once keeps the 300,000-byte inputs from growing step by step.
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Text from outside has any length: scrubbing neither recurses nor backtracks per
// character, so none of these may overflow the stack.
TEST(ScrubPii, TextOfAnyLengthIsScrubbedWhole) {
  constexpr std::size_t kLong = 300'000;
  // The cases are long runs with no match, long local parts and domains with many labels, many "@"
  // with no address, path and IBAN runs, and valid and invalid UTF-8. For the nine-to-a-match
  // case, 54,005 pieces make 6,000 full matches of nine, and the last five pieces still form one
  // more, giving 6,001 placeholders.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kLong, 'n'), std::string(kLong, 'n')},
      {std::string(kLong, 'a') + "@praxis.at", "[email]"},
      {"mail " + std::string(kLong, 'a') + "@" + repeated("b.", kLong / 2) + "at.", "mail [email]."},
      {repeated("a@", kLong / 2), repeated("a@", kLong / 2)},
      {repeated("a.b@", kLong / 4) + "c", repeated("a.b@", kLong / 4) + "c"},
      {"com.orbenfeld.caravell/" + std::string(kLong, 'x') + "'", "com.orbenfeld.caravell/[redacted-path]'"},
      {repeated("com.orbenfeld.caravell\\u(", kLong / 25), repeated("com.orbenfeld.caravell/[redacted-path](", kLong / 25)},
      {repeated("AT61 1904 3002 3457 3201, ", kLong / 26), repeated("[iban], ", kLong / 26)},
      // Nine to a match: the first and then eight groups.
      {repeated("AT61 ", 9 * 6'000 + 5), repeated("[iban] ", 6'001)},
      {repeated("\xc3\xbc", kLong / 2), repeated("\xc3\xbc", kLong / 2)},
      {repeated("\xff", kLong), repeated("\xff", kLong)},
  };
  for (const auto& [input, expected] : cases) {
    const auto out = scrubPii(input);
    // The sizes are compared first, so a mismatch reports a number. The comparison on the next
    // line uses EXPECT_TRUE, so gtest never prints both 300,000-byte strings in full.
    EXPECT_EQ(out.size(), expected.size()) << input.substr(0, 40);
    EXPECT_TRUE(out == expected) << input.substr(0, 40) << " became " << out.substr(0, 80);
  }
}

TEST(ScrubJsonInPlace, CapsEveryTextBeforeScrubbing) {
  const std::string longName = "Anna anna@praxis.at " + std::string(300'000, 'n');
  nlohmann::json event = {
      {"user", {{"username", longName}}},
      {"exception", {{"value", repeated("anna.berger@praxis-wien.at ", 20'000)}}},
      {"short", "ok"},
  };
  // The username is an address followed by 300,000 bytes, and the exception value is 20,000
  // repeats of an address and a blank. Both are far above kMaxReportedTextBytes.
  scrubJsonInPlace(event);
  const auto username = event["user"]["username"].get<std::string>();
  // The address near the start is scrubbed even though the same string was also cut.
  EXPECT_EQ(username.substr(0, 13), "Anna [email] ");
  EXPECT_LE(username.size(), kMaxReportedTextBytes + kCapMarker.size());
  EXPECT_TRUE(username.ends_with(kCapMarker));
  const auto value = event["exception"]["value"].get<std::string>();
  EXPECT_LE(value.size(), kMaxReportedTextBytes + kCapMarker.size());
  EXPECT_TRUE(value.starts_with("[email] [email] ")) << value.substr(0, 60);
  EXPECT_TRUE(value.ends_with(kCapMarker));
  // The cut ran through an address: no half of it is left for scrubbing to miss.
  EXPECT_EQ(value.find('@'), std::string::npos) << value.substr(value.size() - 60);
  EXPECT_EQ(event["short"], "ok");
}

TEST(ScrubPii, ReachesEveryDepthOfStructuredValues) {
  nlohmann::json event = {
      {"message", "send to a@b.at failed"},
      {"contexts", {{"failure", {{"recipient", {{"email", "c@d.de"}}}, {"ids", {"AT61 1904 3002 3457 3201"}}}}}},
      {"count", 3},
  };
  // The scrub descends through nested objects and arrays down to every string, and non-string
  // values such as the count stay as they are.
  scrubJsonInPlace(event);
  EXPECT_EQ(event["message"], "send to [email] failed");
  EXPECT_EQ(event["contexts"]["failure"]["recipient"]["email"], "[email]");
  EXPECT_EQ(event["contexts"]["failure"]["ids"][0], "[iban]");
  EXPECT_EQ(event["count"], 3);
}

}  // namespace
}  // namespace caravell
