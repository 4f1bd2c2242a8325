/*
 * Reads and writes editor_contents rows, one current document per content type and entity, and
 * editor_content_versions rows, numbered snapshots of such a document. Every method is a single
 * database call whose failure becomes a Database failure carrying the operation and the cause's
 * message. Rows are mapped into domain structs by contentOf and versionOf, which fill absent
 * columns with empty strings or zero. Times come from the injected clock through now().
 */
#include "features/protocol_templates/data/editor_content_repository.hpp"

#include <chrono>

#include "platform/uuid.hpp"

namespace caravell::protocol_templates {
namespace {

// The cause's message is appended to the operation prefix, which is why the prefixes below end in
// ": ".
Failure databaseFailure(std::string operation, const Failure& cause) {
  return makeFailure(FailureKind::Database, std::move(operation) + cause.message);
}

// An unknown or missing content_type reads as Anamnesis, and selected_template stays nullopt when
// the column holds no text.
EditorContent contentOf(const db::Row& row) {
  return EditorContent{.id = row.text("id").value_or(""),
                       .type = parseContentType(row.text("content_type").value_or("")).value_or(ContentType::Anamnesis),
                       .entityId = row.text("entity_id").value_or(""),
                       .content = row.text("content").value_or(""),
                       .selectedTemplate = row.text("selected_template"),
                       .createdAt = row.integer("created_at").value_or(0),
                       .updatedAt = row.integer("updated_at").value_or(0)};
}

ContentVersion versionOf(const db::Row& row) {
  // Only "session_timeout" maps to SessionTimeout; any other stored trigger, including an empty
  // one, reads as ScreenSwitch.
  const auto trigger = row.text("version_trigger").value_or("");
  return ContentVersion{
      .id = row.text("id").value_or(""),
      .versionNumber = row.integer("version_number").value_or(0),
      .type = parseContentType(row.text("content_type").value_or("")).value_or(ContentType::Anamnesis),
      .entityId = row.text("entity_id").value_or(""),
      .content = row.text("content").value_or(""),
      .trigger = trigger == "session_timeout" ? VersionTrigger::SessionTimeout : VersionTrigger::ScreenSwitch,
      .wordCount = row.integer("word_count").value_or(0),
      .characterCount = row.integer("character_count").value_or(0),
      .createdAt = row.integer("created_at").value_or(0)};
}

// "content_type IN (?, ?)" and its values after the entity id.
std::string typeList(const std::vector<ContentType>& types, db::Params& params) {
  // Example: two types give "content_type IN (?, ?)" and push both type names after what params
  // already holds; the callers put entityId in first because "entity_id = ?" comes before this
  // fragment in their statements.
  std::string list;
  for (const auto type : types) {
    list += list.empty() ? "?" : ", ?";
    params.emplace_back(contentTypeName(type));
  }
  return "content_type IN (" + list + ")";
}

}  // namespace

std::int64_t EditorContentRepository::now() const {
  // Whole seconds since the epoch; created_at and updated_at in both tables use this unit.
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::optional<EditorContent>> EditorContentRepository::getContent(const ContentIdentity& identity) {
  // (content_type, entity_id) is the conflict key of the upsert, so at most one row is expected
  // and only the first is read.
  auto rows = database_.select(
      "SELECT id, content_type, entity_id, content, selected_template, created_at, updated_at FROM editor_contents "
      "WHERE content_type = ? AND entity_id = ?",
      {contentTypeName(identity.type), identity.entityId});
  if (!rows) return err(databaseFailure("Failed to get editor content: ", rows.error()));
  if (rows->empty()) return std::optional<EditorContent>();
  return std::optional<EditorContent>(contentOf(rows->front()));
}

Result<EditorContent> EditorContentRepository::upsertContent(const ContentIdentity& identity,
                                                             const std::string& content,
                                                             const std::optional<std::string>& selectedTemplate) {
  const auto at = now();
  // A fresh UUID is made on each call but used only on insert: on conflict the stored id and
  // created_at are kept, and RETURNING answers the row after the statement. Example: a nullopt
  // selectedTemplate binds NULL, so coalesce keeps the stored template, while "x" replaces it.
  auto rows = database_.select(
      "INSERT INTO editor_contents (id, content_type, entity_id, content, selected_template, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (content_type, entity_id) DO UPDATE SET content = excluded.content, "
      "selected_template = coalesce(excluded.selected_template, editor_contents.selected_template), "
      "updated_at = excluded.updated_at "
      "RETURNING id, content_type, entity_id, content, selected_template, created_at, updated_at",
      {newUuidV4(), contentTypeName(identity.type), identity.entityId, content, selectedTemplate, at, at});
  if (!rows) return err(databaseFailure("Failed to upsert editor content: ", rows.error()));
  // RETURNING with no row is treated as a failure rather than an empty answer.
  if (rows->empty()) return err(makeFailure(FailureKind::Database, "Failed to upsert editor content: no row"));
  return contentOf(rows->front());
}

Result<void> EditorContentRepository::deleteContents(const std::string& entityId,
                                                     const std::vector<ContentType>& types) {
  db::Params params{entityId};
  const auto where = typeList(types, params);
  auto deleted = database_.execute("DELETE FROM editor_contents WHERE entity_id = ? AND " + where, params);
  if (!deleted) return err(databaseFailure("Failed to delete editor content: ", deleted.error()));
  return {};
}

Result<std::vector<ContentVersion>> EditorContentRepository::getVersions(const ContentIdentity& identity,
                                                                         bool withContent) {
  // Without content the query selects '' AS content, so versionOf still finds the column and each
  // version carries an empty content; created_at breaks ties between equal numbers.
  auto rows = database_.select(
      std::string("SELECT id, version_number, content_type, entity_id, ") + (withContent ? "content" : "'' AS content") +
          ", version_trigger, word_count, character_count, created_at FROM editor_content_versions "
          "WHERE content_type = ? AND entity_id = ? ORDER BY version_number DESC, created_at DESC",
      {contentTypeName(identity.type), identity.entityId});
  if (!rows) return err(databaseFailure("Failed to get versions: ", rows.error()));
  std::vector<ContentVersion> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) out.push_back(versionOf(row));
  return out;
}

Result<std::optional<ContentVersion>> EditorContentRepository::getVersionById(const std::string& id) {
  auto rows = database_.select(
      "SELECT id, version_number, content_type, entity_id, content, version_trigger, word_count, character_count, "
      "created_at FROM editor_content_versions WHERE id = ?",
      {id});
  // This prefix also names the version id.
  if (!rows) return err(databaseFailure("Failed to get version " + id + ": ", rows.error()));
  if (rows->empty()) return std::optional<ContentVersion>();
  return std::optional<ContentVersion>(versionOf(rows->front()));
}

Result<std::optional<std::string>> EditorContentRepository::latestVersionContent(const ContentIdentity& identity) {
  auto rows = database_.select(
      "SELECT content FROM editor_content_versions WHERE content_type = ? AND entity_id = ? "
      "ORDER BY version_number DESC, created_at DESC LIMIT 1",
      {contentTypeName(identity.type), identity.entityId});
  if (!rows) return err(databaseFailure("Failed to get latest version: ", rows.error()));
  // No version answers nullopt, and a newest version whose content has no text also answers
  // nullopt through text().
  if (rows->empty()) return std::optional<std::string>();
  return rows->front().text("content");
}

Result<ContentVersion> EditorContentRepository::insertVersion(const ContentIdentity& identity,
                                                              const std::string& content, VersionTrigger trigger,
                                                              std::int64_t words, std::int64_t characters) {
  const auto at = now();
  // ?1 to ?8 are numbered so that ?2 and ?3 serve both as values and in the WHERE, and ?8 fills
  // both times; the params must stay in this order. The aggregate without GROUP BY always yields
  // one row, so exactly one version is inserted: with no earlier version max is NULL and the
  // number is coalesce(NULL, 0) + 1 = 1, after versions 1 to 3 it is 4.
  auto rows = database_.select(
      "INSERT INTO editor_content_versions (id, version_number, content_type, entity_id, content, version_trigger, "
      "word_count, character_count, created_at, updated_at) "
      "SELECT ?1, coalesce(max(version_number), 0) + 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8 "
      "FROM editor_content_versions WHERE content_type = ?2 AND entity_id = ?3 "
      "RETURNING id, version_number, content_type, entity_id, content, version_trigger, word_count, "
      "character_count, created_at",
      {newUuidV4(), contentTypeName(identity.type), identity.entityId, content, versionTriggerName(trigger), words,
       characters, at});
  if (!rows) return err(databaseFailure("Failed to create content version: ", rows.error()));
  // Guards a RETURNING that answers nothing.
  if (rows->empty()) return err(makeFailure(FailureKind::Database, "Version not found after insert"));
  return versionOf(rows->front());
}

Result<void> EditorContentRepository::deleteVersions(const std::string& entityId,
                                                     const std::vector<ContentType>& types) {
  // Same parameter order as deleteContents: entityId first, then the type names added by typeList.
  db::Params params{entityId};
  const auto where = typeList(types, params);
  auto deleted = database_.execute("DELETE FROM editor_content_versions WHERE entity_id = ? AND " + where, params);
  if (!deleted) return err(databaseFailure("Failed to delete versions: ", deleted.error()));
  return {};
}

}  // namespace caravell::protocol_templates
