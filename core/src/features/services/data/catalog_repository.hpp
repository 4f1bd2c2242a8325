#pragma once
// The main and additional service catalogs in the user's database. One repository
// per kind; table and column names come from a fixed pair, never from callers.
// Every read and write is scoped to the owner, so an id of another user is "not found".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/services/domain/catalog_entry.hpp"
#include "platform/clock.hpp"

namespace caravell::services {

class CatalogRepository {
 public:
  CatalogRepository(db::DatabaseClient& database, const Clock& clock, CatalogKind kind);

  CatalogKind kind() const { return kind_; }

  // All entries of the user, active or not, in stored order.
  Result<std::vector<CatalogEntry>> getAll(const std::string& userId);
  Result<std::vector<CatalogEntry>> getActive(const std::string& userId);
  Result<std::optional<CatalogEntry>> getById(const std::string& userId, const std::string& id);
  Result<std::int64_t> count(const std::string& userId);
  // Active entries whose title contains `query`, ignoring letter case in every script.
  // The query is plain text: "%" and "_" are ordinary characters.
  Result<std::vector<CatalogEntry>> search(const std::string& userId, std::string_view query);

  // New UUID, active; unset fields take their defaults. Answers the stored row.
  Result<CatalogEntry> create(const CreateCatalogEntryData& data);
  // Writes only the fields the patch sets, and the change time.
  Result<CatalogEntry> update(const std::string& userId, const std::string& id, const CatalogEntryPatch& patch);
  // Physical delete: template references go with it, session snapshots lose only their link.
  Result<void> remove(const std::string& userId, const std::string& id);

 private:
  Failure databaseFailure(std::string_view operation, const Failure& cause) const;
  Failure notFound(const std::string& id) const;
  Result<std::vector<CatalogEntry>> selectEntries(std::string_view operation, std::string_view where,
                                                  const db::Params& params);

  db::DatabaseClient& database_;
  const Clock& clock_;
  CatalogKind kind_;
};

std::int64_t unixSeconds(const Clock& clock);

}  // namespace caravell::services
