#pragma once
// The tables `coverage_provider` and `coverage_grant`, and the session links that draw
// on them. Every statement is scoped to the owner through the provider's profile. Called
// from a thread inside a transaction, the statements run in that transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/profiles/domain/coverage.hpp"

namespace caravell::profiles {

struct GrantFields {
  std::optional<std::string> description;
  double unitCount = 0;
  std::int64_t date = 0;
};

class CoverageRepository {
 public:
  explicit CoverageRepository(db::DatabaseClient& database) : database_(database) {}

  // The client's providers, oldest first, each with its grants (by date) and units:
  // three reads, however many providers. `onlyProviderId` narrows it to one.
  Result<std::vector<CoverageProvider>> providers(const std::string& userId, const std::string& profileId,
                                                  const std::optional<std::string>& onlyProviderId = std::nullopt);
  // The profile a provider of the user belongs to; nothing when there is none.
  Result<std::optional<std::string>> providerProfile(const std::string& userId, const std::string& providerId);
  // The provider a grant of the user belongs to; nothing when there is none.
  Result<std::optional<std::string>> grantProvider(const std::string& userId, const std::string& grantId);
  Result<bool> profileExists(const std::string& userId, const std::string& profileId);
  // Ascending by session date, then by id.
  Result<std::vector<CoverageProviderSession>> sessions(const std::string& userId, const std::string& providerId);

  Result<void> insertProvider(const std::string& id, const std::string& profileId, const std::string& name,
                              std::int64_t now);
  // Answer whether a row of the user was there.
  Result<bool> renameProvider(const std::string& userId, const std::string& id, const std::string& name,
                              std::int64_t now);
  Result<bool> deleteProvider(const std::string& userId, const std::string& id);

  Result<void> insertGrant(const std::string& id, const std::string& providerId, const GrantFields& fields,
                           std::int64_t now);
  Result<bool> updateGrant(const std::string& userId, const std::string& id, const GrantFields& fields,
                           std::int64_t now);
  Result<bool> deleteGrant(const std::string& userId, const std::string& id);
  Result<std::optional<CoverageGrant>> grant(const std::string& userId, const std::string& id);

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell::profiles
