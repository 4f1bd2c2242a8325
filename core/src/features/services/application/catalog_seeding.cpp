/*
 * Holds the fixed default price lists for main and additional services and seeds one of them into
 * a user's empty catalog inside a single transaction.
 */
#include "features/services/application/catalog_seeding.hpp"

namespace caravell::services {

const std::vector<DefaultCatalogEntry>& defaultCatalogEntries(CatalogKind kind) {
  static const std::vector<DefaultCatalogEntry> kMain = {
      {"Einzeltherapie", 50, 90, "Einzelsitzung Psychotherapie"}, {"Paartherapie", 90, 140, "Sitzung mit Paaren"},
      {"Gruppentherapie", 90, 60, "Gruppentherapiesitzung"},      {"Beratung", 50, 90, "Beratungsgespräch"},
      {"Supervision", 50, 100, "Fachliche Supervision"},
  };
  static const std::vector<DefaultCatalogEntry> kAdditional = {
      {"Fahrtkostenpauschale", 0, 25, "Pauschale für Anfahrt"},
      {"Befundbericht", 0, 45, "Schriftlicher Befundbericht"},
      {"Telefonische Beratung", 0, 30, "Telefonisches Beratungsgespräch"},
  };
  // Any kind other than Main gets the additional list.
  return kind == CatalogKind::Main ? kMain : kAdditional;
}

Result<bool> seedCatalogDefaultsIfNeeded(db::DatabaseClient& database, CatalogRepository& repository,
                                         const std::string& userId) {
  return database.withTransaction([&](db::Transaction&) -> Result<bool> {
    auto existing = repository.count(userId);
    if (!existing) return err(existing.error());
    // At least one entry of this kind means nothing is added and the answer is false.
    if (*existing > 0) return false;
    for (const auto& entry : defaultCatalogEntries(repository.kind())) {
      CreateCatalogEntryData data;
      data.kind = repository.kind();
      data.userId = userId;
      data.title = std::string(entry.title);
      data.description = std::string(entry.description);
      // Whole euros to cents: an entry priced 90 becomes fromCents(9000).
      data.price = Money::fromCents(entry.priceEuros * 100);
      // Only main entries take a duration; the 0 on additional entries is never written.
      if (repository.kind() == CatalogKind::Main) data.unitDurationMinutes = entry.unitDurationMinutes;
      // A failed insert returns its error out of the transaction callback, which makes the whole
      // answer that failure.
      if (auto created = repository.create(data); !created) return err(created.error());
    }
    return true;
  });
}

}  // namespace caravell::services
