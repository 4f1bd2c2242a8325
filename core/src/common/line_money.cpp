/*
 * Implements the fixed-point arithmetic behind service-line prices. Money and Decimal both count
 * millionths. Products are formed in 128-bit integers and brought back with a single
 * half-away-from-zero division. computeServiceLineMoney derives unit prices to ten-thousandths and
 * the line's net and VAT to cents. sumServiceLines adds those rounded figures and groups them by
 * rate, while netToGross and grossToNet convert entered prices.
 */
#include "common/line_money.hpp"

#include <algorithm>

namespace caravell {
namespace {

// Products of amounts and rates need more than 64 bits before they are rounded back.
__extension__ using Wide = __int128;

// Divides with rounding half away from zero.
std::int64_t divideRounded(Wide value, Wide divisor) {
  const Wide half = divisor / 2;
  // Adds half the divisor to the magnitude before the truncating division. So 25 / 10 gives 3 and
  // -25 / 10 gives -3, where plain division would give 2 and -2.
  const Wide rounded = value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

Money roundedToTenThousandths(Money amount) {
  // kScale / 10'000 is one ten-thousandth in micros, so dividing by it with rounding and
  // multiplying back clears the last two digits. For example, 1.234567 becomes 1.2346.
  return Money::fromMicros(divideRounded(amount.micros(), Money::kScale / 10'000) * (Money::kScale / 10'000));
}

Decimal Decimal::fromDouble(double value) { return Decimal(Money::fromDouble(value).micros()); }

Result<Decimal> Decimal::parse(std::string_view text) {
  auto parsed = Money::parse(text);
  if (!parsed) return err(FailureKind::Validation, "Not a number: " + std::string(text.substr(0, 40)));
  return Decimal(parsed->micros());
}

std::string Decimal::toPlain() const {
  std::string text = Money::fromMicros(micros_).toPlain();
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

namespace {

// micros × (1 + rate), exact before the one rounding.
Wide withRate(Money amount, Decimal rate) { return static_cast<Wide>(amount.micros()) * (Decimal::kScale + rate.micros()); }

constexpr std::int64_t kTenThousandth = Money::kScale / 10'000;
constexpr std::int64_t kCent = Money::kScale / 100;

Money toTenThousandths(Wide micros, Wide divisor) {
  return Money::fromMicros(divideRounded(micros, divisor * kTenThousandth) * kTenThousandth);
}

}  // namespace

ServiceLineMoney computeServiceLineMoney(Money cost, Decimal amount, Decimal multiplier, Decimal rate) {
  constexpr Wide scale = Money::kScale;
  ServiceLineMoney m;
  m.unitNet = cost;
  m.unitGross = toTenThousandths(withRate(cost, rate), scale);
  // Cost and factor are both in micros, so their product carries the scale twice. Dividing by
  // scale × kTenThousandth lands the result on ten-thousandths.
  m.effectiveUnitNet = toTenThousandths(static_cast<Wide>(cost.micros()) * multiplier.micros(), scale);
  m.effectiveUnitGross = toTenThousandths(withRate(m.effectiveUnitNet, rate), scale);
  // cost × factor × quantity carries 18 decimals; one rounding takes it to cents.
  const Wide exactNet = static_cast<Wide>(cost.micros()) * multiplier.micros() * amount.micros();
  // The divisor removes the two extra scales and rounds to cents. For example, 12.50 × 1.5 × 3
  // gives exactly 56.25.
  m.net = Money::fromMicros(divideRounded(exactNet, scale * scale * kCent) * kCent);
  // VAT is taken from the already rounded net, not from the exact product. A net of 56.25 at rate
  // 0.19 gives 10.6875, which rounds to 10.69.
  m.vat = Money::fromMicros(divideRounded(static_cast<Wide>(m.net.micros()) * rate.micros(), scale * kCent) * kCent);
  m.gross = m.net + m.vat;
  return m;
}

ServiceLineTotals sumServiceLines(const std::vector<RatedLineMoney>& lines) {
  ServiceLineTotals totals;
  for (const auto& line : lines) {
    totals.net += line.money.net;
    totals.vat += line.money.vat;
    totals.gross += line.money.gross;
    // Lines at a zero or negative rate still count toward the totals but get no byRate entry.
    if (line.rate.micros() <= 0) continue;
    auto it = std::find_if(totals.byRate.begin(), totals.byRate.end(),
                           [&](const VatShare& share) { return share.rate == line.rate; });
    // Rates are matched exactly, so 0.19 and 0.190001 form separate entries.
    if (it == totals.byRate.end()) {
      totals.byRate.push_back({line.rate, line.money.net, line.money.vat});
    } else {
      it->net += line.money.net;
      it->vat += line.money.vat;
    }
  }
  std::sort(totals.byRate.begin(), totals.byRate.end(),
            [](const VatShare& a, const VatShare& b) { return a.rate < b.rate; });
  return totals;
}

Money netToGross(Money net, Decimal rate) { return toTenThousandths(withRate(net, rate), Money::kScale); }

Money grossToNet(Money gross, Decimal rate) {
  const Wide divisor = Decimal::kScale + rate.micros();
  // Only a rate of exactly -1 makes the divisor zero.
  if (divisor == 0) return Money();
  // gross ÷ (1 + rate) in ten-thousandths: gross_micros × scale ÷ divisor ÷ 100.
  return Money::fromMicros(divideRounded(static_cast<Wide>(gross.micros()) * Money::kScale, divisor * kTenThousandth) *
                           kTenThousandth);
}


}  // namespace caravell
