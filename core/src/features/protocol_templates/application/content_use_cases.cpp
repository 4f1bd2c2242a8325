/*
 * Runs content saves and version cuts over the repository inside database transactions, and the
 * edit tracker decides when a pause version is due. `save` and `closeEditor` validate the document
 * against `limits_` before opening a transaction. Inside the transaction, any version is cut from
 * the stored text before the new text is upserted. The tracker changes only after a transaction
 * succeeds: `save` records the edit, and `closeEditor` forgets the key.
 */
#include "features/protocol_templates/application/content_use_cases.hpp"

namespace caravell::protocol_templates {

ContentUseCases::ContentUseCases(db::DatabaseClient& database, const Clock& clock, DocumentLimits limits)
    : database_(database), repository_(database, clock), tracker_(clock), limits_(limits) {}

Result<std::optional<EditorContent>> ContentUseCases::getContent(const ContentIdentity& identity) {
  return repository_.getContent(identity);
}

Result<std::optional<ContentVersion>> ContentUseCases::cutVersion(const ContentIdentity& identity,
                                                                  VersionTrigger trigger) {
  auto current = repository_.getContent(identity);
  if (!current) return err(current.error());
  // No version is cut when no content row exists or its document is empty.
  if (!*current || isEmptyDocument((*current)->content)) return std::optional<ContentVersion>();
  auto latest = repository_.latestVersionContent(identity);
  if (!latest) return err(latest.error());
  // No version is cut when the text equals the newest version, so closing an editor twice without
  // edits adds nothing.
  if (*latest && **latest == (*current)->content) return std::optional<ContentVersion>();
  const auto counts = countDocumentText((*current)->content);
  auto version = repository_.insertVersion(identity, (*current)->content, trigger, counts.words, counts.characters);
  if (!version) return err(version.error());
  return std::optional<ContentVersion>(std::move(*version));
}

Result<SavedContent> ContentUseCases::save(const ContentIdentity& identity, const std::string& document,
                                           const std::optional<std::string>& selectedTemplate, bool edit) {
  // A document that fails the checks never opens a transaction.
  auto checked = checkDocument(document, limits_);
  if (!checked) return err(checked.error());
  const std::string key = identity.key();
  auto saved = database_.withTransaction([&](db::Transaction&) -> Result<SavedContent> {
    SavedContent out;
    out.sanitized = checked->sanitized;
    // A plain write (`edit` false) never cuts a pause version and is not recorded. Example: edits
    // at 10:00 and then 10:06 make the second autosave cut a version of the 10:00 text before
    // storing the new text.
    if (edit && tracker_.isVersionDue(key)) {
      auto version = cutVersion(identity, VersionTrigger::SessionTimeout);
      if (!version) return err(version.error());
      out.versionCut = std::move(*version);
    }
    auto stored = repository_.upsertContent(identity, checked->text, selectedTemplate);
    if (!stored) return err(stored.error());
    out.content = std::move(*stored);
    return out;
  });
  // The edit is recorded only after the transaction succeeds, so a failed save leaves the previous
  // edit time in place.
  if (saved && edit) tracker_.recordEdit(key);
  return saved;
}

Result<ClosedEditor> ContentUseCases::closeEditor(const ContentIdentity& identity,
                                                  const std::optional<std::string>& document) {
  std::optional<CheckedDocument> checked;
  if (document) {
    auto valid = checkDocument(*document, limits_);
    if (!valid) return err(valid.error());
    checked = std::move(*valid);
  }
  const std::string key = identity.key();
  auto closed = database_.withTransaction([&](db::Transaction&) -> Result<ClosedEditor> {
    ClosedEditor out;
    if (checked) {
      // The editor's last autosave: its pause check comes first, as for every autosave.
      if (tracker_.isVersionDue(key)) {
        if (auto version = cutVersion(identity, VersionTrigger::SessionTimeout); !version) return err(version.error());
      }
      auto stored = repository_.upsertContent(identity, checked->text, std::nullopt);
      if (!stored) return err(stored.error());
      out.sanitized = checked->sanitized;
    }
    // The closing version is cut after the last text is stored, so it holds that final text. If a
    // pause version was just cut and nothing changed, the equality check skips this one.
    auto version = cutVersion(identity, VersionTrigger::ScreenSwitch);
    if (!version) return err(version.error());
    out.versionCut = std::move(*version);
    // The content is read back after the writes; it can be empty when nothing was ever stored.
    auto current = repository_.getContent(identity);
    if (!current) return err(current.error());
    out.content = std::move(*current);
    return out;
  });
  // The key is forgotten only on success, so a failed close keeps the pause timing.
  if (closed) tracker_.forget(key);
  return closed;
}

Result<std::vector<ContentVersion>> ContentUseCases::getVersions(const ContentIdentity& identity) {
  return repository_.getVersions(identity, false);
}

Result<std::optional<ContentVersion>> ContentUseCases::getVersion(const std::string& id) {
  return repository_.getVersionById(id);
}

Result<void> ContentUseCases::deleteForOwner(const std::string& entityId, const std::vector<ContentType>& types) {
  // Versions are deleted before contents. If that step fails, its failure is returned and the
  // contents are not touched.
  if (auto versions = repository_.deleteVersions(entityId, types); !versions) return versions;
  return repository_.deleteContents(entityId, types);
}

}  // namespace caravell::protocol_templates
