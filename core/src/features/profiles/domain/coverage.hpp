#pragma once
// Coverage: a client's allowances of therapy units. Grants add units, session links
// draw them. Units may be halves (2.5), so they are decimal numbers, never rounded to
// whole ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace caravell::profiles {

struct CoverageGrant {
  std::string id;
  std::string coverageProviderId;
  std::optional<std::string> description;
  double unitCount = 0;
  // 00:00 UTC of the grant's calendar day.
  std::int64_t date = 0;
};

struct CoverageUnits {
  double total = 0;
  double used = 0;
  // May be negative: sessions used more than was granted.
  double remaining() const { return total - used; }
  // min(100, round(used / total × 100)); 0 without units granted.
  std::int64_t usagePercent() const;
};

struct CoverageProvider {
  std::string id;
  std::string profileId;
  std::string name;
  std::int64_t createdAt = 0;
  CoverageUnits units;
  std::vector<CoverageGrant> grants;
};

// A session drawing on a provider.
struct CoverageProviderSession {
  std::string sessionId;
  std::string sessionName;
  std::int64_t date = 0;
  double useSessionCount = 0;
};

// The least count a grant may be edited down to before the provider's balance turns
// negative: max(0, used − (total − the grant's current count)). Lower counts are still
// allowed; the page only warns.
double leastGrantUnitCount(const CoverageUnits& units, double grantUnitCount);

// Sums of unit counts, kept to a millionth so half units add up without drift.
double sumUnits(const std::vector<double>& counts);

}  // namespace caravell::profiles
