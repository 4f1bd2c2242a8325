#pragma once
// The user's metric templates, a client's metrics (at most ten) and their history.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/data/metric_store.hpp"
#include "features/clinical/domain/clinical_records.hpp"
#include "platform/clock.hpp"

namespace caravell::clinical {

class MetricUseCases {
 public:
  MetricUseCases(db::DatabaseClient& database, const Clock& clock);

  Result<std::vector<GlobalMetric>> getGlobalMetrics(const std::string& userId);
  Result<GlobalMetric> createGlobalMetric(const std::string& userId, const std::string& name);
  Result<GlobalMetric> updateGlobalMetric(const std::string& userId, const std::string& id, const std::string& name);
  Result<bool> deleteGlobalMetric(const std::string& userId, const std::string& id);
  // With no template at all, the three defaults in the given names (the page's language).
  // Concurrent calls: the transaction makes the second one see the first one's rows.
  Result<std::vector<GlobalMetric>> seedDefaultsIfNeeded(const std::string& userId,
                                                         const std::vector<std::string>& defaultNames);

  Result<std::vector<ProfileMetric>> getProfileMetrics(const std::string& userId, const std::string& profileId);
  // Refused at ten metrics.
  Result<ProfileMetric> createProfileMetric(const std::string& userId, const std::string& profileId,
                                            const std::string& name);
  Result<ProfileMetric> updateProfileMetric(const std::string& userId, const std::string& id, const std::string& name);
  // Its session values go with it.
  Result<bool> deleteProfileMetric(const std::string& userId, const std::string& id);
  // One metric per template, only while the client has none, never more than ten.
  Result<std::vector<ProfileMetric>> initializeProfileMetrics(const std::string& userId, const std::string& profileId);

  Result<std::vector<MetricSeries>> getMetricHistory(const std::string& userId, const std::string& profileId);

 private:
  Result<ProfileMetric> storedMetric(const std::string& userId, const std::string& id);
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  MetricStore store_;
};

}  // namespace caravell::clinical
