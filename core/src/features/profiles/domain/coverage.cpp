/*
 * Computes coverage figures on decimal unit counts, rounding to millionths so half units stay
 * exact.
 */
#include "features/profiles/domain/coverage.hpp"

#include <algorithm>
#include <cmath>

namespace caravell::profiles {
namespace {

double toMillionths(double units) { return std::round(units * 1'000'000.0) / 1'000'000.0; }

}  // namespace

std::int64_t CoverageUnits::usagePercent() const {
  if (total <= 0) return 0;
  // 3 of 4 used gives 75; 5 of 4 used gives 125, which is capped to 100.
  return std::min<std::int64_t>(100, std::llround(used / total * 100.0));
}

double leastGrantUnitCount(const CoverageUnits& units, double grantUnitCount) {
  // With total 10, used 8 and a grant of 4, the result is 8 − (10 − 4) = 2.
  return std::max(0.0, toMillionths(units.used - (units.total - grantUnitCount)));
}

double sumUnits(const std::vector<double>& counts) {
  std::int64_t millionths = 0;
  for (const double count : counts) millionths += std::llround(count * 1'000'000.0);
  return static_cast<double>(millionths) / 1'000'000.0;
}

}  // namespace caravell::profiles
