/*
 * Reads and writes a user's single row in feature_toggles, building all SQL from
 * kFeatureToggleFields so columns and struct fields stay in step. get falls back to the defaults
 * when no row exists; update upserts and re-reads inside one transaction.
 */
#include "features/feature_toggles/data/feature_toggle_repository.hpp"

#include <chrono>

#include "platform/uuid.hpp"

namespace caravell::feature_toggles {
namespace {

// With the five fields, this builds "SELECT supervisions_enabled, …, show_codename_only FROM
// feature_toggles WHERE user_id = ?"; the resize drops the trailing ", ".
std::string selectSql() {
  std::string sql = "SELECT ";
  for (const auto& field : kFeatureToggleFields) sql += std::string(field.column) + ", ";
  sql.resize(sql.size() - 2);
  return sql + " FROM feature_toggles WHERE user_id = ?";
}

// The failure as it came (kind, code, report mark), saying what failed.
Failure saying(std::string_view what, Failure failure) {
  failure.message = std::string(what) + failure.message;
  return failure;
}

// Only the first row is read. A column whose boolean reads as nothing keeps the struct default,
// and no row gives an empty optional.
Result<std::optional<FeatureToggles>> readRow(const Result<db::Rows>& rows) {
  if (!rows) return err(saying("Failed to load feature toggles: ", rows.error()));
  if (rows->empty()) return std::optional<FeatureToggles>{};
  FeatureToggles toggles;
  for (const auto& field : kFeatureToggleFields) {
    if (const auto value = rows->front().boolean(field.column)) toggles.*field.value = *value;
  }
  return std::optional<FeatureToggles>{toggles};
}

}  // namespace

Result<std::optional<FeatureToggles>> FeatureToggleRepository::find(const std::string& userId) const {
  return readRow(database_.select(selectSql(), {userId}));
}

Result<FeatureToggles> FeatureToggleRepository::get(const std::string& userId) const {
  auto found = find(userId);
  if (!found) return err(found.error());
  return found->value_or(FeatureToggles{});
}

Result<FeatureToggles> FeatureToggleRepository::update(const std::string& userId,
                                                       const FeatureTogglePatch& patch) const {
  // Whole seconds since the clock's epoch, written to both created_at and updated_at.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
  const FeatureToggles defaults;
  std::string columns = "id, user_id, created_at, updated_at";
  std::string values = "?, ?, ?, ?";
  std::string changes = "updated_at = excluded.updated_at";
  // The new id and created_at only take effect when the insert creates a row; on conflict they are
  // not in the SET list, so the stored ones stay.
  db::Params params{newUuidV4(), userId, now, now};
  for (const auto& field : kFeatureToggleFields) {
    const auto& change = patch.*field.change;
    columns += ", " + std::string(field.column);
    values += ", ?";
    // Each column needs a value for the insert case: the named switch's value, else the default.
    // Example: patch {holidaysEnabled=false} with no row inserts the defaults with holidays false;
    // with a row it sets only updated_at and holidays_enabled.
    params.emplace_back(change.value_or(defaults.*field.value));
    if (change) changes += ", " + std::string(field.column) + " = excluded." + std::string(field.column);
  }
  const std::string sql = "INSERT INTO feature_toggles (" + columns + ") VALUES (" + values +
                          ") ON CONFLICT (user_id) DO UPDATE SET " + changes;
  auto written = database_.withTransaction([&](db::Transaction& tx) -> Result<std::optional<FeatureToggles>> {
    if (auto done = tx.execute(sql, params); !done) return err(done.error());
    // Re-reading in the same transaction makes the answer reflect this write, including switches
    // another writer set earlier.
    return readRow(tx.select(selectSql(), {userId}));
  });
  if (!written) return err(saying("Failed to save feature toggles: ", written.error()));
  // The defaults are used only if no row is found after the write.
  return written->value_or(FeatureToggles{});
}

}  // namespace caravell::feature_toggles
