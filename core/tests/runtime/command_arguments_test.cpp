/*
 * Checks that parseCommandArguments accepts text only when it holds exactly one JSON value, with
 * surrounding whitespace allowed; embedded NUL bytes, trailing text, incomplete input or empty
 * input give a discarded value.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/command_arguments.hpp"

namespace caravell {
namespace {

TEST(CommandArguments, OnlyExactlyOneJsonValueIsTaken) {
  struct Case {
    std::string text;
    bool taken;
  };
  const Case cases[] = {
      {R"({"a":1})", true},
      {" {} \n", true},
      {std::string("{}\0garbage", 10), false},
      {std::string("{\"a\":\"x\0y\"}", 11), false},
      {"{} trailing", false},
      {"{", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!parseCommandArguments(c.text).is_discarded(), c.taken) << c.text;
  }
}

}  // namespace
}  // namespace caravell
