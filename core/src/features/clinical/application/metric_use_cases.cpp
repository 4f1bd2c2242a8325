/*
 * Manages a user's metric templates and each client's metrics, over MetricStore for reads and the
 * shared owned-row helpers for per-client writes. Names are trimmed and checked before any
 * transaction opens. Each write runs inside database_.withTransaction and then reads the row back,
 * so callers get the stored id, name and times rather than their own input. Per-client metrics are
 * capped at kMaxMetricsPerProfile both on create and when copying templates. Seeding and
 * initialization act only on an empty list and otherwise return what exists.
 */
#include "features/clinical/application/metric_use_cases.hpp"

#include "common/unicode_text.hpp"
#include "features/clinical/application/clinical_failures.hpp"
#include "features/clinical/data/owned_rows.hpp"
#include "platform/uuid.hpp"

namespace caravell::clinical {
namespace {

// Shared by the template and metric create and update paths, and always returned before a
// transaction is opened.
Failure nameRequired() { return refused("Please enter a name", "NAME_REQUIRED"); }

Failure tooManyMetrics() {
  // The message is built from kMaxMetricsPerProfile, so the text tracks the constant; with a limit
  // of 10 it reads "A client has at most 10 metrics".
  return refused("A client has at most " + std::to_string(kMaxMetricsPerProfile) + " metrics", "TOO_MANY_METRICS");
}

}  // namespace

// store_ is given the same database client that the transactions below are opened on.
MetricUseCases::MetricUseCases(db::DatabaseClient& database, const Clock& clock)
    : database_(database), clock_(clock), store_(database) {}

// Whole seconds since the injected clock's epoch; duration_cast drops any fraction, so two calls
// within one second stamp the same value.
std::int64_t MetricUseCases::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::vector<GlobalMetric>> MetricUseCases::getGlobalMetrics(const std::string& userId) {
  return store_.templates(userId);
}

// A name such as "   " trims to empty and is refused without touching the database; the stored
// name is the trimmed text.
Result<GlobalMetric> MetricUseCases::createGlobalMetric(const std::string& userId, const std::string& name) {
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<GlobalMetric> {
    const std::string id = newUuidV4();
    // The id is made here so that the same value can be used to read the new row back.
    if (auto inserted = store_.insertTemplate(id, userId, trimmed, nowSeconds()); !inserted) return err(inserted.error());
    auto stored = store_.templateById(userId, id);
    if (!stored) return err(stored.error());
    // An insert that succeeded but is not found on the read-back is reported as not found, not
    // returned as an empty template.
    if (!*stored) return err(notFound("Metric template not found"));
    return std::move(**stored);
  });
}

Result<GlobalMetric> MetricUseCases::updateGlobalMetric(const std::string& userId, const std::string& id,
                                                        const std::string& name) {
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<GlobalMetric> {
    auto renamed = store_.renameTemplate(userId, id, trimmed, nowSeconds());
    if (!renamed) return err(renamed.error());
    // renameTemplate's false result, where no row matched this user and id, becomes a not-found
    // failure before any read is made.
    if (!*renamed) return err(notFound("Metric template not found"));
    auto stored = store_.templateById(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound("Metric template not found"));
    return std::move(**stored);
  });
}

// The store's bool is passed through as is, so a missing template gives false and not an error.
Result<bool> MetricUseCases::deleteGlobalMetric(const std::string& userId, const std::string& id) {
  return store_.deleteTemplate(userId, id);
}

// Seeds only when the user has no template at all; one existing template is enough to return the
// list unchanged. Default names are inserted untrimmed.
Result<std::vector<GlobalMetric>> MetricUseCases::seedDefaultsIfNeeded(const std::string& userId,
                                                                       const std::vector<std::string>& defaultNames) {
  return database_.withTransaction([&](db::Transaction&) -> Result<std::vector<GlobalMetric>> {
    auto existing = store_.templates(userId);
    if (!existing) return err(existing.error());
    if (!existing->empty()) return existing;
    // One second apart, so "oldest first" keeps the order given.
    auto at = nowSeconds();
    for (const auto& name : defaultNames) {
      // Starting at now = t, three names get t, t+1 and t+2, so the later stamps can be ahead of
      // the clock.
      if (auto inserted = store_.insertTemplate(newUuidV4(), userId, name, at++); !inserted) return err(inserted.error());
    }
    // Returns the list re-read from the store, with stored ids and times, rather than a list built
    // from the names.
    return store_.templates(userId);
  });
}

