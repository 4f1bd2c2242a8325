/*
 * Registers the documents.* commands as user commands; each handler reads its arguments, calls
 * finish, then calls the use cases and turns the result into JSON. Read values are dereferenced
 * right after finish succeeds, so finish must fail whenever any read or args.fail recorded an
 * error. File rows go out through fileToJson, which adds the preview kind and whether the file may
 * open in a viewer or only be downloaded.
 */
#include "features/documents/commands.hpp"

#include <chrono>

namespace caravell {
namespace {

using nlohmann::json;
using namespace documents;

// Ids and owner ids are limited to 100 characters; preview tokens get 128.
constexpr TextRule kIdRule{.maxLength = 100};
constexpr TextRule kTokenRule{.maxLength = 128};

// Whole seconds since the clock's epoch, used for the preview expiry.
std::int64_t unixSeconds(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

json fileToJson(const FileMetadata& f) {
  json custom = nullptr;
  if (f.customData) {
    // Parses without exceptions; invalid JSON or anything that is not an object becomes null
    // rather than failing the listing.
    custom = json::parse(*f.customData, nullptr, false);
    if (custom.is_discarded() || !custom.is_object()) custom = nullptr;
  }
  return json{{"id", f.id},
              {"entityType", entityTypeName(f.entityType)},
              {"entityId", f.entityId},
              {"category", categoryName(f.category)},
              {"displayName", f.displayName},
              {"originalName", f.originalName},
              {"mimeType", f.mimeType},
              {"size", f.size},
              {"createdAt", f.createdAt},
              {"updatedAt", f.updatedAt},
              {"customData", custom},
              {"previewKind", previewKindName(previewKindOf(f.mimeType))},
              {"openMode", isDownloadOnly(f.originalName) ? "downloadOnly" : "viewer"}};
}

json fileList(const std::vector<FileMetadata>& files) {
  json list = json::array();
  for (const auto& f : files) list.push_back(fileToJson(f));
  return list;
}

std::optional<Owner> readOwner(ArgReader& args) {
  // parseEntityType must map each of these three names, since its result is dereferenced.
  const auto type = args.choice("entityType", {"profile", "session", "accElement"});
  const auto id = args.text("entityId", kIdRule);
  // The id is checked here and again in the use cases; a rejected id is recorded on the reader so
  // finish fails.
  if (id && !isSafeOwnerId(*id)) args.fail("entityId", arg_error::kNotAllowed, "entityId is not an id");
  if (!type || !id) return std::nullopt;
  return Owner{.type = *parseEntityType(*type), .id = *id};
}

}  // namespace

void registerDocumentsCommands(CommandTable& table, std::shared_ptr<DocumentUseCases> useCases) {
  table.addForUser("documents.getByEntity", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto owner = readOwner(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto files = useCases->getFilesByEntity(*owner);
    if (!files) return err(files.error());
    return fileList(*files);
  });

  table.addForUser("documents.getById", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto file = useCases->getFileById(*id);
    if (!file) return err(file.error());
    // A missing or non-active file answers null, not an error.
    return *file ? fileToJson(**file) : json(nullptr);
  });

  // Paths come from the system's dialog, never from the page.
  table.addForUser("documents.upload", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto owner = readOwner(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto outcome = useCases->pickAndUpload(*owner);
    if (!outcome) return err(outcome.error());
    // A cancelled pick still carries a files list, empty.
    return json{{"status", outcome->cancelled ? "cancelled" : "uploaded"}, {"files", fileList(outcome->files)}};
  });

  table.addForUser("documents.updateCategory", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    const auto category = args.choice("category", {"image", "video", "audio", "document", "invoice", "other"});
    if (auto done = args.finish(); !done) return err(done.error());
    // This list must match what parseCategory accepts, since its result is dereferenced.
    auto file = useCases->updateCategory(*id, *parseCategory(*category));
    if (!file) return err(file.error());
    return fileToJson(*file);
  });

  table.addForUser("documents.delete", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto deleted = useCases->deleteFile(*id); !deleted) return err(deleted.error());
    return json(nullptr);
  });

  table.addForUser("documents.openPreview", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto opened = useCases->openPreview(*id);
    if (!opened) return err(opened.error());
    // address, token and expiresAt are null together when the type has no preview.
    return json{{"address", opened->link ? json(opened->link->address) : json(nullptr)},
                {"token", opened->link ? json(opened->link->token) : json(nullptr)},
                {"previewKind", previewKindName(opened->kind)},
                {"mimeType", opened->file.mimeType},
                {"size", opened->file.size},
                {"expiresAt", opened->link ? json(unixSeconds(opened->link->expiresAt)) : json(nullptr)}};
  });

  table.addForUser("documents.closePreview", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto token = args.text("token", kTokenRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // Answered with null whatever the token was.
    useCases->closePreview(*token);
    return json(nullptr);
  });

  table.addForUser("documents.openInViewer", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto opened = useCases->openInViewer(*id); !opened) return err(opened.error());
    // The copy's path stays in the core; the page only learns that it opened.
    return json{{"status", "opened"}};
  });

  table.addForUser("documents.saveAs", [useCases](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto saved = useCases->saveAs(*id);
    if (!saved) return err(saved.error());
    // Any SaveOutcome other than Saved is reported as cancelled.
    return json{{"status", *saved == SaveOutcome::Saved ? "saved" : "cancelled"}};
  });
}

}  // namespace caravell
