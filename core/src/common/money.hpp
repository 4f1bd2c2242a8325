#pragma once
// Euro amounts, exact to a millionth of a euro. Sums and products are exact;
// rounding to cents (half away from zero) happens only where an amount is shown
// or printed. The database keeps amounts as decimal numbers (REAL).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace caravell {

class Money {
 public:
  static constexpr std::int64_t kScale = 1'000'000;

  constexpr Money() = default;
  static constexpr Money fromMicros(std::int64_t micros) { return Money(micros); }
  static constexpr Money fromCents(std::int64_t cents) { return Money(cents * (kScale / 100)); }
  // A stored or received number; rounded to the nearest millionth.
  static Money fromDouble(double euros);
  // "23,45", "23.45", "-7", "0,5": digits with at most one decimal comma or point.
  // Grouping marks, exponents and other signs are refused.
  static Result<Money> parse(std::string_view text);

  constexpr std::int64_t micros() const { return micros_; }
  double toDouble() const { return static_cast<double>(micros_) / kScale; }

  constexpr Money operator+(Money other) const { return Money(micros_ + other.micros_); }
  constexpr Money operator-(Money other) const { return Money(micros_ - other.micros_); }
  constexpr Money operator-() const { return Money(-micros_); }
  Money& operator+=(Money other) {
    micros_ += other.micros_;
    return *this;
  }
  // Times a quantity, multiplier or rate, itself taken to six decimals.
  Money times(double factor) const;
  constexpr auto operator<=>(const Money&) const = default;

  Money roundedToCents() const;
  // German print form with grouping: "1.234,50", "-0,05".
  std::string toGerman() const;
  // Plain form with a decimal point and two to six decimals: "1234.50", "0.125".
  std::string toPlain() const;

 private:
  constexpr explicit Money(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_ = 0;
};

}  // namespace caravell
