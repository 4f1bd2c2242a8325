/*
 * Implements the document use cases over the metadata repository, the encryption service and the
 * platform dialogs, each stored file living under the current user's data folder. Paths depend on
 * an open user: dataDir and viewerCopiesDir yield nothing without a current username, and
 * operations needing a path then fail with a storage error. Uploads, deletes and the sweep hold
 * the shared side of the files gate while they touch the disk. Changes to an owner's files are
 * published as files.changed events, and getFileById and requireFile treat any row that is not
 * active as absent.
 */
#include "features/documents/application/document_use_cases.hpp"

#include <exception>

#include "common/logger.hpp"
#include "crypto/random.hpp"
#include "platform/app_directories.hpp"
#include "platform/private_file.hpp"
#include "platform/uuid.hpp"

namespace caravell::documents {
namespace {

namespace fs = std::filesystem;

// Sibling of the data folder under the user root; emptyViewerCopies removes it wholesale.
constexpr std::string_view kViewerCopiesFolder = "open";

Failure fileNotFound() {
  return makeFailure(FailureKind::NotFound, "File metadata not found", std::string(kFileNotFoundCode));
}

Failure uploadFailure(std::string message) {
  return makeFailure(FailureKind::FileUpload, std::move(message));
}

// The user's root folder holds data/ (database and files) and, beside it, the copies.
std::optional<fs::path> userRoot(db::DatabaseClient& database) {
  // No current username means no user is open, so both path helpers answer nothing.
  const auto name = database.currentUsername();
  if (!name) return std::nullopt;
  return resolveUserRootDir(database.appDataDir(), *name);
}

}  // namespace

DocumentUseCases::DocumentUseCases(DocumentServices services)
    : services_(services), repository_(services.database, services.clock) {}

std::optional<fs::path> DocumentUseCases::dataDir() const {
  auto root = userRoot(services_.database);
  if (!root) return std::nullopt;
  return *root / AppDirectoryConstants::DATA;
}

std::optional<fs::path> DocumentUseCases::viewerCopiesDir() const {
  auto root = userRoot(services_.database);
  if (!root) return std::nullopt;
  return *root / kViewerCopiesFolder;
}

void DocumentUseCases::announce(FileEntityType type, const std::string& entityId) {
  services_.events.publish("files.changed", {{"entityType", entityTypeName(type)}, {"entityId", entityId}});
}

Result<std::vector<FileMetadata>> DocumentUseCases::getFilesByEntity(const Owner& owner) {
  return repository_.getByEntity(owner.type, owner.id);
}

Result<std::optional<FileMetadata>> DocumentUseCases::getFileById(const std::string& id) {
  auto found = repository_.getById(id);
  if (!found) return err(found.error());
  // A soft-deleted row reads as not found, just like a missing one; repository errors still pass
  // through.
  if (*found && (*found)->status != "active") return std::optional<FileMetadata>();
  return found;
}

Result<FileMetadata> DocumentUseCases::requireFile(const std::string& id) {
  auto found = getFileById(id);
  if (!found) return err(found.error());
  if (!*found) return err(fileNotFound());
  return std::move(**found);
}

Result<UploadOutcome> DocumentUseCases::pickAndUpload(const Owner& owner) {
  if (!isSafeOwnerId(owner.id)) return err(makeFailure(FailureKind::Validation, "Entity ID is required"));
  auto picked = services_.openFilesDialog.askOpenPaths();
  if (!picked) return err(picked.error());
  // An empty pick is treated as the dialog being cancelled, not as an error.
  if (picked->empty()) return UploadOutcome{.cancelled = true, .files = {}};
  auto uploaded = uploadFiles(owner, *picked);
  if (!uploaded) return err(uploaded.error());
  return UploadOutcome{.cancelled = false, .files = std::move(*uploaded)};
}

Result<std::vector<FileMetadata>> DocumentUseCases::uploadFiles(const Owner& owner,
                                                                const std::vector<fs::path>& paths) {
  std::vector<FileMetadata> uploaded;
  // Starts as success; the loop replaces it with the first upload error and stops there.
  Result<std::vector<FileMetadata>> outcome = uploaded;
  for (const auto& path : paths) {
    auto file = uploadFile(owner, path);
    if (!file) {
      outcome = err(file.error());
      break;
    }
    uploaded.push_back(std::move(*file));
  }
  // Announces whenever anything was stored, even if a later file failed, because those earlier
  // files stay.
  if (!uploaded.empty()) announce(owner.type, owner.id);
  // The error wins over the partial list, so the caller is not told which files were stored.
  if (!outcome) return outcome;
  return uploaded;
}

std::shared_lock<std::shared_mutex> DocumentUseCases::passGate() const {
  // Without a gate an empty lock is returned and nothing is held.
  if (!services_.filesGate) return {};
  return services_.filesGate->change();
}

Result<FileMetadata> DocumentUseCases::uploadFile(const Owner& owner, const fs::path& path) {
  if (!isSafeOwnerId(owner.id)) return err(makeFailure(FailureKind::Validation, "Entity ID is required"));
  // Without the file key nothing is written: no client file reaches the disk in clear.
  if (!services_.encryption.isInitialized()) {
    return err(makeFailure(FailureKind::FileStorage,
                           "Encryption not initialized \xE2\x80\x94 refusing to write unencrypted file"));
  }
  const auto data = dataDir();
  if (!data) return err(makeFailure(FailureKind::FileStorage, "No user's data is open"));
  std::error_code ec;
  // is_regular_file follows symlinks and answers false on error, so directories, missing paths and
  // unreadable entries all end here.
  if (!fs::is_regular_file(path, ec)) return err(uploadFailure("Failed to read file contents: not a file"));
  const auto plainSize = fs::file_size(path, ec);
  if (ec) return err(uploadFailure("Failed to read file contents: " + ec.message()));
  // Checked on the plain size before any encryption work starts.
  if (plainSize > kMaxUploadBytes) {
    return err(makeFailure(FailureKind::Validation, "A file may be at most 2 GB", std::string(kFileTooLargeCode)));
  }

  const std::string uploadName = path.filename().string();
  FileMetadata file;
  file.id = newUuidV4();
  file.entityType = owner.type;
  file.entityId = owner.id;
  file.category = categoryForName(uploadName);
  // The path is files/ + ownerFolder(type) + / + owner id + / + new id + extension; the upload
  // name reaches it only through storedExtension.
  file.relativePath = "files/" + std::string(ownerFolder(owner.type)) + "/" + owner.id + "/" + file.id +
                      storedExtension(uploadName);
  file.originalName = uploadName;
  file.mimeType = mimeTypeForName(uploadName);
  file.createdAt = file.updatedAt = repository_.now();

  const fs::path target = *data / file.relativePath;
  // Held to the end so a backup cannot read the store while the folder and the encrypted file are
  // being written.
  const auto gate = passGate();
  if (auto made = createPrivateDirectories(target.parent_path()); !made) {
    return err(makeFailure(FailureKind::FileStorage, "Failed to save file: " + made.error()));
  }
  auto size = services_.encryption.encryptFile(path, target);
  if (!size) {
    // Encryption failures are reported and recast as storage failures; any other error passes
    // through unchanged.
    if (size.error().is(FailureKind::Encryption)) {
      auto failure = makeFailure(FailureKind::FileStorage, "Encryption failed");
      reportFailure("documents", failure, {{"operation", "uploadFile"}, {"cause", size.error().message}});
      return err(failure);
    }
    return err(size.error());
  }
  // The stored size is what encryptFile returned, not plainSize.
  file.size = static_cast<std::int64_t>(*size);

  // The name check and the insert in one transaction: two uploads never share a name.
  auto stored = services_.database.withTransaction([&](db::Transaction&) -> Result<void> {
    auto used = repository_.activeDisplayNames();
    if (!used) return err(used.error());
    // Uniqueness is checked against the active names of every owner, not just this one's.
    file.displayName = uniqueDisplayName(uploadName, *used);
    return repository_.insert(file);
  });
  if (!stored) {
    // The row did not land, so the encrypted file is removed to leave no orphan; a removal error
    // is ignored.
    fs::remove(target, ec);
    return err(stored.error());
  }
  return file;
}

Result<FileMetadata> DocumentUseCases::updateCategory(const std::string& id, FileCategory category) {
  auto file = requireFile(id);
  if (!file) return err(file.error());
  if (auto updated = repository_.updateCategory(id, category); !updated) return err(updated.error());
  // Re-read so the answer carries the new category and updated_at.
  auto after = requireFile(id);
  if (after) announce(after->entityType, after->entityId);
  return after;
}

void DocumentUseCases::removeStoredFile(const FileMetadata& file) {
  const auto data = dataDir();
  // Only paths under files/ are removed; an empty path or any other prefix leaves the disk alone.
  if (!data || file.relativePath.empty() || !file.relativePath.starts_with("files/")) return;
  const fs::path relative(file.relativePath);
  // A .. component could reach outside the data folder, so such a path is refused.
  for (const auto& part : relative) {
    if (part == "..") return;
  }
  std::error_code ec;
  fs::remove(*data / relative, ec);  // already gone is fine
}

Result<void> DocumentUseCases::deleteFile(const std::string& id) {
  // Reads the repository directly, so a row already marked deleted can still be deleted here.
  auto file = repository_.getById(id);
  if (!file) return err(file.error());
  if (!*file) return err(fileNotFound());
  const auto gate = passGate();
  // Mark first: if the process dies after the file goes, sweepDeleted finds the marked row at the
  // next login.
  if (auto marked = repository_.softDelete(id); !marked) return err(marked.error());
  removeStoredFile(**file);
  auto removed = repository_.hardDelete(id);
  // Announces whether or not the row removal succeeded; that removal's result is what the caller
  // gets.
  announce((*file)->entityType, (*file)->entityId);
  return removed;
}

Result<AfterOwnerDeleted> DocumentUseCases::deleteFilesForOwnerInside(const Owner& owner) {
  auto files = repository_.getAllByEntity(owner.type, owner.id);
  if (!files) return err(files.error());
  // An empty std::function: callers must test it before calling, since invoking it throws
  // std::bad_function_call.
  if (files->empty()) return AfterOwnerDeleted{};
  for (const auto& file : *files) {
    if (auto marked = repository_.softDelete(file.id); !marked) return err(marked.error());
  }
  // Captures this, so the use cases must outlive the returned work; the file list is moved in and
  // the work takes the gate itself.
  return AfterOwnerDeleted([this, owner, files = std::move(*files)] {
    const auto gate = passGate();
    for (const auto& file : files) {
      removeStoredFile(file);
      if (auto removed = repository_.hardDelete(file.id); !removed) {
        // The row stays marked; the next login's sweep takes it.
        createLogger("documents").warn("Failed to delete file " + file.id + " for " +
                                       std::string(entityTypeName(owner.type)) + ": " + removed.error().message);
      }
    }
    announce(owner.type, owner.id);
  });
}

Result<OpenedPreview> DocumentUseCases::openPreview(const std::string& id) {
  auto file = requireFile(id);
  if (!file) return err(file.error());
  OpenedPreview opened{.link = std::nullopt, .kind = previewKindOf(file->mimeType), .file = *file};
  // Types without a preview answer with no link and are never decrypted.
  if (opened.kind == PreviewKind::None) return opened;
  const auto data = dataDir();
  if (!data) return err(makeFailure(FailureKind::FileStorage, "No user's data is open"));
  // Unlike uploads, the whole plaintext is held in memory for the preview.
  auto bytes = services_.encryption.decryptFile(*data / file->relativePath);
  if (!bytes) return err(makeFailure(FailureKind::FileStorage, "Decryption failed"));
  opened.link = services_.previews.publish(std::move(*bytes), previewContentType(file->mimeType));
  return opened;
}

Result<fs::path> DocumentUseCases::openInViewer(const std::string& id) {
  auto file = requireFile(id);
  if (!file) return err(file.error());
  // Programs and launchers are refused before any decrypted copy is written.
  if (isDownloadOnly(file->originalName)) {
    return err(makeFailure(FailureKind::Validation, "Programs and launchers can only be downloaded",
                           std::string(kDownloadOnlyCode)));
  }
  const auto data = dataDir();
  const auto copies = viewerCopiesDir();
  if (!data || !copies) return err(makeFailure(FailureKind::FileStorage, "No user's data is open"));
  // A folder per opening: another file of the same name never overwrites this one.
  const fs::path folder = *copies / randomHex(8);
  if (auto made = createPrivateDirectories(folder); !made) {
    return err(makeFailure(FailureKind::FileStorage, "Open failed: " + made.error()));
  }
  const fs::path copy = folder / copyFileName(file->originalName);
  if (auto written = services_.encryption.decryptFileTo(*data / file->relativePath, copy); !written) {
    std::error_code ec;
    // A failed decrypt removes the whole fresh folder, including any partial copy.
    fs::remove_all(folder, ec);
    return err(makeFailure(FailureKind::FileStorage, "Open failed: " + written.error().message));
  }
  // If the viewer fails to launch, the copy stays on disk until emptyViewerCopies runs.
  if (auto opened = services_.opener.openPath(copy); !opened) return err(opened.error());
  return copy;
}

Result<SaveOutcome> DocumentUseCases::saveAs(const std::string& id) {
  auto file = requireFile(id);
  if (!file) return err(file.error());
  const auto data = dataDir();
  if (!data) return err(makeFailure(FailureKind::FileStorage, "No user's data is open"));
  auto bytes = services_.encryption.decryptFile(*data / file->relativePath);
  if (!bytes) return err(makeFailure(FailureKind::FileStorage, "Decryption failed"));
  auto saved = saveFileAs(services_.saveDialog, file->originalName, *bytes);
  // The plaintext is wiped after the save attempt, whether it was saved, cancelled or failed.
  crypto::wipe(bytes->data(), bytes->size());
  return saved;
}

Result<void> DocumentUseCases::sweepDeleted() {
  auto deleted = repository_.getDeleted();
  if (!deleted) return err(deleted.error());
  const auto gate = passGate();
  for (const auto& file : *deleted) {
    removeStoredFile(file);
    // Stops at the first row that cannot be removed; later rows wait for the next sweep.
    if (auto removed = repository_.hardDelete(file.id); !removed) return removed;
  }
  return {};
}

void DocumentUseCases::emptyViewerCopies() {
  const auto copies = viewerCopiesDir();
  if (!copies) return;
  std::error_code ec;
  // Removes the whole copies folder, including copies a viewer may still have open; errors are
  // ignored.
  fs::remove_all(*copies, ec);
}

}  // namespace caravell::documents
