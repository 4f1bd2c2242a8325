/*
 * Coverage providers and their grants for one user, who is passed down to every repository call.
 * Creates and updates run inside database_.withTransaction and read the stored row back before
 * returning it; reads and deletes go straight to the repository. Provider names are trimmed and
 * must not be empty; a blank grant description is stored as absent.
 */
#include "features/profiles/application/coverage_use_cases.hpp"

#include "common/unicode_text.hpp"
#include "platform/uuid.hpp"

namespace caravell::profiles {
namespace {

// The message names the thing, for example "Profile not found", always with code NOT_FOUND.
Failure notFound(std::string what) {
  return makeFailure(FailureKind::NotFound, what + " not found", "NOT_FOUND");
}

Failure nameRequired() {
  return makeFailure(FailureKind::Validation, "Coverage provider name is required", "NAME_REQUIRED");
}

// Only the description is touched: it is trimmed, and one of only whitespace is reset to absent.
GrantFields tidy(GrantFields fields) {
  if (fields.description) {
    fields.description = trimText(*fields.description);
    if (fields.description->empty()) fields.description.reset();
  }
  return fields;
}

}  // namespace

CoverageUseCases::CoverageUseCases(db::DatabaseClient& database, const Clock& clock)
    : database_(database), clock_(clock), repository_(database) {}

std::int64_t CoverageUseCases::nowSeconds() const {
  // Whole seconds since the epoch, with the sub-second part cut off by the cast.
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::vector<CoverageProvider>> CoverageUseCases::getCoverageProviders(const std::string& userId,
                                                                             const std::string& profileId) {
  return repository_.providers(userId, profileId);
}

Result<std::vector<CoverageProviderSession>> CoverageUseCases::getSessionsForCoverageProvider(
    const std::string& userId, const std::string& providerId) {
  // The ownership check comes first: an empty profile means the provider is missing or not the
  // user's, which gives NOT_FOUND rather than an empty list.
  auto profile = repository_.providerProfile(userId, providerId);
  if (!profile) return err(profile.error());
  if (!*profile) return err(notFound("Coverage provider"));
  return repository_.sessions(userId, providerId);
}

Result<CoverageProvider> CoverageUseCases::reloadProvider(const std::string& userId, const std::string& providerId) {
  auto profile = repository_.providerProfile(userId, providerId);
  if (!profile) return err(profile.error());
  if (!*profile) return err(notFound("Coverage provider"));
  // Lists the providers of that profile narrowed to this id; an empty list is also reported as not
  // found.
  auto list = repository_.providers(userId, **profile, providerId);
  if (!list) return err(list.error());
  if (list->empty()) return err(notFound("Coverage provider"));
  return std::move(list->front());
}

Result<CoverageProvider> CoverageUseCases::createCoverageProvider(const std::string& userId,
                                                                  const std::string& profileId,
                                                                  const std::string& name,
                                                                  const std::optional<GrantFields>& firstGrant) {
  // Trimmed before the transaction opens, so a blank name never reaches the database.
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<CoverageProvider> {
    // The profile is checked inside the transaction, so an unknown or foreign profile adds no row.
    auto exists = repository_.profileExists(userId, profileId);
    if (!exists) return err(exists.error());
    if (!*exists) return err(notFound("Profile"));
    const std::string id = newUuidV4();
    const auto now = nowSeconds();
    if (auto inserted = repository_.insertProvider(id, profileId, trimmed, now); !inserted) return err(inserted.error());
    if (firstGrant) {
      if (auto granted = repository_.insertGrant(newUuidV4(), id, tidy(*firstGrant), now); !granted) {
        return err(granted.error());
      }
    }
    // Read back within the same transaction, so the answer carries the stored provider with its
    // first grant.
    return reloadProvider(userId, id);
  });
}

Result<CoverageProvider> CoverageUseCases::updateCoverageProvider(const std::string& userId, const std::string& id,
                                                                  const std::string& name) {
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return err(nameRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<CoverageProvider> {
    // A false answer means no provider of this user had the id.
    auto renamed = repository_.renameProvider(userId, id, trimmed, nowSeconds());
    if (!renamed) return err(renamed.error());
    if (!*renamed) return err(notFound("Coverage provider"));
    return reloadProvider(userId, id);
  });
}

Result<bool> CoverageUseCases::deleteCoverageProvider(const std::string& userId, const std::string& id) {
  return repository_.deleteProvider(userId, id);
}

Result<CoverageGrant> CoverageUseCases::createCoverageGrant(const std::string& userId, const std::string& providerId,
                                                            const GrantFields& fields) {
  return database_.withTransaction([&](db::Transaction&) -> Result<CoverageGrant> {
    // The provider has to be the user's before a grant is inserted under it.
    auto profile = repository_.providerProfile(userId, providerId);
    if (!profile) return err(profile.error());
    if (!*profile) return err(notFound("Coverage provider"));
    const std::string id = newUuidV4();
    if (auto inserted = repository_.insertGrant(id, providerId, tidy(fields), nowSeconds()); !inserted) {
      return err(inserted.error());
    }
    auto stored = repository_.grant(userId, id);
    if (!stored) return err(stored.error());
    // The grant was just inserted, so a missing row is a database failure, not a not-found.
    if (!*stored) return err(makeFailure(FailureKind::Database, "Failed to create coverage grant: row not found after insert"));
    return std::move(**stored);
  });
}

Result<CoverageGrant> CoverageUseCases::updateCoverageGrant(const std::string& userId, const std::string& id,
                                                            const GrantFields& fields) {
  return database_.withTransaction([&](db::Transaction&) -> Result<CoverageGrant> {
    // A false answer means no grant of this user had the id.
    auto updated = repository_.updateGrant(userId, id, tidy(fields), nowSeconds());
    if (!updated) return err(updated.error());
    if (!*updated) return err(notFound("Coverage grant"));
    auto stored = repository_.grant(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound("Coverage grant"));
    return std::move(**stored);
  });
}

Result<bool> CoverageUseCases::deleteCoverageGrant(const std::string& userId, const std::string& id) {
  // The answer tells whether a grant of the user was removed.
  return repository_.deleteGrant(userId, id);
}

}  // namespace caravell::profiles
