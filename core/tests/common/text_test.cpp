#include <gtest/gtest.h>

#include "common/text.hpp"

namespace caravell {
namespace {

TEST(CapText, KeepsShortTextAndCutsLongTextAtACharacterBeforeTheCutWord) {
  const std::string marker(kCapMarker);
  const std::string longWord(400, 'w');
  const struct {
    std::string input;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {"", 0, ""},
      {"short", 5, "short"},
      {"short", 80, "short"},
      {"one two three", 9, "one two " + marker},   // "three" would be cut: it goes whole
      {"one two three", 7, "one two" + marker},    // the cut falls on the blank: nothing to drop
      {"mail anna@praxis.at now", 12, "mail " + marker},
      {"über", 1, marker},                          // "ü" is two bytes; half of it is never kept
      {"Grüße", 3, "Gr" + marker},
      {"line\nnext", 6, "line\n" + marker},
      // A word longer than any address is cut where it stands.
      {"a " + longWord, 380, "a " + longWord.substr(0, 378) + marker},
      {longWord, 10, longWord.substr(0, 10) + marker},
  };
  for (const auto& c : cases) EXPECT_EQ(capText(c.input, c.max), c.expected) << c.input << " / " << c.max;
}

TEST(CapText, NoCutTextIsLongerThanTheCapAndTheMarker) {
  for (const std::size_t max : {0u, 1u, 100u, 4'000u}) {
    for (const std::string& piece : {std::string("x"), std::string("ü "), std::string("\xf0\x9f\x98\x80")}) {
      std::string input;
      while (input.size() < 300'000) input += piece;
      EXPECT_LE(capText(input, max).size(), max + kCapMarker.size()) << piece << " / " << max;
    }
  }
}

}  // namespace
}  // namespace caravell
