/*
 * Maps relative names under one root folder to files, then saves, reads, deletes and tests them.
 * Every method first passes the name through resolve, which refuses names that could leave the
 * root. Saving creates private parent folders and writes atomically through platform helpers.
 */
#include "security/file_system_service.hpp"

#include "platform/private_file.hpp"

namespace caravell::security {
namespace fs = std::filesystem;

std::optional<fs::path> LocalFileSystemService::resolve(const std::string& path) const {
  const fs::path relative(path);
  // Rejects empty, absolute, or NUL-containing paths; any ".." component is refused as well, so
  // "a/../b" fails even though it would stay inside.
  if (path.empty() || relative.is_absolute() || path.find('\0') != std::string::npos) return std::nullopt;
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return root_ / relative;
}

Result<std::string> LocalFileSystemService::saveFile(const std::string& path, crypto::ByteView bytes) {
  const auto target = resolve(path);
  if (!target) return err(FailureKind::FileStorage, "Failed to save file: path outside the storage folder");
  if (auto made = createPrivateDirectories(target->parent_path()); !made) {
    return err(FailureKind::FileStorage, "Failed to save file: " + made.error());
  }
  if (auto written = writeFileAtomically(*target, bytes); !written) {
    return err(FailureKind::FileStorage, "Failed to save file: " + written.error());
  }
  return path;
}

Result<crypto::Bytes> LocalFileSystemService::readFile(const std::string& path) {
  const auto target = resolve(path);
  // An unresolvable path becomes an error code so both failures share one message, which names the
  // path as given.
  auto bytes = target ? readWholeFile(*target) : std::unexpected(std::make_error_code(std::errc::invalid_argument));
  if (!bytes) return err(FailureKind::FileStorage, "File not found or unreadable: " + path);
  return std::move(*bytes);
}

Result<> LocalFileSystemService::deleteFile(const std::string& path) {
  const auto target = resolve(path);
  if (!target) return err(FailureKind::FileStorage, "Failed to delete file: path outside the storage folder");
  std::error_code ec;
  // With the error_code overload, a missing file returns false without setting ec, so deleting
  // twice succeeds.
  fs::remove(*target, ec);
  if (ec) return err(FailureKind::FileStorage, "Failed to delete file: " + ec.message());
  return {};
}

bool LocalFileSystemService::fileExists(const std::string& path) {
  const auto target = resolve(path);
  std::error_code ec;
  // A path that does not resolve, or any filesystem error, answers false.
  return target && fs::is_regular_file(*target, ec);
}

}  // namespace caravell::security
