/*
 * Reads and writes a user's metric templates, a client's metrics and the values that sessions
 * recorded for them, all through the shared DatabaseClient. Template statements filter on user_id
 * directly, while client metrics go through the owned_rows helpers, which reach the owner through
 * the profile. history combines two reads: it first reads the client's metrics to fix the order of
 * the series, then reads the joined session values and files each one under its metric's name.
 * Every database failure comes back with a message prefixed by the operation that failed.
 */
#include "features/clinical/data/metric_store.hpp"

#include <unordered_map>

#include "features/clinical/data/owned_rows.hpp"

namespace caravell::clinical {
namespace {

// The indices follow the SELECT list id, name, user_id, created_at. NULL text becomes "" and a
// NULL integer becomes 0.
GlobalMetric templateFrom(const db::Row& r) {
  return {.id = r[0].asText().value_or(""), .name = r[1].asText().value_or(""), .userId = r[2].asText().value_or(""),
          .createdAt = r[3].asInteger().value_or(0)};
}

// The indices follow the column list id, profile_id, name, created_at used by metrics and metric.
ProfileMetric metricFrom(const db::Row& r) {
  return {.id = r[0].asText().value_or(""), .profileId = r[1].asText().value_or(""), .name = r[2].asText().value_or(""),
          .createdAt = r[3].asInteger().value_or(0)};
}

}  // namespace

Result<std::vector<GlobalMetric>> MetricStore::templates(const std::string& userId) {
  // rowid breaks ties between templates with the same created_at, so they come back in insertion
  // order.
  auto rows = database_.select(
      "SELECT id, name, user_id, created_at FROM profile_metric_templates WHERE user_id = ? ORDER BY created_at, rowid",
      {userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get metric templates"));
  std::vector<GlobalMetric> list;
  for (const auto& row : *rows) list.push_back(templateFrom(row));
  return list;
}

Result<std::optional<GlobalMetric>> MetricStore::templateById(const std::string& userId, const std::string& id) {
  auto rows = database_.select(
      "SELECT id, name, user_id, created_at FROM profile_metric_templates WHERE id = ? AND user_id = ?", {id, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get metric template"));
  // An unknown id and a template of another user both give an empty optional, not an error.
  if (rows->empty()) return std::optional<GlobalMetric>();
  return std::optional<GlobalMetric>(templateFrom(rows->front()));
}

Result<void> MetricStore::insertTemplate(const std::string& id, const std::string& userId, const std::string& name,
                                         std::int64_t now) {
  // Stores now as both created_at and updated_at.
  auto done = database_.execute(
      "INSERT INTO profile_metric_templates (id, name, user_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
      {id, name, userId, now, now});
  if (!done) return err(withOperation(done.error(), "Failed to create metric template"));
  return {};
}

Result<bool> MetricStore::renameTemplate(const std::string& userId, const std::string& id, const std::string& name,
                                         std::int64_t now) {
  // *changed is the number of rows the statement changed. It is 0, which gives false, when the id
  // is unknown or belongs to another user.
  auto changed = database_.execute(
      "UPDATE profile_metric_templates SET name = ?, updated_at = ? WHERE id = ? AND user_id = ?", {name, now, id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to update metric template"));
  return *changed > 0;
}

Result<bool> MetricStore::deleteTemplate(const std::string& userId, const std::string& id) {
  // As with renameTemplate, false means no template of this user had the id.
  auto changed = database_.execute("DELETE FROM profile_metric_templates WHERE id = ? AND user_id = ?", {id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to delete metric template"));
  return *changed > 0;
}

Result<std::vector<ProfileMetric>> MetricStore::metrics(const std::string& userId, const std::string& profileId) {
  // An unknown profile, or one owned by another user, gives an empty list.
  auto rows = selectForProfile(database_, "profile_metrics", "id, profile_id, name, created_at", userId, profileId,
                               "ORDER BY created_at, rowid", "Failed to get metrics");
  if (!rows) return err(rows.error());
  std::vector<ProfileMetric> list;
  for (const auto& row : *rows) list.push_back(metricFrom(row));
  return list;
}

Result<std::optional<ProfileMetric>> MetricStore::metric(const std::string& userId, const std::string& id) {
  auto row = selectOwned(database_, "profile_metrics", "id, profile_id, name, created_at", userId, id,
                         "Failed to get metric");
  if (!row) return err(row.error());
  if (!*row) return std::optional<ProfileMetric>();
  return std::optional<ProfileMetric>(metricFrom(**row));
}

Result<std::vector<MetricSeries>> MetricStore::history(const std::string& userId, const std::string& profileId) {
  // The prefix names the profile, so "Failed to get metric history for profile p1: <cause>" when
  // profileId is "p1".
  const std::string operation = "Failed to get metric history for profile " + profileId;
  auto metricList = metrics(userId, profileId);
  if (!metricList) return err(withOperation(metricList.error(), operation));
  std::vector<MetricSeries> series;
  std::unordered_map<std::string, std::size_t> byName;
  for (const auto& metric : *metricList) {
    // There is one series per distinct name, in creation order. byName maps a name to its series
    // slot, so a second metric with the same name adds no new series and its values join the
    // first.
    if (byName.emplace(metric.name, series.size()).second) series.push_back({metric.name, {}});
  }
  // The EXISTS test gives no rows when the profile is not the user's. Rows come ordered by session
  // date, time and id, then by metric creation, so each series' points arrive in session order.
  auto rows = database_.select(
      "SELECT pm.name, s.date, v.value, s.id FROM session_metric_values v "
      "JOIN profile_metrics pm ON pm.id = v.metric_id JOIN sessions s ON s.id = v.session_id "
      "WHERE pm.profile_id = ? AND EXISTS (SELECT 1 FROM profiles WHERE id = ? AND user_id = ?) "
      "ORDER BY s.date, s.time, s.id, pm.created_at",
      {profileId, profileId, userId});
  if (!rows) return err(withOperation(rows.error(), operation));
  for (const auto& row : *rows) {
    const auto at = byName.find(row[0].asText().value_or(""));
    // Values whose metric name was not among the metrics read first are skipped.
    if (at == byName.end()) continue;
    // A NULL value or date is stored as 0.
    series[at->second].points.push_back(
        {.date = row[1].asInteger().value_or(0), .value = row[2].asInteger().value_or(0), .sessionId = row[3].asText().value_or("")});
  }
  return series;
}

}  // namespace caravell::clinical
