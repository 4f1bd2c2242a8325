/*
 * Writes a folder into a ZIP and extracts a ZIP back into a folder, over libzip, and also trims
 * passwords and probes them. Reading goes through openForReading, which opens the archive with
 * stricter consistency checks and sets the trimmed password as the default for all entries.
 * unzipDirectory then has checkedEntries vet the whole entry list before any folder or file is
 * created, and only after that streams each entry out. zipDirectory first collects and sorts the
 * relative file names, then adds each one as a stored entry, encrypted with AES-256 when a
 * password is given; nothing is written until zip_close. The Archive and EntryFile handles free
 * themselves on every early return.
 */
#include "features/backups/data/zip_archive.hpp"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/backups/domain/archive_entry_rules.hpp"
#include "platform/private_file.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

// zip_discard, not zip_close: a handle dropped on an early return is freed without writing its
// pending changes.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

Failure zipFailure(std::string message) { return makeFailure(FailureKind::Backup, std::move(message)); }

// A missing password and a wrong password both become BackupWrongPassword in readFailure.
bool isPasswordError(int code) { return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD; }

Result<Archive> openForReading(const fs::path& zipPath, const std::optional<crypto::SecretString>& password) {
  int error = 0;
  // ZIP_CHECKCONS makes libzip run stricter consistency checks when it opens the archive, so a
  // damaged archive fails here rather than partway through extraction.
  Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    // zip_open gives only an integer code, so a zip_error_t is built from it to get the text and
    // is finalised before returning.
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    auto failure = zipFailure(std::string("Cannot open the archive: ") + zip_error_strerror(&detail));
    zip_error_fini(&detail);
    return err(std::move(failure));
  }
  const auto trimmed = trimmedZipPassword(password);
  // A blank password sets no password at all, so an encrypted entry then fails on read with a
  // password error.
  if (trimmed && zip_set_default_password(archive.get(), std::string(trimmed->view()).c_str()) != 0) {
    return err(zipFailure("Cannot use the archive password"));
  }
  return archive;
}

struct EntryInfo {
  zip_uint64_t index;
  std::string name;
  bool directory;
};

// Every entry is judged before anything is written.
Result<std::vector<EntryInfo>> checkedEntries(zip_t* archive, const fs::path& destination) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return err(zipFailure("Cannot read the archive's entries"));
  std::vector<EntryInfo> entries;
  std::set<std::string> seen;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* raw = zip_get_name(archive, i, ZIP_FL_ENC_GUESS);
    if (!raw) return err(zipFailure("Cannot read the archive's entries"));
    const std::string name(raw);
    if (isSuspiciousArchiveEntryName(name)) return err(zipFailure("Zip entry has suspicious name: " + name));
    // The name is joined to the destination and normalised, and only then checked for containment,
    // on top of the text rules above.
    const fs::path joined = (destination / fs::path(name)).lexically_normal();
    if (!isPathInsideDir(joined, destination)) return err(zipFailure("Zip entry escapes target directory: " + name));
    // name is never empty here, because isSuspiciousArchiveEntryName refuses empty names.
    const bool directory = name.back() == '/';
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The file type is read from the high 16 bits of the external attributes only for entries made
    // on Unix; for any other system, or when the attributes cannot be read, this check is skipped.
    if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
      const auto type = (attributes >> 16) & S_IFMT;
      // A type of 0 means no mode was recorded and is accepted. A symlink with mode 0120777 gives
      // S_IFLNK, which matches neither S_IFDIR nor S_IFREG, so it is refused.
      if (type != 0 && type != (directory ? S_IFDIR : S_IFREG)) {
        return err(zipFailure("Zip entry is a link or special file: " + name));
      }
    }
    // Duplicates are compared after normalising and dropping trailing slashes, so "a/b", "a/./b"
    // and the folder entry "a/b/" all collide.
    std::string key = fs::path(name).lexically_normal().generic_string();
    while (!key.empty() && key.back() == '/') key.pop_back();
    if (!seen.insert(key).second) return err(zipFailure("Zip entry appears twice: " + name));
    entries.push_back({i, name, directory});
  }
  return entries;
}

// With a file handle the error comes from that entry; without one (zip_fopen_index failed) it
// comes from the archive.
Failure readFailure(zip_t* archive, zip_file_t* file, const std::string& name) {
  zip_error_t* error = file ? zip_file_get_error(file) : zip_get_error(archive);
  const int code = zip_error_code_zip(error);
  if (isPasswordError(code)) return makeFailure(FailureKind::BackupWrongPassword);
  return zipFailure("Cannot read zip entry " + name + ": " + zip_error_strerror(error));
}

}  // namespace

// Trims the C white-space set from both ends, so "  pw\n" becomes "pw". Absent, empty or all-blank
// input gives nullopt, which callers treat as no password.
std::optional<crypto::SecretString> trimmedZipPassword(const std::optional<crypto::SecretString>& password) {
  if (!password) return std::nullopt;
  const std::string_view text = password->view();
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return crypto::SecretString(text.substr(first, last - first + 1));
}

