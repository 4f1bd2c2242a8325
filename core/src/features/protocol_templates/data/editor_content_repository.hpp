#pragma once
// Rows of editor_contents and editor_content_versions. Plain statements: inside a
// use case's transaction they join it.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/protocol_templates/domain/editor_content.hpp"
#include "platform/clock.hpp"

namespace caravell::protocol_templates {

class EditorContentRepository {
 public:
  EditorContentRepository(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}

  Result<std::optional<EditorContent>> getContent(const ContentIdentity& identity);
  // One statement: inserts, or updates content and time; a selected template that is
  // not given keeps the stored one. Answers the row as stored.
  Result<EditorContent> upsertContent(const ContentIdentity& identity, const std::string& content,
                                      const std::optional<std::string>& selectedTemplate);
  Result<void> deleteContents(const std::string& entityId, const std::vector<ContentType>& types);

  // Newest number first; without contents when `withContent` is false.
  Result<std::vector<ContentVersion>> getVersions(const ContentIdentity& identity, bool withContent);
  Result<std::optional<ContentVersion>> getVersionById(const std::string& id);
  Result<std::optional<std::string>> latestVersionContent(const ContentIdentity& identity);
  // Numbered MAX + 1 of the identity in the same statement; answers the stored version.
  Result<ContentVersion> insertVersion(const ContentIdentity& identity, const std::string& content,
                                       VersionTrigger trigger, std::int64_t words, std::int64_t characters);
  Result<void> deleteVersions(const std::string& entityId, const std::vector<ContentType>& types);

  std::int64_t now() const;

 private:
  db::DatabaseClient& database_;
  const Clock& clock_;
};

}  // namespace caravell::protocol_templates
