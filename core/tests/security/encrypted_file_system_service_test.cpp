/*
 * Checks EncryptedFileSystemService, which wraps a LocalFileSystemService rooted in a temporary
 * folder, encrypts through an EncryptionService on save and decrypts on read. Saving and reading
 * need the encryption service set up by login, and its clear() returns it to the refused state.
 * Stored files get owner-only permissions, paths must stay inside the root, and read failures keep
 * fixed message texts.
 */
#include "security/encrypted_file_system_service.hpp"

#include <gtest/gtest.h>

#include "crypto/aes_gcm.hpp"
#include "platform/private_file.hpp"
#include "support/temp_dir.hpp"

namespace caravell::security {
namespace {

namespace fs = std::filesystem;
using crypto::Bytes;

// The first 8 bytes are searched for in the stored file below; the 0x00 and 0xff bytes make the
// content binary.
const Bytes kDocument = {'%', 'P', 'D', 'F', '-', '1', '.', '4', 0x00, 0xff};
constexpr auto kPath = "files/profiles/p1/f1.pdf";

// Masks off the file-type bits so only permission bits are compared.
fs::perms mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

struct Fixture {
  testing::TempDir dir;
  LocalFileSystemService plain{dir.path()};
  EncryptionService encryption;
  EncryptedFileSystemService files{plain, encryption};
  void login() { ASSERT_TRUE(encryption.initializeFromLaederlappen(crypto::SecretString(std::string("pass")))); }
};

TEST(EncryptedFileSystemServiceTest, SavingBeforeLoginIsRefusedAndWritesNothing) {
  Fixture f;
  const auto saved = f.files.saveFile(kPath, kDocument);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, FailureKind::FileStorage);
  EXPECT_EQ(saved.error().message, "Encryption not initialized \xE2\x80\x94 cannot save file");
  EXPECT_FALSE(fs::exists(f.dir.path() / kPath));
}

TEST(EncryptedFileSystemServiceTest, StoresOnlyCiphertextOwnerOnlyAndReadsItBack) {
  Fixture f;
  f.login();
  ASSERT_EQ(f.files.saveFile(kPath, kDocument).value(), kPath);
  const auto onDisk = readWholeFile(f.dir.path() / kPath).value();
  // The stored file is exactly the plaintext size plus kGcmOverhead, and the next line checks that
  // the first 8 plaintext bytes appear nowhere in it.
  EXPECT_EQ(onDisk.size(), kDocument.size() + crypto::kGcmOverhead);
  EXPECT_EQ(std::search(onDisk.begin(), onDisk.end(), kDocument.begin(), kDocument.begin() + 8), onDisk.end());
  EXPECT_EQ(mode(f.dir.path() / kPath), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(f.dir.path() / "files/profiles/p1"), fs::perms::owner_all);
  EXPECT_EQ(f.files.readFile(kPath).value(), kDocument);
  EXPECT_TRUE(f.files.fileExists(kPath));
  ASSERT_TRUE(f.files.deleteFile(kPath));
  EXPECT_FALSE(f.files.fileExists(kPath));
  EXPECT_TRUE(f.files.deleteFile(kPath));  // a missing file is no error
}

TEST(EncryptedFileSystemServiceTest, ReadFailuresKeepTheirExactTexts) {
  Fixture f;
  f.login();
  ASSERT_TRUE(f.files.saveFile(kPath, kDocument));

  const auto missing = f.files.readFile("files/none.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "File not found or unreadable: files/none.pdf");

  auto stored = readWholeFile(f.dir.path() / kPath).value();
  // One flipped bit in the stored ciphertext makes authentication fail on read; it is saved
  // through the plain service so it is not encrypted a second time.
  stored[20] ^= 0x01;
  ASSERT_TRUE(f.plain.saveFile("files/damaged.pdf", stored));
  const auto damaged = f.files.readFile("files/damaged.pdf");
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().message, "Decryption failed");

  f.encryption.clear();  // logout
  const auto afterLogout = f.files.readFile(kPath);
  ASSERT_FALSE(afterLogout);
  EXPECT_EQ(afterLogout.error().message, "Encryption not initialized \xE2\x80\x94 cannot read file");
}

TEST(EncryptedFileSystemServiceTest, PathsStayInsideTheStorageFolder) {
  Fixture f;
  f.login();
  // Parent-relative, absolute, escaping and empty paths are refused both for saving and for
  // existence checks.
  for (const char* bad : {"../outside.pdf", "/tmp/outside.pdf", "files/../../outside.pdf", ""}) {
    EXPECT_FALSE(f.files.saveFile(bad, kDocument)) << bad;
    EXPECT_FALSE(f.files.fileExists(bad)) << bad;
  }
}

}  // namespace
}  // namespace caravell::security
