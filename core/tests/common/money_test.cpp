/*
 * Checks Money by itself: which typed strings parse and to how many millionths, that sums and
 * products stay exact until they are shown, how the German form rounds and groups thousands, and
 * that stored doubles come back unchanged.
 */
#include <gtest/gtest.h>

#include "common/money.hpp"

namespace caravell {
namespace {

// Comma and dot both act as the decimal separator, and the stored unit is a millionth: "23,45"
// gives 23,450,000. "1,1234560" keeps six places after a trailing zero, while a seventh
// significant place, thousands grouping, an exponent, a plus sign, a leading blank and the
// fourteen-digit value are all refused.
TEST(Money, ParsesWhatAPractitionerTypes) {
  const std::pair<const char*, std::int64_t> valid[] = {
      {"23,45", 23'450'000}, {"23.45", 23'450'000}, {"0,5", 500'000}, {"7", 7'000'000},
      {"-12,30", -12'300'000}, {",5", 500'000}, {"1,1234560", 1'123'456},
  };
  for (const auto& [text, micros] : valid) {
    const auto parsed = Money::parse(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->micros(), micros) << text;
  }
  for (const char* text : {"", "-", ",", "1.234,50", "1e3", "+5", " 5", "12a", "1,1234567", "99999999999999"}) {
    EXPECT_FALSE(Money::parse(text)) << text;
  }
}

TEST(Money, ArithmeticIsExactAndRoundingHappensOnlyWhenShown) {
  // Ten lines of 0.10 € make exactly 1 €, which doubles would not.
  Money sum;
  for (int i = 0; i < 10; ++i) sum += Money::fromDouble(0.1);
  // Each fromDouble(0.1) is converted on its own, and the ten of them must add up to exactly 100
  // cents.
  EXPECT_EQ(sum, Money::fromCents(100));

  // 23.45 × 2.3 = 53.935 is kept to the thousandth and only toGerman rounds it to 53,94.
  // Multiplying by 0.2 then gives 10.787, so the unrounded value is what carries on.
  const Money line = Money::parse("23,45")->times(2.3);  // a fee with multiplier
  EXPECT_EQ(line.toPlain(), "53.935");
  EXPECT_EQ(line.toGerman(), "53,94");
  EXPECT_EQ(line.times(0.2).toPlain(), "10.787");

  // Half a cent rounds away from zero for both signs (0,005 → 0,01 and -0,005 → -0,01), and
  // thousands are grouped with dots.
  const std::pair<Money, const char*> printed[] = {
      {Money::parse("1234,5").value(), "1.234,50"},
      {Money::parse("0,005").value(), "0,01"},
      {Money::parse("-0,005").value(), "-0,01"},
      {Money::parse("1234567,891").value(), "1.234.567,89"},
      {Money(), "0,00"},
  };
  for (const auto& [amount, text] : printed) EXPECT_EQ(amount.toGerman(), text) << amount.toPlain();
}

TEST(Money, StoredNumbersRoundTrip) {
  for (const char* text : {"23,45", "0,01", "199,99", "-5,1"}) {
    const Money amount = Money::parse(text).value();
    // Each value passes through a double and must come back equal to the parsed Money.
    EXPECT_EQ(Money::fromDouble(amount.toDouble()), amount) << text;
  }
}

}  // namespace
}  // namespace caravell
