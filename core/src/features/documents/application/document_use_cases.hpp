#pragma once
// Attached files: uploads encrypted in one pass each (a file of any size never sits
// in memory whole), the catalogue, deletes (row marked in the transaction, file
// removed after it, row removed last; what a crash leaves is swept at the next
// login), previews through short-lived addresses, decrypted copies for the system
// viewer in the user's own folder outside data, and saving a copy elsewhere.
#include <filesystem>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/documents/data/file_metadata_repository.hpp"
#include "features/documents/domain/file_metadata.hpp"
#include "platform/desktop.hpp"
#include "platform/export_file.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/file_store_gate.hpp"
#include "runtime/preview_links.hpp"
#include "security/encryption_service.hpp"

namespace caravell::documents {

struct DocumentServices {
  db::DatabaseClient& database;
  const Clock& clock;
  const security::EncryptionService& encryption;
  EventBus& events;
  Opener& opener;
  SaveDialog& saveDialog;
  OpenFilesDialog& openFilesDialog;
  PreviewLinks& previews;
  // Uploads and deletes pass it; a full backup shuts it while it reads the documents.
  std::shared_ptr<FileStoreGate> filesGate = nullptr;
};

struct Owner {
  FileEntityType type = FileEntityType::Profile;
  std::string id;
};

struct UploadOutcome {
  bool cancelled = false;
  std::vector<FileMetadata> files;
};

struct OpenedPreview {
  std::optional<PreviewLinks::Published> link;  // nothing when the type has no preview
  PreviewKind kind = PreviewKind::None;
  FileMetadata file;
};

// Work after the owner's delete committed: removes the files and their rows.
using AfterOwnerDeleted = std::function<void()>;

class DocumentUseCases {
 public:
  explicit DocumentUseCases(DocumentServices services);

  Result<std::vector<FileMetadata>> getFilesByEntity(const Owner& owner);
  Result<std::optional<FileMetadata>> getFileById(const std::string& id);

  // Asks the open-files dialog, then uploads the picked files in order; the first
  // failure stops and is answered, files stored before it stay.
  Result<UploadOutcome> pickAndUpload(const Owner& owner);
  Result<std::vector<FileMetadata>> uploadFiles(const Owner& owner, const std::vector<std::filesystem::path>& paths);
  Result<FileMetadata> uploadFile(const Owner& owner, const std::filesystem::path& path);

  Result<FileMetadata> updateCategory(const std::string& id, FileCategory category);
  Result<void> deleteFile(const std::string& id);
  // Inside the owner's delete transaction: marks the owner's files deleted and hands
  // back what removes them once the transaction committed.
  Result<AfterOwnerDeleted> deleteFilesForOwnerInside(const Owner& owner);

  Result<OpenedPreview> openPreview(const std::string& id);
  void closePreview(const std::string& token) { services_.previews.release(token); }
  // A decrypted copy in a fresh folder of the user's own, opened by the system.
  Result<std::filesystem::path> openInViewer(const std::string& id);
  Result<SaveOutcome> saveAs(const std::string& id);

  // At login: removes rows a crash left marked deleted, with their files.
  Result<void> sweepDeleted();
  // At login and logout: the decrypted copies go (all of them, of this user).
  void emptyViewerCopies();

  const Clock& clock() const { return services_.clock; }

 private:
  Result<FileMetadata> requireFile(const std::string& id);
  std::optional<std::filesystem::path> dataDir() const;
  std::optional<std::filesystem::path> viewerCopiesDir() const;
  void removeStoredFile(const FileMetadata& file);
  std::shared_lock<std::shared_mutex> passGate() const;
  void announce(FileEntityType type, const std::string& entityId);

  DocumentServices services_;
  FileMetadataRepository repository_;
};

}  // namespace caravell::documents
