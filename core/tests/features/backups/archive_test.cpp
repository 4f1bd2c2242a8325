/*
 * Tests the backup helpers. `listPayloadFiles`, `directoryIntegritySha256` and `copyPayloadTree`
 * must skip database files and links and work in byte order, `zipDirectory` and `unzipDirectory`
 * must round-trip a folder with or without an AES password, and unsafe archives must be refused
 * before anything is written. Archives with names and file kinds the writer never produces are
 * built directly with libzip.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "crypto/digest.hpp"
#include "features/backups/data/payload_tree.hpp"
#include "features/backups/data/zip_archive.hpp"
#include "support/temp_dir.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;

// Creates any missing parent folders and replaces the file's contents.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Everything below `folder`: relative path → bytes (links named as such).
std::map<std::string, std::string> treeOf(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(folder)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto relative = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink()) {
      tree[relative] = "link";
    } else if (entry.is_regular_file()) {
      tree[relative] = readFile(entry.path());
    } else {
      tree[relative + "/"] = "";
    }
  }
  return tree;
}

// An archive made with libzip directly, for names and kinds our writer never makes.
struct RawEntry {
  std::string name;
  std::string bytes;
  std::optional<mode_t> unixMode;
};
// The external attributes hold the Unix mode in their upper 16 bits, which is how links, devices
// and FIFOs are marked.
void writeRawZip(const fs::path& zipPath, const std::vector<RawEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& entry : entries) {
    // libzip reads the bytes at close and frees them then; it never takes an empty buffer,
    // so an empty entry gets none.
    void* copy = nullptr;
    if (!entry.bytes.empty()) {
      copy = std::malloc(entry.bytes.size());
      std::memcpy(copy, entry.bytes.data(), entry.bytes.size());
    }
    // The last argument is 1 only when there is a buffer, so libzip frees the copy at close.
    zip_source_t* source = zip_source_buffer(archive, copy, entry.bytes.size(), copy ? 1 : 0);
    const auto index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << entry.name;
    if (entry.unixMode) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(*entry.unixMode) << 16);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Besides the live database and its -wal, -shm and backup files, "OLD.DB" is skipped as a database
// and the link is skipped too.
TEST(PayloadTreeTest, LeavesOutTheDatabaseAndItsSideFilesAndHashesInByteOrder) {
  testing::TempDir dir;
  const fs::path data = dir.path() / "data";
  writeFile(data / "caravell.db", "live database");
  writeFile(data / "caravell.db-wal", "stale log");
  writeFile(data / "caravell.db-shm", "shared memory");
  writeFile(data / "caravell.db.pre-migration.bak", "safety copy");
  writeFile(data / "OLD.DB", "upper case database");
  writeFile(data / "files" / "b.pdf", "B");
  writeFile(data / "files" / "a.pdf", "A");
  writeFile(data / "files" / "\xC3\xA4rzte.pdf", "umlaut");
  writeFile(data / "files" / "Z.pdf", "Z");
  fs::create_symlink("/etc/hostname", data / "files" / "link.pdf");

  // The order is by bytes: "Z" (0x5A) comes before "a" (0x61), and "ä" starts with 0xC3, so it
  // comes last.
  EXPECT_EQ(listPayloadFiles(data), (std::vector<std::string>{"files/Z.pdf", "files/a.pdf", "files/b.pdf",
                                                              "files/\xC3\xA4rzte.pdf"}));
  std::string expected;
  for (const auto& [path, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"files/Z.pdf", "Z"}, {"files/a.pdf", "A"}, {"files/b.pdf", "B"}, {"files/\xC3\xA4rzte.pdf", "umlaut"}}) {
    // Each file adds its path, a NUL byte, its bytes and another NUL byte to the hash input, in
    // the same order as the list.
    expected += path + std::string(1, '\0') + bytes + std::string(1, '\0');
  }
  EXPECT_EQ(directoryIntegritySha256(data).value(), crypto::toHex(crypto::sha256(crypto::asBytes(expected))));

  const fs::path copy = dir.path() / "copy";
  ASSERT_TRUE(copyPayloadTree(data, copy));
  // The copy holds only the payload files and their folder.
  EXPECT_EQ(treeOf(copy), (std::map<std::string, std::string>{{"files/", ""},
                                                              {"files/Z.pdf", "Z"},
                                                              {"files/a.pdf", "A"},
                                                              {"files/b.pdf", "B"},
                                                              {"files/\xC3\xA4rzte.pdf", "umlaut"}}));
}

TEST(ZipArchiveTest, RoundTripsStoredEntriesWithAndWithoutATrimmedPassword) {
  testing::TempDir dir;
  const fs::path bundle = dir.path() / "bundle";
  writeFile(bundle / "metadata.json", "{}");
  writeFile(bundle / "payload" / "data" / "caravell.db", std::string(70000, 's'));
  writeFile(bundle / "payload" / "data" / "files" / "Befund \xC3\xA4.pdf", "pdf bytes");

  for (const std::optional<crypto::SecretString>& password :
       {std::optional<crypto::SecretString>{}, std::optional<crypto::SecretString>(crypto::SecretString("  geheim \t"))}) {
    const fs::path zipPath = dir.path() / "backup.zip";
    ASSERT_TRUE(zipDirectory(bundle, zipPath, password));
    // The archive is readable and writable by its owner only.
    EXPECT_EQ((fs::status(zipPath).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    // Three entries, one per file: the metadata and the two payload files.
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    for (zip_uint64_t i = 0; i < 3; ++i) {
      zip_stat_t stat;
      ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
      // Entries are stored, not compressed.
      EXPECT_EQ(stat.comp_method, ZIP_CM_STORE) << stat.name;
      EXPECT_EQ(stat.encryption_method, password ? ZIP_EM_AES_256 : ZIP_EM_NONE) << stat.name;
    }
    zip_discard(archive);

    if (password) {
      EXPECT_TRUE(probeZipPassword(zipPath, crypto::SecretString("geheim")));
      EXPECT_FALSE(probeZipPassword(zipPath, crypto::SecretString("falsch")));
      EXPECT_FALSE(probeZipPassword(zipPath, std::nullopt));
      const fs::path wrong = dir.path() / "wrong";
      auto refused = unzipDirectory(zipPath, wrong, crypto::SecretString("falsch"));
      ASSERT_FALSE(refused);
      EXPECT_TRUE(refused.error().is(FailureKind::BackupWrongPassword));
    } else {
      // An archive without a password accepts any password.
      EXPECT_TRUE(probeZipPassword(zipPath, crypto::SecretString("anything")));
    }
    const fs::path out = dir.path() / "out";
    // Removes the output of the previous pass, because the loop runs twice.
    fs::remove_all(out);
    ASSERT_TRUE(unzipDirectory(zipPath, out, crypto::SecretString("geheim")));
    EXPECT_EQ(treeOf(out), treeOf(bundle));
  }
}

TEST(ZipArchiveTest, RefusesUnsafeArchivesWholeBeforeWritingAnything) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::vector<RawEntry> entries;
    std::string message;
  };
  const RawEntry fine{"payload/data/files/ok.pdf", "ok", std::nullopt};
  const std::vector<Case> cases = {
      {"parent segment", {fine, {"../evil.txt", "x", {}}}, "Zip entry has suspicious name: ../evil.txt"},
      {"inner parent segment", {fine, {"payload/../../evil", "x", {}}}, "suspicious name"},
      {"absolute", {fine, {"/tmp/evil", "x", {}}}, "suspicious name"},
      {"drive", {fine, {"C:\\evil", "x", {}}}, "suspicious name"},
      {"backslash", {fine, {"payload\\evil", "x", {}}}, "suspicious name"},
      {"symbolic link", {fine, {"payload/data/files/link", "/etc/passwd", S_IFLNK | 0777}}, "link or special file"},
      {"device", {fine, {"payload/data/files/dev", "", S_IFCHR | 0600}}, "link or special file"},
      {"fifo", {fine, {"payload/data/files/fifo", "", S_IFIFO | 0600}}, "link or special file"},
      {"same name twice", {fine, {"payload/data//files/ok.pdf", "other", {}}}, "appears twice"},
  };
  for (const auto& c : cases) {
    const fs::path zipPath = dir.path() / "unsafe.zip";
    writeRawZip(zipPath, c.entries);
    const fs::path out = dir.path() / "out";
    auto result = unzipDirectory(zipPath, out, std::nullopt);
    ASSERT_FALSE(result) << c.name;
    EXPECT_NE(result.error().message.find(c.message), std::string::npos) << c.name << ": " << result.error().message;
    // The output folder is never created, even when a safe entry comes first.
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
  // Every case wrote the same path, so only one archive remains and no output was left behind.
  EXPECT_TRUE(treeOf(dir.path()).size() == 1) << "only the last archive is there";
  // A name with two dots inside a segment is fine.
  const fs::path zipPath = dir.path() / "fine.zip";
  // Two dots inside a segment are not a parent reference, so this name unpacks.
  writeRawZip(zipPath, {fine, {"payload/data/files/report..v2.pdf", "v2", {}}});
  ASSERT_TRUE(unzipDirectory(zipPath, dir.path() / "out", std::nullopt));
  EXPECT_EQ(readFile(dir.path() / "out/payload/data/files/report..v2.pdf"), "v2");
}

}  // namespace
}  // namespace caravell::backups
