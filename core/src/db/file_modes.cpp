/*
 * Creates and narrows database files to owner-only modes and flushes paths to disk through POSIX
 * open and fsync calls.
 */
#include "db/file_modes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace caravell::db {

namespace fs = std::filesystem;

void ensurePrivateFile(const fs::path& file) {
  // No O_TRUNC, so an existing file keeps its contents; the replace below drops whatever the umask
  // or earlier modes left.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  }
}

bool syncToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace caravell::db
