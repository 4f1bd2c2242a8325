/*
 * Registers the coverage-provider and coverage-grant commands under profiles.*, and every handler
 * shares one CoverageUseCases. A provider is answered with its unit totals, and each of its grants
 * carries an extra leastUnitCount from leastGrantUnitCount. Grants answered alone go through
 * grantToJson. readGrant is shared by grant creation, grant update and a provider's optional first
 * grant, so all three check the fields the same way.
 */
#include "features/profiles/coverage_commands.hpp"

#include <memory>

#include "common/json_helpers.hpp"
#include "features/profiles/application/coverage_use_cases.hpp"
#include "features/profiles/calendar_day_arg.hpp"
#include "features/profiles/profile_args.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace profiles;

// These are the text caps: a provider name up to 200 characters and a grant description up to
// 1,000.
constexpr TextRule kProviderNameRule{.maxLength = 200};
constexpr TextRule kGrantDescriptionRule{.maxLength = 1'000};
// Half units are allowed; more than this is a typing slip.
constexpr NumberRange kUnitRange{.min = 0, .max = 100'000};

// date is the stored seconds at 00:00 UTC of the grant's day, and a missing description becomes
// null.
json grantToJson(const CoverageGrant& grant) {
  return json{{"id", grant.id},
              {"coverageProviderId", grant.coverageProviderId},
              {"description", orNull(grant.description)},
              {"unitCount", grant.unitCount},
              {"date", grant.date}};
}

// remainingUnits and usagePercent are computed by provider.units at answer time; only the total
// and the used units are read as values.
json providerToJson(const CoverageProvider& provider) {
  json grants = json::array();
  for (const auto& grant : provider.grants) {
    auto item = grantToJson(grant);
    // What the edit form warns below.
    item["leastUnitCount"] = leastGrantUnitCount(provider.units, grant.unitCount);
    grants.push_back(std::move(item));
  }
  return json{{"id", provider.id},
              {"profileId", provider.profileId},
              {"name", provider.name},
              {"createdAt", provider.createdAt},
              {"totalUnits", provider.units.total},
              {"usedUnits", provider.units.used},
              {"remainingUnits", provider.units.remaining()},
              {"usagePercent", provider.units.usagePercent()},
              {"coverageGrants", std::move(grants)}};
}

// unitCount, date (a day, required: the column takes no grant without one), description.
std::optional<GrantFields> readGrant(ArgReader& args) {
  // All three fields are read before anything is checked, so a call with several bad fields
  // records a refusal for each one.
  const auto unitCount = args.number("unitCount", kUnitRange);
  const auto date = readCalendarDay(args, "date");
  const auto description = args.optionalText("description", kGrantDescriptionRule);
  // Only the count and the day are required; a missing description does not stop the grant.
  if (!unitCount || !date) return std::nullopt;
  return GrantFields{.description = description, .unitCount = *unitCount, .date = *date};
}

}  // namespace

void registerCoverageCommands(CommandTable& table, db::DatabaseClient& database, const Clock& clock) {
  auto useCases = std::make_shared<CoverageUseCases>(database, clock);

  table.addForUser("profiles.getCoverageProviders", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto list = useCases->getCoverageProviders(user.id, *profileId);
    if (!list) return err(list.error());
    json answer = json::array();
    for (const auto& provider : *list) answer.push_back(providerToJson(provider));
    return answer;
  });

  table.addForUser("profiles.getSessionsForCoverageProvider", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto sessions = useCases->getSessionsForCoverageProvider(user.id, *id);
    if (!sessions) return err(sessions.error());
    json answer = json::array();
    for (const auto& s : *sessions) {
      // Each session is answered with its id, name, date and useSessionCount flag.
      answer.push_back({{"sessionId", s.sessionId}, {"sessionName", s.sessionName}, {"date", s.date},
                        {"useSessionCount", s.useSessionCount}});
    }
    return answer;
  });

  table.addForUser("profiles.createCoverageProvider", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kProfileIdRule);
    const auto name = args.text("name", kProviderNameRule);
    std::optional<GrantFields> firstGrant;
    // firstGrant is read only when an object is given, and its fields come from that nested
    // reader, not the top-level arguments.
    if (auto grant = args.optionalObject("firstGrant")) firstGrant = readGrant(*grant);
    if (auto done = args.finish(); !done) return err(done.error());
    auto created = useCases->createCoverageProvider(user.id, *profileId, *name, firstGrant);
    if (!created) return err(created.error());
    return providerToJson(*created);
  });

  table.addForUser("profiles.updateCoverageProvider", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    const auto name = args.text("name", kProviderNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto updated = useCases->updateCoverageProvider(user.id, *id, *name);
    if (!updated) return err(updated.error());
    return providerToJson(*updated);
  });

  table.addForUser("profiles.deleteCoverageProvider", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto deleted = useCases->deleteCoverageProvider(user.id, *id);
    if (!deleted) return err(deleted.error());
    // The use case's bool is answered under "deleted".
    return json{{"deleted", *deleted}};
  });

  table.addForUser("profiles.createCoverageGrant", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto providerId = args.text("coverageProviderId", kProfileIdRule);
    const auto fields = readGrant(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // The grant is tied to the provider given as coverageProviderId, with the same fields and
    // ranges as an update.
    auto created = useCases->createCoverageGrant(user.id, *providerId, *fields);
    if (!created) return err(created.error());
    return grantToJson(*created);
  });

  table.addForUser("profiles.updateCoverageGrant", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    const auto fields = readGrant(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // Updates read the same three fields as creation, so the count and the day are required here
    // too.
    auto updated = useCases->updateCoverageGrant(user.id, *id, *fields);
    if (!updated) return err(updated.error());
    return grantToJson(*updated);
  });

  table.addForUser("profiles.deleteCoverageGrant", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kProfileIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto deleted = useCases->deleteCoverageGrant(user.id, *id);
    if (!deleted) return err(deleted.error());
    return json{{"deleted", *deleted}};
  });
}

}  // namespace caravell
