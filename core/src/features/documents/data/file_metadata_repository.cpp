/*
 * Maps files_metadata rows to FileMetadata and back through parameterised statements. Every read
 * goes through select, which appends the caller's WHERE clause, orders newest first with rowid
 * breaking ties, and fills missing columns with defaults. Failures become Database failures whose
 * message is the operation prefix followed by the cause.
 */
#include "features/documents/data/file_metadata_repository.hpp"

#include <chrono>

namespace caravell::documents {
namespace {

// Each operation prefix already ends with ": ", so the two parts join into one sentence.
Failure databaseFailure(const std::string& operation, const Failure& cause) {
  return makeFailure(FailureKind::Database, operation + cause.message);
}

// The integer result is discarded, so a statement matching no row still answers success.
Result<void> done(Result<std::int64_t> result, const std::string& operation) {
  if (!result) return err(databaseFailure(operation, result.error()));
  return {};
}

}  // namespace

std::int64_t FileMetadataRepository::now() const {
  // Whole seconds since the injected clock's epoch; updateCategory and softDelete stamp with it.
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::vector<FileMetadata>> FileMetadataRepository::select(const std::string& operation, std::string_view where,
                                                                 const db::Params& params) {
  // where is spliced into the SQL text, so it must be fixed text with ? placeholders; values go
  // only through params.
  auto rows = database_.select(
      "SELECT id, entity_type, entity_id, category, relative_path, display_name, original_name, mime_type, size, "
      "status, created_at, updated_at, deleted_at, custom_data FROM files_metadata WHERE " +
          std::string(where) + " ORDER BY created_at DESC, rowid DESC",
      params);
  if (!rows) return err(databaseFailure(operation, rows.error()));
  std::vector<FileMetadata> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) {
    const auto type = parseEntityType(row.text("entity_type").value_or(""));
    if (!type) continue;  // an owner kind this program does not know
    // Defaults: an unknown category becomes Other, a missing mime type application/octet-stream, a
    // missing status active, missing numbers 0; deletedAt and customData stay empty when null.
    out.push_back(FileMetadata{
        .id = row.text("id").value_or(""),
        .entityType = *type,
        .entityId = row.text("entity_id").value_or(""),
        .category = parseCategory(row.text("category").value_or("")).value_or(FileCategory::Other),
        .relativePath = row.text("relative_path").value_or(""),
        .displayName = row.text("display_name").value_or(""),
        .originalName = row.text("original_name").value_or(""),
        .mimeType = row.text("mime_type").value_or("application/octet-stream"),
        .size = row.integer("size").value_or(0),
        .status = row.text("status").value_or("active"),
        .createdAt = row.integer("created_at").value_or(0),
        .updatedAt = row.integer("updated_at").value_or(0),
        .deletedAt = row.integer("deleted_at"),
        .customData = row.text("custom_data"),
    });
  }
  return out;
}

Result<std::vector<FileMetadata>> FileMetadataRepository::getByEntity(FileEntityType type,
                                                                      const std::string& entityId) {
  return select("Failed to get files for " + std::string(entityTypeName(type)) + " " + entityId + ": ",
                "entity_type = ? AND entity_id = ? AND status = 'active'", {entityTypeName(type), entityId});
}

Result<std::vector<FileMetadata>> FileMetadataRepository::getAllByEntity(FileEntityType type,
                                                                         const std::string& entityId) {
  // No status filter: rows already marked deleted are included, so an owner's delete reaches rows
  // a crash left behind.
  return select("Failed to get files for " + std::string(entityTypeName(type)) + " " + entityId + ": ",
                "entity_type = ? AND entity_id = ?", {entityTypeName(type), entityId});
}

Result<std::optional<FileMetadata>> FileMetadataRepository::getById(const std::string& id) {
  auto found = select("Failed to get file " + id + ": ", "id = ?", {id});
  if (!found) return err(found.error());
  // Zero rows is a found-nothing success; should an id repeat, the newest row is returned.
  if (found->empty()) return std::optional<FileMetadata>();
  return std::optional<FileMetadata>(std::move(found->front()));
}

Result<std::vector<FileMetadata>> FileMetadataRepository::getDeleted() {
  // Rows left marked deleted, across all owners.
  return select("Failed to get deleted files: ", "status = 'deleted'", {});
}

Result<std::vector<std::string>> FileMetadataRepository::activeDisplayNames() {
  // Across all owners; a null name counts as an empty string.
  auto rows = database_.select("SELECT display_name FROM files_metadata WHERE status = 'active'");
  if (!rows) return err(databaseFailure("Failed to parse display name: ", rows.error()));
  std::vector<std::string> names;
  names.reserve(rows->size());
  for (const auto& row : *rows) names.push_back(row.text("display_name").value_or(""));
  return names;
}

Result<void> FileMetadataRepository::insert(const FileMetadata& file) {
  // sha256 is written empty, status active and deleted_at NULL whatever the FileMetadata holds.
  return done(database_.execute(
                  "INSERT INTO files_metadata (id, entity_type, entity_id, category, relative_path, display_name, "
                  "original_name, mime_type, size, sha256, status, created_at, updated_at, deleted_at, custom_data) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', 'active', ?, ?, NULL, ?)",
                  {file.id, entityTypeName(file.entityType), file.entityId, categoryName(file.category),
                   file.relativePath, file.displayName, file.originalName, file.mimeType, file.size, file.createdAt,
                   file.updatedAt, file.customData}),
              "Failed to create file metadata: ");
}

Result<void> FileMetadataRepository::updateCategory(const std::string& id, FileCategory category) {
  return done(database_.execute("UPDATE files_metadata SET category = ?, updated_at = ? WHERE id = ?",
                                {categoryName(category), now(), id}),
              "Failed to update the category of file " + id + ": ");
}

Result<void> FileMetadataRepository::softDelete(const std::string& id) {
  // One stamp for both columns, so deleted_at and updated_at match exactly.
  const auto at = now();
  return done(database_.execute("UPDATE files_metadata SET status = 'deleted', deleted_at = ?, updated_at = ? "
                                "WHERE id = ?",
                                {at, at, id}),
              "Failed to soft-delete file " + id + ": ");
}

Result<void> FileMetadataRepository::hardDelete(const std::string& id) {
  // Touches no file on disk; the use cases remove the stored file before calling this.
  return done(database_.execute("DELETE FROM files_metadata WHERE id = ?", {id}),
              "Failed to hard-delete file " + id + ": ");
}

}  // namespace caravell::documents