Result<std::vector<ProfileMetric>> MetricUseCases::getProfileMetrics(const std::string& userId,
                                                                     const std::string& profileId) {
  return store_.metrics(userId, profileId);
}

// Shared tail of create and update: a missing row becomes "Metric not found".
Result<ProfileMetric> MetricUseCases::storedMetric(const std::string& userId, const std::string& id) {
  auto metric = store_.metric(userId, id);
  if (!metric) return err(metric.error());
  if (!*metric) return err(notFound("Metric not found"));
  return std::move(**metric);
}

Result<ProfileMetric> MetricUseCases::createProfileMetric(const std::string& userId, const std::string& profileId,
                                                          const std::string& name) {
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<ProfileMetric> {
    // Ownership is checked first, so a metric is never attached to a profile that is not this
    // user's.
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    auto existing = store_.metrics(userId, profileId);
    if (!existing) return err(existing.error());
    // The count and the insert run in the same transaction. With 9 metrics the call goes on to
    // make the 10th, and with 10 it is refused.
    if (existing->size() >= kMaxMetricsPerProfile) return err(tooManyMetrics());
    const std::string id = newUuidV4();
    if (auto inserted = insertOwned(database_, "profile_metrics", id, profileId, {{"name", trimmed}}, nowSeconds(),
                                    "Failed to create metric");
        !inserted) {
      return err(inserted.error());
    }
    return storedMetric(userId, id);
  });
}

Result<ProfileMetric> MetricUseCases::updateProfileMetric(const std::string& userId, const std::string& id,
                                                          const std::string& name) {
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<ProfileMetric> {
    // false means no row matched this user and id; it is reported as not found rather than
    // re-read.
    auto updated = updateOwned(database_, "profile_metrics", userId, id, {{"name", trimmed}}, nowSeconds(),
                               "Failed to update metric");
    if (!updated) return err(updated.error());
    if (!*updated) return err(notFound("Metric not found"));
    return storedMetric(userId, id);
  });
}

Result<bool> MetricUseCases::deleteProfileMetric(const std::string& userId, const std::string& id) {
  // Passes deleteOwned's bool through, so a missing metric returns false, not an error.
  return deleteOwned(database_, "profile_metrics", userId, id, "Failed to delete metric");
}

// Only a client with no metrics gets copies; otherwise the current list is returned untouched.
Result<std::vector<ProfileMetric>> MetricUseCases::initializeProfileMetrics(const std::string& userId,
                                                                           const std::string& profileId) {
  return database_.withTransaction([&](db::Transaction&) -> Result<std::vector<ProfileMetric>> {
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    auto existing = store_.metrics(userId, profileId);
    if (!existing) return err(existing.error());
    if (!existing->empty()) return existing;
    auto templates = store_.templates(userId);
    if (!templates) return err(templates.error());
    auto at = nowSeconds();
    std::size_t made = 0;
    // Templates are copied in the order the store returns them and stop at the cap; with 12
    // templates and a limit of 10, only the first 10 become metrics.
    for (const auto& metricTemplate : *templates) {
      if (made == kMaxMetricsPerProfile) break;
      if (auto inserted = insertOwned(database_, "profile_metrics", newUuidV4(), profileId,
                                      {{"name", metricTemplate.name}}, at++, "Failed to create metric");
          !inserted) {
        return err(inserted.error());
      }
      ++made;
    }
    // The new metrics are read back instead of being built locally.
    return store_.metrics(userId, profileId);
  });
}

Result<std::vector<MetricSeries>> MetricUseCases::getMetricHistory(const std::string& userId,
                                                                   const std::string& profileId) {
  return store_.history(userId, profileId);
}

}  // namespace caravell::clinical
