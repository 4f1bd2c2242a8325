/*
 * Declares the repository over files_metadata that the document use cases use for every row read
 * and write, holding references to the database client and the clock.
 */
#pragma once
// Rows of files_metadata. Plain statements: inside a use case's or an owner's
// transaction they join it.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/documents/domain/file_metadata.hpp"
#include "platform/clock.hpp"

namespace caravell::documents {

class FileMetadataRepository {
 public:
  // Keeps references only: the database and clock must outlive the repository.
  FileMetadataRepository(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}

  // Active files, newest first.
  Result<std::vector<FileMetadata>> getByEntity(FileEntityType type, const std::string& entityId);
  // Any status, newest first.
  Result<std::vector<FileMetadata>> getAllByEntity(FileEntityType type, const std::string& entityId);
  // Any status; an absent id gives an empty optional.
  Result<std::optional<FileMetadata>> getById(const std::string& id);
  Result<std::vector<FileMetadata>> getDeleted();
  // Display names of active files of every owner.
  Result<std::vector<std::string>> activeDisplayNames();

  Result<void> insert(const FileMetadata& file);
  Result<void> updateCategory(const std::string& id, FileCategory category);
  // Sets status deleted and stamps deleted_at; the row stays until hardDelete.
  Result<void> softDelete(const std::string& id);
  Result<void> hardDelete(const std::string& id);

  std::int64_t now() const;

 private:
  Result<std::vector<FileMetadata>> select(const std::string& operation, std::string_view where,
                                           const db::Params& params);
  db::DatabaseClient& database_;
  const Clock& clock_;
};

}  // namespace caravell::documents
