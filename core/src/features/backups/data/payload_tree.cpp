/*
 * Decides which files under a folder belong to a backup payload, lists them in a fixed order,
 * hashes them and copies them. listPayloadFiles is the one source of the file set for both
 * directoryIntegritySha256 and copyPayloadTree, so the hash and the copy always cover the same
 * files. Names are matched lower-cased, so exclusions ignore case.
 */
#include "features/backups/data/payload_tree.hpp"

#include <algorithm>
#include <fstream>

#include "crypto/digest.hpp"
#include "db/migrations.hpp"
#include "platform/private_file.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// Example: "Data.DB" is excluded by its extension; "notes.db-wal" has the extension ".db-wal", so
// it is caught by the "-wal" suffix instead; any name containing the safety suffix followed by
// ".tmp" is excluded wherever that appears.
bool isExcludedFromPayload(std::string_view fileName) {
  const std::string name = lowered(fileName);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && name.substr(dot) == ".db") return true;
  for (std::string_view side : {"-wal", "-shm", "-journal"}) {
    if (endsWith(name, side)) return true;
  }
  return endsWith(name, db::kSafetySnapshotSuffix) ||
         name.find(std::string(db::kSafetySnapshotSuffix) + ".tmp") != std::string::npos;
}

std::vector<std::string> listPayloadFiles(const fs::path& folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  // Errors go to ec instead of throwing; any error stops the walk and returns the paths gathered
  // so far, still sorted.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // symlink_status judges a link itself rather than its target, so links to files are skipped
    // like links to folders.
    const auto status = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_regular_file(status)) continue;  // folders are walked, links and devices ignored
    if (isExcludedFromPayload(it->path().filename().string())) continue;
    // generic_string gives "/" separators on every platform, so the listed names and the hash
    // agree across systems.
    paths.push_back(it->path().lexically_relative(folder).generic_string());
  }
  std::sort(paths.begin(), paths.end());  // std::string compares bytes as unsigned: UTF-8 code point order
  return paths;
}

Result<std::string> directoryIntegritySha256(const fs::path& folder) {
  crypto::Sha256Hasher hasher;
  static constexpr std::uint8_t kZero = 0;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (const auto& relative : listPayloadFiles(folder)) {
    hasher.update(crypto::asBytes(relative));
    // The zero byte after the path marks where the name ends, since no path contains a zero byte.
    hasher.update(crypto::ByteView(&kZero, 1));
    std::ifstream in(folder / fs::path(relative), std::ios::binary);
    // A listed file that cannot be read fails the whole hash rather than being skipped, which
    // would change the digest silently.
    if (!in) return err(FailureKind::Backup, "Cannot read " + relative);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      hasher.update(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                     static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) return err(FailureKind::Backup, "Cannot read " + relative);
    hasher.update(crypto::ByteView(&kZero, 1));
  }
  return crypto::toHex(hasher.finish());
}

Result<> copyPayloadTree(const fs::path& from, const fs::path& to) {
  // The destination root is created private before any file is copied.
  if (auto made = createPrivateDirectories(to); !made) return err(FailureKind::Backup, "Cannot create folder: " + made.error());
  for (const auto& relative : listPayloadFiles(from)) {
    const fs::path target = to / fs::path(relative);
    if (auto made = createPrivateDirectories(target.parent_path()); !made) {
      return err(FailureKind::Backup, "Cannot create folder for " + relative + ": " + made.error());
    }
    std::error_code ec;
    // Existing files at the target are overwritten; excluded files, links and special files are
    // never copied, since only listed paths are visited.
    fs::copy_file(from / fs::path(relative), target, fs::copy_options::overwrite_existing, ec);
    if (ec) return err(FailureKind::Backup, "Cannot copy " + relative + ": " + ec.message());
    // Copies are reset to owner-only mode whatever the source's mode was; an error here is
    // ignored.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  return {};
}

}  // namespace caravell::backups
