#pragma once
// The user's metric templates, a client's metrics and the values sessions gave them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/domain/clinical_records.hpp"

namespace caravell::clinical {

class MetricStore {
 public:
  explicit MetricStore(db::DatabaseClient& database) : database_(database) {}

  // Oldest first.
  Result<std::vector<GlobalMetric>> templates(const std::string& userId);
  Result<std::optional<GlobalMetric>> templateById(const std::string& userId, const std::string& id);
  Result<void> insertTemplate(const std::string& id, const std::string& userId, const std::string& name,
                              std::int64_t now);
  Result<bool> renameTemplate(const std::string& userId, const std::string& id, const std::string& name,
                              std::int64_t now);
  Result<bool> deleteTemplate(const std::string& userId, const std::string& id);

  // Oldest first.
  Result<std::vector<ProfileMetric>> metrics(const std::string& userId, const std::string& profileId);
  Result<std::optional<ProfileMetric>> metric(const std::string& userId, const std::string& id);

  // Every session value of the client's metrics with the session's date, by session
  // date; grouped by metric name in the order the metrics were created.
  Result<std::vector<MetricSeries>> history(const std::string& userId, const std::string& profileId);

 private:
  db::DatabaseClient& database_;
};

}  // namespace caravell::clinical
