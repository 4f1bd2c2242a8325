// EncryptionService's file forms: IV ‖ ciphertext ‖ tag, read and written in slices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto/aes_gcm_stream.hpp"
#include "crypto/random.hpp"
#include "security/encryption_service.hpp"

namespace caravell::security {
namespace {

namespace fs = std::filesystem;
// Slice size for streaming, 1 << 20 = 1,048,576 bytes; encryption and decryption each hold at most
// one slice of plaintext and one of ciphertext in memory at a time.
constexpr std::size_t kSliceBytes = std::size_t{1} << 20;

// The strerror text is appended only when errno is non-zero, so callers clear errno before the
// calls they report on; otherwise a code left over from an earlier call could be attached to an
// unrelated failure.
Failure storageFailure(const std::string& what) {
  return makeFailure(FailureKind::FileStorage, what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// Owns one descriptor and closes it on destruction; a negative value means none, so a failed open
// needs no special case. Copying is deleted so the descriptor is never closed twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Gives up ownership before closing so the destructor will not close the same number again, and
  // reports whether close succeeded so commit can treat a failed close as a failed write.
  bool closeNow() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Loops until exactly `size` bytes are read, retrying on EINTR; an error or end of file before
// that returns false, so a truncated file fails instead of leaving part of the buffer unread.
bool readFully(int fd, std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const auto n = ::read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Partial writes advance the pointer and shrink the count; EINTR is retried, and any other zero or
// negative result fails.
bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const auto n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A temporary file beside `target`, owner-only; renamed over it by commit(), removed otherwise.
class PendingFile {
 public:
  // Members are initialised in declaration order, so temp_ is built from target_ before open uses
  // it. The temporary name is the target name plus ".tmp-" and random hex in the same folder,
  // which keeps the rename on one file system. O_EXCL refuses an existing file, mode 0600 is
  // owner-only, and a failed open leaves -1 for opened() to report.
  explicit PendingFile(fs::path target)
      : target_(std::move(target)),
        temp_(target_.parent_path() / (target_.filename().string() + ".tmp-" + randomHex(6))),
        fd_(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {}
  // Without a successful commit the temporary file is removed, so every early error return in the
  // callers leaves no partial output behind; errors from remove are ignored.
  ~PendingFile() {
    if (!committed_) {
      std::error_code ec;
      fs::remove(temp_, ec);
    }
  }
  bool opened() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }
  // fsync comes first so the data is on disk before the name points at it, then close, then rename
  // replaces the target in one step. If any step fails, committed_ stays false and the destructor
  // removes the temporary file.
  Result<> commit() {
    if (::fsync(fd_.get()) != 0 || !fd_.closeNow()) return err(storageFailure("write failed"));
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return err(storageFailure("rename failed"));
    committed_ = true;
    return {};
  }

 private:
  fs::path target_;
  fs::path temp_;
  Fd fd_;
  bool committed_ = false;
};

// Runs the ciphertext of `source` through `sink(plain, size)` and verifies the tag.
template <class Sink>
Result<std::uint64_t> decryptSlices(crypto::ByteView key, const fs::path& source, Sink&& sink) {
  // Cleared so storageFailure reports only codes set by the open and fstat below.
  errno = 0;
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (in.get() < 0 || ::fstat(in.get(), &info) != 0) return err(storageFailure("File not found or unreadable"));
  // The file is IV at the front, tag in the last kGcmTagSize bytes, ciphertext between; a total
  // below kGcmOverhead cannot hold both, so it is rejected before any read.
  const auto total = static_cast<std::uint64_t>(info.st_size);
  if (total < crypto::kGcmOverhead) return err(makeFailure(FailureKind::Encryption, "Encrypted data is too short"));
  std::uint8_t iv[crypto::kGcmIvSize];
  std::uint8_t tag[crypto::kGcmTagSize];
  // The IV is read sequentially, leaving the file offset at the first ciphertext byte; the tag is
  // fetched with pread at its absolute offset, which does not move that offset.
  if (!readFully(in.get(), iv, sizeof iv) ||
      ::pread(in.get(), tag, sizeof tag, static_cast<off_t>(total - sizeof tag)) != static_cast<ssize_t>(sizeof tag)) {
    return err(storageFailure("File not found or unreadable"));
  }
  auto stream = crypto::GcmStream::decryptor(key, {iv, sizeof iv});
  if (!stream) return err(stream.error());
  // The ciphertext length is also the plaintext length this returns; for example, 2.5 MiB of
  // ciphertext runs as slices of 1 MiB, 1 MiB and 0.5 MiB.
  std::uint64_t left = total - crypto::kGcmOverhead;
  const std::uint64_t plainSize = left;
  // Sized to the smaller of the ciphertext and one slice, so a small file allocates only what it
  // needs.
  crypto::Bytes cipher(std::min<std::uint64_t>(left, kSliceBytes));
  while (left > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kSliceBytes));
    if (!readFully(in.get(), cipher.data(), n)) return err(storageFailure("File not found or unreadable"));
    // The sink supplies room for n plaintext bytes, update decrypts into it, and flush passes them
    // on. Plaintext reaches the sink before the tag is checked, so a sink must treat its output as
    // unverified until this function returns success.
    auto out = sink(n);
    if (!out) return err(out.error());
    if (auto done = stream->update({cipher.data(), n}, *out); !done) return err(done.error());
    if (auto flushed = sink.flush(*out, n); !flushed) return err(flushed.error());
    left -= n;
  }
  // The tag is checked only after every slice; on failure the caller must discard whatever the
  // sink received.
  if (auto verified = stream->finishDecrypt({tag, sizeof tag}); !verified) return err(verified.error());
  return plainSize;
}

}  // namespace

// Writes IV, ciphertext slices, then tag into a PendingFile that replaces the target only after
// the tag is written, and returns the number of plaintext bytes read.
Result<std::uint64_t> EncryptionService::encryptFile(const fs::path& source, const fs::path& target) const {
  const auto key = keyCopy();
  // With no key, it fails with the not-initialized message before either file is opened.
  if (!key) return err(FailureKind::Encryption, std::string(kNotInitializedMessage));
  errno = 0;
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return err(storageFailure("Failed to read file contents"));
  PendingFile out(target);
  if (!out.opened()) return err(storageFailure("Failed to save file"));

  std::uint8_t iv[crypto::kGcmIvSize];
  // A fresh random IV for each file, written in clear at the front, where decryptSlices reads it
  // back.
  fillRandom(std::span<std::uint8_t>(iv, sizeof iv));
  auto stream = crypto::GcmStream::encryptor(key->view(), {iv, sizeof iv});
  if (!stream) return err(stream.error());
  if (!writeFully(out.fd(), iv, sizeof iv)) return err(storageFailure("Failed to save file"));
  crypto::Bytes plain(kSliceBytes);
  crypto::Bytes cipher(kSliceBytes);
  std::uint64_t size = 0;
  for (;;) {
    // read may return fewer bytes than the buffer holds; each chunk is encrypted as it arrives, so
    // the ciphertext written equals the bytes read and `size` counts them.
    const auto n = ::read(in.get(), plain.data(), plain.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(storageFailure("Failed to read file contents"));
    if (n == 0) break;
    const auto count = static_cast<std::size_t>(n);
    if (auto done = stream->update({plain.data(), count}, cipher.data()); !done) return err(done.error());
    if (!writeFully(out.fd(), cipher.data(), count)) return err(storageFailure("Failed to save file"));
    size += count;
  }
  crypto::wipe(plain.data(), plain.size());
  std::uint8_t tag[crypto::kGcmTagSize];
  // The tag covers everything passed to update and goes last, which puts it where decryptSlices
  // looks for it: total minus the tag size.
  if (auto done = stream->finishEncrypt(tag); !done) return err(done.error());
  if (!writeFully(out.fd(), tag, sizeof tag)) return err(storageFailure("Failed to save file"));
  if (auto committed = out.commit(); !committed) return err(committed.error());
  return size;
}

// Decrypts the whole file into memory through a sink that appends to `plain`.
Result<crypto::Bytes> EncryptionService::decryptFile(const fs::path& source) const {
  const auto key = keyCopy();
  if (!key) return err(FailureKind::Encryption, std::string(kNotInitializedMessage));
  crypto::Bytes plain;
  // Reserved once: growing would leave copies of the plaintext behind in freed memory.
  std::error_code ec;
  const auto stored = fs::file_size(source, ec);
  // Reserves the ciphertext size so the resizes below stay within capacity. If file_size fails or
  // the file is too short, nothing is reserved, and decryptSlices reports the error.
  if (!ec && stored > crypto::kGcmOverhead) plain.reserve(stored - crypto::kGcmOverhead);
  struct IntoMemory {
    crypto::Bytes& plain;
    // Grows `plain` by n and returns the new tail, so update writes straight into the result;
    // flush then has nothing to do.
    Result<std::uint8_t*> operator()(std::size_t n) {
      const auto at = plain.size();
      plain.resize(at + n);
      return plain.data() + at;
    }
    Result<> flush(std::uint8_t*, std::size_t) { return {}; }
  } sink{plain};
  auto done = decryptSlices(key->view(), source, sink);
  if (!done) {
    // Wipes partial plaintext, including slices already decrypted when the tag check fails.
    crypto::wipe(plain.data(), plain.size());
    return err(done.error());
  }
  return plain;
}

// Streams plaintext into a temporary file beside the target and renames it only after the tag
// verifies, so the target never holds unverified plaintext.
Result<std::uint64_t> EncryptionService::decryptFileTo(const fs::path& source, const fs::path& target) const {
  const auto key = keyCopy();
  if (!key) return err(FailureKind::Encryption, std::string(kNotInitializedMessage));
  errno = 0;
  PendingFile out(target);
  if (!out.opened()) return err(storageFailure("Failed to write the copy"));
  crypto::Bytes slice(kSliceBytes);
  struct IntoFile {
    crypto::Bytes& slice;
    int fd;
    // Every slice reuses the same buffer; flush writes it to the temporary file before the next
    // slice overwrites it.
    Result<std::uint8_t*> operator()(std::size_t) { return slice.data(); }
    Result<> flush(std::uint8_t* data, std::size_t n) {
      if (!writeFully(fd, data, n)) return err(storageFailure("Failed to write the copy"));
      return {};
    }
  } sink{slice, out.fd()};
  auto size = decryptSlices(key->view(), source, sink);
  // Wiped before the result is checked, so the last slice is cleared on success and on failure
  // alike.
  crypto::wipe(slice.data(), slice.size());
  if (!size) return err(size.error());
  if (auto committed = out.commit(); !committed) return err(committed.error());
  return *size;
}

}  // namespace caravell::security
