/*
 * Builds the key that matches catalogue rows naming the same backup file, using the strongest
 * identifying field that is filled in.
 */
#include "features/backups/domain/backup.hpp"

namespace caravell::backups {
namespace {

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

std::string backupIdentityKey(const Backup& b) {
  const std::string type = trimmed(b.backupType);
  // A type " full " with hash "ab" gives "full|sha:ab". The path used in the last fallback is not
  // trimmed.
  if (const auto hash = trimmed(b.encryptedSha256); !hash.empty()) return type + "|sha:" + hash;
  if (const auto name = trimmed(b.encryptedFileName); !name.empty()) {
    return type + "|name:" + name + "|size:" + std::to_string(b.encryptedSizeBytes);
  }
  return type + "|path:" + b.path + "|ts:" + std::to_string(b.createdAt);
}

}  // namespace caravell::backups
