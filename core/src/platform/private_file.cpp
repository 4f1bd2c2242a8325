/*
 * Owner-only file helpers on POSIX calls: a folder maker that creates each missing level with
 * 0700, an atomic writer that goes through a uniquely named temporary file, and a whole-file
 * reader. Fd closes its descriptor on every early return unless release() hands it over, which
 * lets writeFileAtomically check close's own result.
 */
#include "platform/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "crypto/random.hpp"

namespace caravell {
namespace fs = std::filesystem;

namespace {

std::string reason(int code) { return std::strerror(code); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// write may take fewer bytes than asked, so it loops; an interrupted call is retried and a
// zero-byte write counts as failure.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::expected<void, std::string> createPrivateDirectories(const fs::path& dir) {
  if (dir.empty()) return {};
  // Walk up to the first existing ancestor, then create downwards with 0700.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec)) break;
    missing.push_back(p);
    // At the root, parent_path() is the path itself, so the walk stops there.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted: another process may create the same level between the exists check and
    // mkdir.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(reason(errno));
  }
  // Catches a file standing at the requested path, which EEXIST would otherwise let through.
  if (!fs::is_directory(dir, ec)) return std::unexpected(std::string("not a folder"));
  return {};
}

std::expected<void, std::string> writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> data) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // e.g. "vault.db" becomes "vault.db.tmp-" plus 12 hex digits; staying in the same folder keeps
  // the rename on one file system.
  const fs::path temp = folder / (target.filename().string() + ".tmp-" + randomHex(6));
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(reason(errno));
  const auto fail = [&](int code) -> std::expected<void, std::string> {
    ::close(fd.release());
    ::unlink(temp.c_str());
    return std::unexpected(reason(code));
  };
  // The mode given to open is narrowed by the umask only, never widened; set it exactly.
  if (::fchmod(fd.get(), 0600) != 0) return fail(errno);
  if (!writeAll(fd.get(), data.data(), data.size())) return fail(errno ? errno : EIO);
  if (::fsync(fd.get()) != 0) return fail(errno);
  // A write error can first be reported by close, so its result is checked too.
  if (::close(fd.release()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return std::unexpected(reason(code));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return std::unexpected(reason(code));
  }
  // The rename itself must reach the disk too.
  Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened or flushed does not fail the write.
  if (dirFd.get() >= 0) ::fsync(dirFd.get());
  return {};
}

std::expected<std::vector<std::uint8_t>, std::error_code> readWholeFile(const fs::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(std::error_code(errno, std::generic_category()));
  if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
  std::vector<std::uint8_t> out;
  // The size only sizes the first allocation; reading runs until read returns 0, so a file that
  // grows or reports size 0 is still read whole.
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

}  // namespace caravell
