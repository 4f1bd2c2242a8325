#pragma once
// Files attached to clients, sessions and account elements: stored encrypted under
// the user's data/files, catalogued in files_metadata. Display names are unique among
// the user's active files; `deleted` marks a row between the steps of a delete.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caravell::documents {

enum class FileEntityType { Profile, Session, AccElement };
enum class FileCategory { Image, Video, Audio, Document, Invoice, Other };
enum class PreviewKind { Image, Video, Audio, Pdf, Text, None };

std::string_view entityTypeName(FileEntityType type);
std::optional<FileEntityType> parseEntityType(std::string_view name);
// "profiles", "sessions", "accElements": the owner's folder under data/files.
std::string_view ownerFolder(FileEntityType type);
std::string_view categoryName(FileCategory category);
std::optional<FileCategory> parseCategory(std::string_view name);
std::string_view previewKindName(PreviewKind kind);

inline constexpr std::string_view kFileNotFoundCode = "FILE_NOT_FOUND";
inline constexpr std::string_view kDownloadOnlyCode = "DOWNLOAD_ONLY";
inline constexpr std::string_view kFileTooLargeCode = "FILE_TOO_LARGE";
inline constexpr std::uint64_t kMaxUploadBytes = std::uint64_t{2} << 30;

struct FileMetadata {
  std::string id;
  FileEntityType entityType = FileEntityType::Profile;
  std::string entityId;
  FileCategory category = FileCategory::Other;
  std::string relativePath;  // "files/<owner folder>/<owner id>/<file name>"
  std::string displayName;
  std::string originalName;
  std::string mimeType;
  std::int64_t size = 0;
  std::string status = "active";
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::optional<std::int64_t> deletedAt;
  std::optional<std::string> customData;  // JSON object text
};

// From the last dot on, in its letter case (".JPG"); "" without a dot. An extension
// that is not plain letters and digits (at most 16) is not kept in the stored name.
std::string storedExtension(std::string_view uploadName);
FileCategory categoryForName(std::string_view uploadName);
// By extension; "application/octet-stream" when unknown.
std::string mimeTypeForName(std::string_view uploadName);

// A name not among `used`: the name itself, else base + "_" + (largest n used + 1) + extension.
std::string uniqueDisplayName(std::string_view wanted, const std::vector<std::string>& used);

PreviewKind previewKindOf(std::string_view mimeType);
// What a preview is served as: text types as plain text, whatever they claim to be.
std::string previewContentType(std::string_view mimeType);
// Programs, scripts and launchers: offered for download only, never opened.
bool isDownloadOnly(std::string_view uploadName);
// The name of a decrypted copy: every character but A–Z, a–z, 0–9, ".", "_", blank and "-" becomes "_".
std::string copyFileName(std::string_view uploadName);
// Owner ids go into paths: letters, digits, "-" and "_" only.
bool isSafeOwnerId(std::string_view id);

}  // namespace caravell::documents
