#include <gtest/gtest.h>

#include "common/scrub.hpp"

namespace caravell {
namespace {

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

TEST(ScrubPii, ReachesEveryDepthOfStructuredValues) {
  nlohmann::json event = {
      {"message", "send to a@b.at failed"},
      {"contexts", {{"failure", {{"recipient", {{"email", "c@d.de"}}}, {"ids", {"AT61 1904 3002 3457 3201"}}}}}},
      {"count", 3},
  };
  scrubJsonInPlace(event);
  EXPECT_EQ(event["message"], "send to [email] failed");
  EXPECT_EQ(event["contexts"]["failure"]["recipient"]["email"], "[email]");
  EXPECT_EQ(event["contexts"]["failure"]["ids"][0], "[iban]");
  EXPECT_EQ(event["count"], 3);
}

}  // namespace
}  // namespace caravell
