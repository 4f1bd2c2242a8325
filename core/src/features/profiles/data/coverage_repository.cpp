/*
 * Reads and writes a user's coverage providers, their grants and the session links that draw on
 * them. The user id is bound into every read, update and delete, so rows reach only their owner
 * through the provider's profile. providers() runs three selects over one shared subquery of
 * provider ids, joins the results in memory through an id-to-index map, and then fills each
 * provider's total and used units. Single-row lookups answer an empty optional when nothing of the
 * user matches, and every update or delete answers through its row count whether a row of the user
 * was there. Each database failure is returned with an operation message put in front.
 */
#include "features/profiles/data/coverage_repository.hpp"

#include <unordered_map>

#include "features/profiles/data/profile_repository.hpp"

namespace caravell::profiles {
namespace {

// The provider belongs to a profile of the user.
constexpr std::string_view kOwnedProvider =
    "coverage_provider_id IN (SELECT cp.id FROM coverage_provider cp JOIN profiles p ON p.id = cp.profile_id "
    "WHERE p.user_id = ?)";

// Reads a unit count as a real number. NULL, or any value asReal gives nothing for, counts as 0,
// so a missing count adds nothing to a total.
double units(const db::Value& value) { return value.asReal().value_or(0); }

// Expects the columns in the order id, coverage_provider_id, description, unit_count, date, as
// both grant selects list them. A missing id becomes an empty string and a missing date 0, while
// description stays optional.
CoverageGrant grantFromRow(const db::Row& row) {
  return CoverageGrant{.id = row[0].asText().value_or(""),
                       .coverageProviderId = row[1].asText().value_or(""),
                       .description = row[2].asText(),
                       .unitCount = units(row[3]),
                       .date = row[4].asInteger().value_or(0)};
}

}  // namespace

Result<std::vector<CoverageProvider>> CoverageRepository::providers(const std::string& userId,
                                                                    const std::string& profileId,
                                                                    const std::optional<std::string>& onlyProviderId) {
  constexpr std::string_view kFailed = "Failed to get coverageProviders";
  // The numbered placeholders let all three selects below share one Params: ?1 is the user and ?2
  // the profile. When ?3 is NULL every provider of the profile passes; otherwise only the one with
  // that id does.
  const std::string scope =
      "SELECT cp.id FROM coverage_provider cp JOIN profiles p ON p.id = cp.profile_id "
      "WHERE p.user_id = ?1 AND cp.profile_id = ?2 AND (?3 IS NULL OR cp.id = ?3)";
  const db::Params params{userId, profileId, onlyProviderId};
  // rowid breaks ties between providers created in the same instant, so the order stays stable.
  auto rows = database_.select(
      "SELECT cp.id, cp.profile_id, cp.name, cp.created_at FROM coverage_provider cp WHERE cp.id IN (" + scope +
          ") ORDER BY cp.created_at, cp.rowid",
      params);
  if (!rows) return err(withOperation(rows.error(), kFailed));
  std::vector<CoverageProvider> list;
  // Maps each provider id to its index in list, so grants can be attached without searching.
  std::unordered_map<std::string, std::size_t> at;
  for (const auto& row : *rows) {
    CoverageProvider provider{.id = row[0].asText().value_or(""),
                              .profileId = row[1].asText().value_or(""),
                              .name = row[2].asText().value_or(""),
                              .createdAt = row[3].asInteger().value_or(0)};
    at.emplace(provider.id, list.size());
    list.push_back(std::move(provider));
  }
  // With no provider, the grant and link reads are skipped and the empty list is returned.
  if (list.empty()) return list;

  auto grants = database_.select(
      "SELECT id, coverage_provider_id, description, unit_count, date FROM coverage_grant "
      "WHERE coverage_provider_id IN (" + scope + ") ORDER BY date, created_at, rowid",
      params);
  if (!grants) return err(withOperation(grants.error(), kFailed));
  std::unordered_map<std::string, std::vector<double>> granted;
  for (const auto& row : *grants) {
    auto grant = grantFromRow(row);
    const auto found = at.find(grant.coverageProviderId);
    // Only grants of a provider in list are kept; the shared scope already limits the rows to
    // those providers.
    if (found == at.end()) continue;
    // The counts are collected per provider beside the grants, for the totals below.
    granted[grant.coverageProviderId].push_back(grant.unitCount);
    list[found->second].grants.push_back(std::move(grant));
  }

  auto links = database_.select(
      "SELECT coverage_provider_id, use_session_count FROM session_coverage_provider "
      "WHERE coverage_provider_id IN (" + scope + ")",
      params);
  if (!links) return err(withOperation(links.error(), kFailed));
  std::unordered_map<std::string, std::vector<double>> used;
  // Each session link adds its use_session_count to its provider's vector: a provider linked to
  // two sessions with counts 1 and 0.5 gets {1, 0.5}.
  for (const auto& row : *links) used[row[0].asText().value_or("")].push_back(units(row[1]));

  for (auto& provider : list) {
    // operator[] gives an empty vector to a provider without grants or links, so sumUnits is still
    // called for every provider. With grants of 10 and 2.5 units and links of 1 and 0.5, total is
    // sumUnits({10, 2.5}) and used is sumUnits({1, 0.5}).
    provider.units.total = sumUnits(granted[provider.id]);
    provider.units.used = sumUnits(used[provider.id]);
  }
  return list;
}

Result<std::optional<std::string>> CoverageRepository::providerProfile(const std::string& userId,
                                                                       const std::string& providerId) {
  auto rows = database_.select(
      "SELECT cp.profile_id FROM coverage_provider cp JOIN profiles p ON p.id = cp.profile_id "
      "WHERE cp.id = ? AND p.user_id = ?",
      {providerId, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get coverage provider"));
  // No row means the provider is missing or belongs to another user; both answer an empty
  // optional, not a failure.
  if (rows->empty()) return std::optional<std::string>();
  // asText may itself give nothing if profile_id is NULL.
  return (*rows)[0][0].asText();
}

Result<std::optional<std::string>> CoverageRepository::grantProvider(const std::string& userId,
                                                                     const std::string& grantId) {
  // Goes through grant(), so the same owner scoping applies and a grant of another user answers
  // nothing.
  auto found = grant(userId, grantId);
  if (!found) return err(found.error());
  if (!*found) return std::optional<std::string>();
  return std::optional<std::string>((*found)->coverageProviderId);
}

Result<bool> CoverageRepository::profileExists(const std::string& userId, const std::string& profileId) {
  auto rows = database_.select("SELECT 1 FROM profiles WHERE id = ? AND user_id = ?", {profileId, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get profile"));
  return !rows->empty();
}

Result<std::vector<CoverageProviderSession>> CoverageRepository::sessions(const std::string& userId,
                                                                          const std::string& providerId) {
  // The appended owner condition becomes scp.coverage_provider_id IN (...), and its single
  // placeholder takes userId, the second param. s.time and s.id order sessions that share a date.
  auto rows = database_.select(
      "SELECT s.id, s.session_name, s.date, scp.use_session_count FROM session_coverage_provider scp "
      "JOIN sessions s ON s.id = scp.session_id WHERE scp.coverage_provider_id = ? AND scp." +
          std::string(kOwnedProvider) + " ORDER BY s.date, s.time, s.id",
      {providerId, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get sessions for coverage provider"));
  std::vector<CoverageProviderSession> list;
  list.reserve(rows->size());
  for (const auto& row : *rows) {
    list.push_back({.sessionId = row[0].asText().value_or(""),
                    .sessionName = row[1].asText().value_or(""),
                    .date = row[2].asInteger().value_or(0),
                    .useSessionCount = units(row[3])});
  }
  return list;
}

Result<void> CoverageRepository::insertProvider(const std::string& id, const std::string& profileId,
                                                const std::string& name, std::int64_t now) {
  // The statement checks no owner: profileId is written as given, and created_at and updated_at
  // both get now.
  auto done = database_.execute(
      "INSERT INTO coverage_provider (id, profile_id, name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
      {id, profileId, name, now, now});
  if (!done) return err(withOperation(done.error(), "Failed to create coverageProvider"));
  return {};
}

Result<bool> CoverageRepository::renameProvider(const std::string& userId, const std::string& id,
                                                const std::string& name, std::int64_t now) {
  auto changed = database_.execute(
      "UPDATE coverage_provider SET name = ?, updated_at = ? WHERE id = ? AND profile_id IN "
      "(SELECT id FROM profiles WHERE user_id = ?)",
      {name, now, id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to update coverage provider"));
  // False when no row matched, because the id is unknown or the provider's profile belongs to
  // another user.
  return *changed > 0;
}

Result<bool> CoverageRepository::deleteProvider(const std::string& userId, const std::string& id) {
  // Scoped like renameProvider, through the subquery of the user's profiles.
  auto changed = database_.execute(
      "DELETE FROM coverage_provider WHERE id = ? AND profile_id IN (SELECT id FROM profiles WHERE user_id = ?)",
      {id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to delete coverage provider"));
  return *changed > 0;
}

// Like insertProvider, the statement checks no owner: providerId is written as given.
Result<void> CoverageRepository::insertGrant(const std::string& id, const std::string& providerId,
                                             const GrantFields& fields, std::int64_t now) {
  // Bound as a decimal number: 2.5 units stay 2.5 in the integer-declared column.
  auto done = database_.execute(
      "INSERT INTO coverage_grant (id, coverage_provider_id, description, unit_count, date, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, providerId, fields.description, fields.unitCount, fields.date, now, now});
  if (!done) return err(withOperation(done.error(), "Failed to create coverage grant"));
  return {};
}

Result<bool> CoverageRepository::updateGrant(const std::string& userId, const std::string& id,
                                             const GrantFields& fields, std::int64_t now) {
  // The owner condition's placeholder comes last in the statement, so userId follows id in the
  // params.
  auto changed = database_.execute(
      "UPDATE coverage_grant SET description = ?, unit_count = ?, date = ?, updated_at = ? WHERE id = ? AND " +
          std::string(kOwnedProvider),
      {fields.description, fields.unitCount, fields.date, now, id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to update coverage grant"));
  // False when the grant is unknown or its provider is not the user's; the fields are then left
  // unwritten.
  return *changed > 0;
}

Result<bool> CoverageRepository::deleteGrant(const std::string& userId, const std::string& id) {
  auto changed =
      database_.execute("DELETE FROM coverage_grant WHERE id = ? AND " + std::string(kOwnedProvider), {id, userId});
  if (!changed) return err(withOperation(changed.error(), "Failed to delete coverage grant"));
  return *changed > 0;
}

// grantProvider builds on this lookup, and the selected columns must keep the order grantFromRow
// reads.
Result<std::optional<CoverageGrant>> CoverageRepository::grant(const std::string& userId, const std::string& id) {
  auto rows = database_.select(
      "SELECT id, coverage_provider_id, description, unit_count, date FROM coverage_grant WHERE id = ? AND " +
          std::string(kOwnedProvider),
      {id, userId});
  if (!rows) return err(withOperation(rows.error(), "Failed to get coverage grant"));
  if (rows->empty()) return std::optional<CoverageGrant>();
  return std::optional<CoverageGrant>(grantFromRow(rows->front()));
}

}  // namespace caravell::profiles
