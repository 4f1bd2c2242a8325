/*
 * Maps editor_templates rows to ProtocolTemplate and runs the single statements the template use
 * cases build on: lookups scoped by user, insert, update, delete, and the steps that clear, set
 * and restore the default of a type. Each database failure becomes a Database failure with a fixed
 * message, while the cause is reported under "protocol-templates". Lookups go through select(),
 * which appends the caller's WHERE fragment and orders by rowid. The writes by id do not check the
 * user, so confining them to the user's own templates rests on the caller.
 */
#include "features/protocol_templates/data/protocol_template_repository.hpp"

#include <chrono>

#include "common/logger.hpp"
#include "platform/uuid.hpp"

namespace caravell::protocol_templates {
namespace {

// Fixed messages: no SQL and no bound values reach the page; the cause goes to error reporting.
Failure databaseFailure(std::string_view operation, const Failure& cause) {
  // The failure holds only the operation text; the report carries both the operation and the
  // cause.
  auto failure = makeFailure(FailureKind::Database, std::string(operation));
  reportFailure("protocol-templates", failure, {{"operation", operation}, {"cause", cause.message}});
  return failure;
}

// Drops the count that execute answers, so a statement that matched no row still answers success.
Result<void> done(Result<std::int64_t> result, std::string_view operation) {
  if (!result) return err(databaseFailure(operation, result.error()));
  return {};
}

}  // namespace

std::int64_t ProtocolTemplateRepository::now() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::vector<ProtocolTemplate>> ProtocolTemplateRepository::select(std::string_view operation,
                                                                         std::string_view where,
                                                                         const db::Params& params) {
  // where is spliced into the SQL text; every caller here passes a fixed fragment with ?
  // placeholders and puts the values in params.
  auto rows = database_.select(
      "SELECT id, user_id, name, template_type, content_json, is_default, created_at, updated_at "
      "FROM editor_templates WHERE " +
          std::string(where) + " ORDER BY rowid",
      params);
  if (!rows) return err(databaseFailure(operation, rows.error()));
  std::vector<ProtocolTemplate> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) {
    // A row of a type this program does not know is left out rather than misread.
    const auto type = parseTemplateType(row.text("template_type").value_or(""));
    // Skipped rows make the list shorter than the row count, and getById answers empty for such a
    // row.
    if (!type) continue;
    out.push_back(ProtocolTemplate{.id = row.text("id").value_or(""),
                                   .userId = row.text("user_id").value_or(""),
                                   .name = row.text("name").value_or(""),
                                   .type = *type,
                                   .contentJson = row.text("content_json").value_or(""),
                                   .isDefault = row.boolean("is_default").value_or(false),
                                   .createdAt = row.integer("created_at").value_or(0),
                                   .updatedAt = row.integer("updated_at").value_or(0)});
  }
  return out;
}

Result<std::vector<ProtocolTemplate>> ProtocolTemplateRepository::getByUserId(const std::string& userId) {
  return select("Failed to get protocol templates for user", "user_id = ?", {userId});
}

Result<std::vector<ProtocolTemplate>> ProtocolTemplateRepository::getByType(const std::string& userId,
                                                                            TemplateType type) {
  return select("Failed to get protocol templates by type", "user_id = ? AND template_type = ?",
                {userId, templateTypeName(type)});
}

Result<std::optional<ProtocolTemplate>> ProtocolTemplateRepository::getById(const std::string& userId,
                                                                            const std::string& id) {
  // The user_id condition makes another user's id answer nullopt, not an error.
  auto found = select("Failed to get protocol template", "user_id = ? AND id = ?", {userId, id});
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<ProtocolTemplate>();
  return std::optional<ProtocolTemplate>(std::move(found->front()));
}

Result<std::string> ProtocolTemplateRepository::insert(const std::string& userId, const std::string& name,
                                                       TemplateType type, const std::string& contentJson,
                                                       bool isDefault) {
  // The id is made here and answered so the caller can read the row back; created_at and
  // updated_at share one time.
  const std::string id = newUuidV4();
  const auto at = now();
  auto inserted = database_.execute(
      "INSERT INTO editor_templates (id, user_id, name, template_type, content_json, is_default, created_at, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {id, userId, name, templateTypeName(type), contentJson, isDefault, at, at});
  if (!inserted) return err(databaseFailure("Failed to create protocol template", inserted.error()));
  return id;
}

Result<void> ProtocolTemplateRepository::write(const std::string& id, const std::string& name, TemplateType type,
                                               const std::string& contentJson, bool isDefault) {
  // Matches by id only and writes is_default as given; keeping a single default per type is up to
  // the caller.
  return done(database_.execute("UPDATE editor_templates SET name = ?, template_type = ?, content_json = ?, "
                                "is_default = ?, updated_at = ? WHERE id = ?",
                                {name, templateTypeName(type), contentJson, isDefault, now(), id}),
              "Failed to update protocol template");
}

Result<void> ProtocolTemplateRepository::clearDefaults(const std::string& userId, TemplateType type) {
  // Only rows still marked default are touched, so the updated_at of the others is left alone.
  return done(database_.execute("UPDATE editor_templates SET is_default = 0, updated_at = ? "
                                "WHERE user_id = ? AND template_type = ? AND is_default <> 0",
                                {now(), userId, templateTypeName(type)}),
              "Failed to set default protocol template");
}

Result<void> ProtocolTemplateRepository::markDefault(const std::string& id) {
  // Sets the flag without clearing any other; clearDefaults is the step that removes an earlier
  // default.
  return done(database_.execute("UPDATE editor_templates SET is_default = 1, updated_at = ? WHERE id = ?", {now(), id}),
              "Failed to set default protocol template");
}

Result<void> ProtocolTemplateRepository::remove(const std::string& id) {
  // Deletes by id only; a removed default is not replaced here, which is what
  // promoteFallbackDefault does.
  return done(database_.execute("DELETE FROM editor_templates WHERE id = ?", {id}), "Failed to delete protocol template");
}

Result<void> ProtocolTemplateRepository::promoteFallbackDefault(const std::string& userId, TemplateType type) {
  // The leading ? takes number 1, the time, while ?2 and ?3 are the user and type. It marks the
  // oldest template of the type by created_at, id breaking ties, only when the type has no default
  // left. Example: A created at 10 and B at 20, neither default, makes A the default; if B is
  // already default, or the type has no template, no row is updated.
  return done(database_.execute(
                  "UPDATE editor_templates SET is_default = 1, updated_at = ? WHERE id = ("
                  "SELECT id FROM editor_templates WHERE user_id = ?2 AND template_type = ?3 "
                  "ORDER BY created_at, id LIMIT 1) "
                  "AND NOT EXISTS (SELECT 1 FROM editor_templates WHERE user_id = ?2 AND template_type = ?3 "
                  "AND is_default <> 0)",
                  {now(), userId, templateTypeName(type)}),
              "Failed to update protocol template");
}

}  // namespace caravell::protocol_templates
