#pragma once
// What a session's services cost, exact on Money: each line's net is price × quantity ×
// factor, its VAT the net × rate (none for an absent or zero rate); unselected
// additional lines count nothing. Rounded to cents only where the amount is shown.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/money.hpp"
#include "features/sessions/domain/session.hpp"

namespace caravell::sessions {

// The figures of one line that the total needs.
struct PricedLine {
  Money price;
  double quantity = 1;
  double multiplier = 1;
  std::optional<double> taxRate;
};

struct SessionServicesTotal {
  Money net;
  Money vat;
  Money gross;
};

Money lineNet(const PricedLine& line);
SessionServicesTotal computeSessionServicesTotal(std::span<const PricedLine> lines);
SessionServicesTotal computeSessionServicesTotal(const std::optional<SessionMainService>& main,
                                                 const std::vector<SessionAdditionalService>& additional);
PricedLine pricedLine(const SessionMainService& main);
PricedLine pricedLine(const SessionAdditionalService& line);

// The amount a list shows: the gross in cents with a point ("120.00"), nothing when it is not above 0.
std::optional<std::string> formatSessionAmount(Money gross);

}  // namespace caravell::sessions
