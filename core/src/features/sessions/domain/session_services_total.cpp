/*
 * Sums a session's priced lines into net, VAT and gross. Each line's net comes from lineNet, its
 * VAT is added from that same net, and gross is net plus VAT. The overload taking a main line and
 * additional lines first turns them into PricedLines, keeping only selected additional lines, and
 * then calls the span overload.
 */
#include "features/sessions/domain/session_services_total.hpp"

namespace caravell::sessions {

Money lineNet(const PricedLine& line) { return line.price.times(line.quantity).times(line.multiplier); }

SessionServicesTotal computeSessionServicesTotal(std::span<const PricedLine> lines) {
  SessionServicesTotal total;
  for (const auto& line : lines) {
    const Money net = lineNet(line);
    total.net += net;
    // An absent rate and a zero rate both leave the VAT as it is.
    if (line.taxRate && *line.taxRate != 0) total.vat += net.times(*line.taxRate);
  }
  total.gross = total.net + total.vat;
  return total;
}

PricedLine pricedLine(const SessionMainService& main) {
  return {main.pricePerUnit, main.units, main.fields.multiplier, main.fields.taxRate};
}

PricedLine pricedLine(const SessionAdditionalService& line) {
  return {line.price, line.quantity, line.fields.multiplier, line.fields.taxRate};
}

SessionServicesTotal computeSessionServicesTotal(const std::optional<SessionMainService>& main,
                                                 const std::vector<SessionAdditionalService>& additional) {
  std::vector<PricedLine> lines;
  lines.reserve(additional.size() + 1);
  // A session without a main line simply has one line fewer; the reserve counts it either way.
  if (main) lines.push_back(pricedLine(*main));
  for (const auto& line : additional) {
    if (line.isSelected) lines.push_back(pricedLine(line));
  }
  return computeSessionServicesTotal(lines);
}

std::optional<std::string> formatSessionAmount(Money gross) {
  // A zero or negative gross gives no amount, so an empty session shows nothing rather than
  // "0.00".
  if (gross <= Money()) return std::nullopt;
  return gross.roundedToCents().toPlain();
}

}  // namespace caravell::sessions
