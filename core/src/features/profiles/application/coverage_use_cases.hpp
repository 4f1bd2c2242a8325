#pragma once
// Coverage providers and their grants on a client. A provider, grant or profile that is
// not the user's is "not found", for reads and writes alike.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/profiles/data/coverage_repository.hpp"
#include "features/profiles/domain/coverage.hpp"
#include "platform/clock.hpp"

namespace caravell::profiles {

class CoverageUseCases {
 public:
  CoverageUseCases(db::DatabaseClient& database, const Clock& clock);

  Result<std::vector<CoverageProvider>> getCoverageProviders(const std::string& userId, const std::string& profileId);
  Result<std::vector<CoverageProviderSession>> getSessionsForCoverageProvider(const std::string& userId,
                                                                             const std::string& providerId);
  // The provider and, when given, its first grant in one transaction: a grant that
  // cannot be stored leaves no provider behind. The name is trimmed and required.
  Result<CoverageProvider> createCoverageProvider(const std::string& userId, const std::string& profileId,
                                                  const std::string& name,
                                                  const std::optional<GrantFields>& firstGrant);
  Result<CoverageProvider> updateCoverageProvider(const std::string& userId, const std::string& id,
                                                  const std::string& name);
  // Answers whether there was one; its grants and session links go with it.
  Result<bool> deleteCoverageProvider(const std::string& userId, const std::string& id);
  Result<CoverageGrant> createCoverageGrant(const std::string& userId, const std::string& providerId,
                                            const GrantFields& fields);
  // Overwrites the three fields.
  Result<CoverageGrant> updateCoverageGrant(const std::string& userId, const std::string& id,
                                            const GrantFields& fields);
  Result<bool> deleteCoverageGrant(const std::string& userId, const std::string& id);

 private:
  Result<CoverageProvider> reloadProvider(const std::string& userId, const std::string& providerId);
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  CoverageRepository repository_;
};

}  // namespace caravell::profiles
