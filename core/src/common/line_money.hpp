#pragma once
// The money of service lines, built on Money: exact quantities, factors and rates, one
// rounding per line so printed lines always add up, and net/gross price entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/money.hpp"
#include "common/result.hpp"

namespace caravell {

// To four decimals (half away from zero): the precision a stored price keeps.
Money roundedToTenThousandths(Money amount);

// A quantity, fee-schedule factor or VAT rate (a fraction: 0.2 is 20 %), exact to a
// millionth like an amount, so "1,5" × "2,3" stays exact.
class Decimal {
 public:
  static constexpr std::int64_t kScale = Money::kScale;

  constexpr Decimal() = default;
  static constexpr Decimal fromMicros(std::int64_t micros) { return Decimal(micros); }
  static constexpr Decimal one() { return Decimal(kScale); }
  static Decimal fromDouble(double value);
  // The same text forms as Money::parse.
  static Result<Decimal> parse(std::string_view text);

  constexpr std::int64_t micros() const { return micros_; }
  double toDouble() const { return static_cast<double>(micros_) / kScale; }
  // "1.5", "0.2", "1": a point, no trailing zeros.
  std::string toPlain() const;
  constexpr auto operator<=>(const Decimal&) const = default;

 private:
  constexpr explicit Decimal(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_ = 0;
};

// The figures of one service line. The line's net and VAT are rounded to cents and
// its gross is their sum, so printed lines always add up to the printed totals.
// Unit prices are kept to four decimals.
struct ServiceLineMoney {
  Money unitNet;             // the price as entered (net)
  Money unitGross;           // unitNet × (1 + rate)
  Money effectiveUnitNet;    // unitNet × factor
  Money effectiveUnitGross;  // effectiveUnitNet × (1 + rate)
  Money net;                 // cost × factor × quantity, to cents
  Money vat;                 // net × rate, to cents
  Money gross;               // net + vat
};

// VAT is added on top of the net price, never divided out of it.
ServiceLineMoney computeServiceLineMoney(Money cost, Decimal amount, Decimal multiplier, Decimal rate);

struct VatShare {
  Decimal rate;
  Money net;
  Money vat;
};

// Sums of the lines' rounded figures; `byRate` lists rates above 0, ascending.
struct ServiceLineTotals {
  Money net;
  Money vat;
  Money gross;
  std::vector<VatShare> byRate;
};

struct RatedLineMoney {
  Decimal rate;
  ServiceLineMoney money;
};
ServiceLineTotals sumServiceLines(const std::vector<RatedLineMoney>& lines);

// Price entry in net or gross: converted on ten-thousandths, half away from zero.
Money netToGross(Money net, Decimal rate);
// A rate of -100 % has no net: answers 0.
Money grossToNet(Money gross, Decimal rate);

}  // namespace caravell