Result<> zipDirectory(const fs::path& folder, const fs::path& zipPath,
                      const std::optional<crypto::SecretString>& password) {
  std::vector<std::string> names;
  std::error_code ec;
  // skip_permission_denied passes over folders that cannot be read; any other error ends the walk
  // and fails the whole call.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // symlink_status does not follow links, so only real regular files are archived. Folders get
    // no entries, so an empty folder is not carried.
    if (fs::is_regular_file(it->symlink_status(ec))) names.push_back(it->path().lexically_relative(folder).generic_string());
  }
  if (ec) return err(zipFailure("Cannot read " + folder.filename().string() + ": " + ec.message()));
  // Sorting by bytes makes the entry order independent of the order in which the directory is
  // walked.
  std::sort(names.begin(), names.end());

  int error = 0;
  Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) return err(zipFailure("Cannot create the archive"));
  const auto trimmed = trimmedZipPassword(password);
  // The password is copied once into a string whose bytes Wipe overwrites when the function
  // returns, whichever path it takes.
  const std::string passwordText = trimmed ? std::string(trimmed->view()) : std::string();
  struct Wipe {
    const std::string& text;
    ~Wipe() { crypto::wipe(const_cast<char*>(text.data()), text.size()); }
  } wipeLater{passwordText};

  for (const auto& name : names) {
    // libzip reads the file's contents when the archive is written at zip_close, not here.
    zip_source_t* source = zip_source_file(archive.get(), (folder / fs::path(name)).c_str(), 0, 0);
    if (!source) return err(zipFailure("Cannot add " + name + " to the archive"));
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // After a failed add the source still belongs to this code and must be freed; after a
      // successful add the archive owns it.
      zip_source_free(source);
      return err(zipFailure("Cannot add " + name + " to the archive"));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), at, ZIP_CM_STORE, 0) != 0 ||
        (trimmed && zip_file_set_encryption(archive.get(), at, ZIP_EM_AES_256, passwordText.c_str()) != 0)) {
      return err(zipFailure("Cannot prepare " + name + " in the archive"));
    }
  }
  // Every entry is actually written here, so this is where a write failure shows up.
  if (zip_close(archive.get()) != 0) {
    return err(zipFailure(std::string("Cannot write the archive: ") + zip_error_strerror(zip_get_error(archive.get()))));
  }
  // On success zip_close has already freed the handle, so the unique_ptr must let go of it instead
  // of discarding it.
  archive.release();  // closed
  // Permissions are set on a best-effort basis: ec is not consulted and the call still succeeds.
  fs::permissions(zipPath, fs::perms::owner_read | fs::perms::owner_write, ec);
  return {};
}

Result<> unzipDirectory(const fs::path& zipPath, const fs::path& destination,
                        const std::optional<crypto::SecretString>& password) {
  auto archive = openForReading(zipPath, password);
  if (!archive) return err(archive.error());
  // The destination is normalised once, so the containment checks and the targets compare like
  // with like.
  const fs::path root = destination.lexically_normal();
  auto entries = checkedEntries(archive->get(), root);
  if (!entries) return err(entries.error());
  // The destination is created only after every entry has passed its checks.
  if (auto made = createPrivateDirectories(root); !made) return err(zipFailure("Cannot create folder: " + made.error()));

  std::vector<char> buffer(std::size_t{1} << 20);
  for (const auto& entry : *entries) {
    const fs::path target = (root / fs::path(entry.name)).lexically_normal();
    if (entry.directory) {
      if (auto made = createPrivateDirectories(target); !made) return err(zipFailure("Cannot create folder: " + made.error()));
      continue;
    }
    // The parent folder is created even without folder entries, because zipDirectory writes none.
    if (auto made = createPrivateDirectories(target.parent_path()); !made) {
      return err(zipFailure("Cannot create folder: " + made.error()));
    }
    EntryFile file(zip_fopen_index(archive->get(), entry.index, 0));
    if (!file) return err(readFailure(archive->get(), nullptr, entry.name));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return err(zipFailure("Cannot write " + entry.name));
    std::error_code ec;
    // Owner-only permissions are set right after the file is created and before any content is
    // written into it.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      // A failed read goes through readFailure with the file handle, so a password error here also
      // becomes BackupWrongPassword.
      if (got < 0) return err(readFailure(archive->get(), file.get(), entry.name));
      if (got == 0) break;
      out.write(buffer.data(), got);
      if (!out) return err(zipFailure("Cannot write " + entry.name));
    }
    // Closing flushes the buffered data and can fail, so the stream is checked once more.
    out.close();
    if (!out) return err(zipFailure("Cannot write " + entry.name));
  }
  return {};
}

// Returns true once the first non-folder entry has been read to its end. It also returns true when
// the archive has no file entries, or when a negative entry count skips the loop.
bool probeZipPassword(const fs::path& zipPath, const std::optional<crypto::SecretString>& password) {
  auto archive = openForReading(zipPath, password);
  if (!archive) return false;
  const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
  std::vector<char> buffer(64 * 1024);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive->get(), static_cast<zip_uint64_t>(i), 0);
    if (!name || std::string_view(name).ends_with('/')) continue;
    EntryFile file(zip_fopen_index(archive->get(), static_cast<zip_uint64_t>(i), 0));
    if (!file) return false;
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) return false;
      if (got == 0) return true;
    }
  }
  return true;
}

}  // namespace caravell::backups
