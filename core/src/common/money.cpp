/*
 * Exact euro arithmetic on a signed count of millionths: amounts are parsed from text or taken
 * from doubles, multiplied through a 128-bit intermediate, rounded half away from zero only by
 * roundedToCents, and printed in German or plain form. toGerman rounds to cents first; toPlain
 * prints the stored millionths unrounded.
 */
#include "common/money.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace caravell {
namespace {

// Products of two amounts need more than 64 bits before they are rounded back.
__extension__ using Wide = __int128;

// Divides with rounding half away from zero.
std::int64_t divideRounded(Wide value, Wide divisor) {
  const Wide half = divisor / 2;
  // Rounds the magnitude and puts the sign back, so halves move away from zero on both sides:
  // -5,000 over 10,000 gives -1, not 0.
  const Wide rounded = value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
  return static_cast<std::int64_t>(rounded);
}

std::int64_t toMicros(double value) { return static_cast<std::int64_t>(std::llround(value * Money::kScale)); }

}  // namespace

Money Money::fromDouble(double euros) {
  if (!std::isfinite(euros)) return Money();
  return Money(toMicros(euros));
}

Result<Money> Money::parse(std::string_view text) {
  // The echoed input is cut to 40 bytes so an overlong text does not end up whole in the message.
  const auto invalid = [&] { return err(FailureKind::Validation, "Not an amount: " + std::string(text.substr(0, 40))); };
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // A lone "-" or an empty text is refused here; a text of separators only is refused by the
  // seenDigit check.
  if (text.empty()) return invalid();
  Wide whole = 0;
  Wide fraction = 0;
  int fractionDigits = 0;
  bool seenSeparator = false;
  bool seenDigit = false;
  for (char c : text) {
    if (c == ',' || c == '.') {
      if (seenSeparator) return invalid();
      seenSeparator = true;
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      if (seenSeparator) {
        // Digits past the sixth decimal are allowed only as zeros: "1,2500000" parses, "1,0000001"
        // is refused.
        if (fractionDigits == 6) {
          if (c != '0') return invalid();  // finer than a millionth cannot be kept exactly
          continue;
        }
        fraction = fraction * 10 + (c - '0');
        ++fractionDigits;
      } else {
        whole = whole * 10 + (c - '0');
        // Checked per digit so the whole part times kScale still fits in 64 bits.
        if (whole > std::numeric_limits<std::int64_t>::max() / kScale) return invalid();
      }
    } else {
      return invalid();
    }
  }
  if (!seenDigit) return invalid();
  // Pads the fraction to six digits: "0,5" holds fraction 5 and becomes 500,000 micros.
  for (int i = fractionDigits; i < 6; ++i) fraction *= 10;
  const auto micros = static_cast<std::int64_t>(whole * kScale + fraction);
  return Money(negative ? -micros : micros);
}

Money Money::times(double factor) const {
  // The factor is first taken to millionths, the product divided back by kScale: 2,500,000 micros
  // times 0.19 (190,000) gives 475,000,000,000, then 475,000 micros (0.475 €).
  return Money(divideRounded(static_cast<Wide>(micros_) * toMicros(factor), kScale));
}

// Divides by 10,000 micros per cent: 475,000 becomes 48 cents, stored again as 480,000 micros.
Money Money::roundedToCents() const { return Money(divideRounded(micros_, kScale / 100) * (kScale / 100)); }

std::string Money::toGerman() const {
  const std::int64_t cents = roundedToCents().micros_ / (kScale / 100);
  const std::uint64_t magnitude = cents < 0 ? static_cast<std::uint64_t>(-cents) : static_cast<std::uint64_t>(cents);
  std::string whole = std::to_string(magnitude / 100);
  // Inserts from the right so earlier indexes stay valid: "1234567" becomes "1234.567", then
  // "1.234.567".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ".");
  const auto rest = magnitude % 100;
  return std::string(cents < 0 ? "-" : "") + whole + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string Money::toPlain() const {
  const std::uint64_t magnitude = micros_ < 0 ? static_cast<std::uint64_t>(-micros_) : static_cast<std::uint64_t>(micros_);
  std::string fraction = std::to_string(magnitude % kScale);
  // Left-pads the fraction to six digits, so 5 micros prints as "000005" before trailing zeros are
  // trimmed to at least two.
  fraction.insert(0, 6 - fraction.size(), '0');
  while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();
  return std::string(micros_ < 0 ? "-" : "") + std::to_string(magnitude / kScale) + "." + fraction;
}

}  // namespace caravell
