#pragma once
// Saving rich-text contents and cutting their versions. An autosave and its pause
// check are one transaction (a pause version holds the text stored before the save);
// closing an editor saves its last text and versions it in one transaction, so a
// replace that follows can never be overtaken by the old editor's save.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/protocol_templates/application/content_edit_tracker.hpp"
#include "features/protocol_templates/data/editor_content_repository.hpp"
#include "features/protocol_templates/domain/document_rules.hpp"
#include "features/protocol_templates/domain/editor_content.hpp"

namespace caravell::protocol_templates {

struct SavedContent {
  EditorContent content;
  bool sanitized = false;  // the stored document differs from the one sent
  std::optional<ContentVersion> versionCut;
};

struct ClosedEditor {
  std::optional<EditorContent> content;
  bool sanitized = false;
  std::optional<ContentVersion> versionCut;
};

class ContentUseCases {
 public:
  ContentUseCases(db::DatabaseClient& database, const Clock& clock, DocumentLimits limits = {});

  Result<std::optional<EditorContent>> getContent(const ContentIdentity& identity);
  // `edit`: an editor's autosave (the pause check runs first and the edit is recorded);
  // otherwise a plain write, such as a template replacing the content.
  Result<SavedContent> save(const ContentIdentity& identity, const std::string& document,
                            const std::optional<std::string>& selectedTemplate, bool edit);
  // Saves `document` when given (as an edit), then cuts a closing version and forgets
  // the identity's last edit.
  Result<ClosedEditor> closeEditor(const ContentIdentity& identity, const std::optional<std::string>& document);

  Result<std::vector<ContentVersion>> getVersions(const ContentIdentity& identity);
  Result<std::optional<ContentVersion>> getVersion(const std::string& id);

  // Inside the owner's delete transaction: its contents and versions of these types.
  Result<void> deleteForOwner(const std::string& entityId, const std::vector<ContentType>& types);

  // Logout: the pauses of this login are forgotten.
  void forgetEdits() { tracker_.clear(); }

 private:
  // A version of the stored content, unless it is empty, missing or equal to the newest one.
  Result<std::optional<ContentVersion>> cutVersion(const ContentIdentity& identity, VersionTrigger trigger);

  db::DatabaseClient& database_;
  EditorContentRepository repository_;
  ContentEditTracker tracker_;
  DocumentLimits limits_;
};

}  // namespace caravell::protocol_templates
