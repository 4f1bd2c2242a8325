/*
 * Seals a random payload with encryptFileToEnvelope and checks the result three ways: against a
 * decryptor built only from the byte layout and raw OpenSSL calls, against decryptEnvelopeToFile,
 * and against tampered, foreign-key and unencrypted inputs. The fixture writes the source file and
 * the sealed file in SetUp, so each test starts from one fresh envelope in its own temporary
 * folder. The file helpers work in binary mode so that byte-for-byte comparisons hold.
 */
#include "features/backups/data/envelope_files.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "crypto/random.hpp"
#include "support/temp_dir.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps every byte as stored, with no newline translation. A file that cannot be
// opened yields an empty string rather than an error.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Sorting makes the listing independent of directory iteration order, so two listings taken before
// and after a call compare equal only when the set of names is unchanged.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads our files with nothing but the published layout and raw OpenSSL:
// salt 16, IV 12, ciphertext, tag 16; PBKDF2-HMAC-SHA-256 over the key text, 600000 rounds.
std::optional<std::string> decryptFromLayout(const std::string& file, const std::string& keyText) {
  // 44 is 16 bytes of salt plus 12 of IV plus 16 of tag, the smallest file that holds an empty
  // body. Anything shorter is refused before any key is derived.
  if (file.size() < 44) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  unsigned char key[32];
  // The salt is the first 16 bytes of the file, and the derived 32-byte key matches the AES-256
  // key size used below.
  if (PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()), bytes, 16, 600000, EVP_sha256(), 32,
                        key) != 1) {
    return std::nullopt;
  }
  // The ciphertext runs from offset 28 to 16 bytes before the end. For a 100-byte file that is 56
  // bytes, and the tag starts at offset 84.
  const int bodySize = static_cast<int>(file.size() - 44);
  // The buffer gets 16 spare bytes beyond the body so that the final call has room to write at out
  // + len. It is trimmed back to the body size on success.
  std::string plain(static_cast<std::size_t>(bodySize) + 16, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  // The && chain stops at the first step that fails. The IV length must be set before the key and
  // IV are loaded, and the expected tag must be set before the final call, because GCM checks the
  // tag only there.
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, key, bytes + 16) == 1 &&
            EVP_DecryptUpdate(ctx, out, &len, bytes + 28, bodySize) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(bytes + 28 + bodySize)) == 1;
  int finalLen = 0;
  // A wrong key, a changed byte or a changed tag makes this call fail, so a successful decrypt
  // here means the tag was verified.
  ok = ok && EVP_DecryptFinal_ex(ctx, out + len, &finalLen) == 1;
  // The context is freed on every path before the result is checked, so a failure does not leak
  // it.
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  plain.resize(static_cast<std::size_t>(bodySize));
  return plain;
}

class EnvelopeFilesTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  const crypto::SecretString key{std::string("\x01\xC3\xBF key of the account")};
  const std::string plain = "caravell backup payload " + randomHex(40000);
  fs::path source = dir.path() / "snapshot.db";
  fs::path sealed = dir.path() / "snapshot.db.enc";

  void SetUp() override {
    writeAll(source, plain);
    // Each test relies on the sealed file existing. ASSERT stops SetUp if sealing failed, and the
    // error message is printed with the failure.
    auto written = encryptFileToEnvelope(key, source, sealed);
    ASSERT_TRUE(written) << written.error().message;
    // The returned size and digest must describe the file as it lies on disk, not the plaintext.
    EXPECT_EQ(written->size, fs::file_size(sealed));
    EXPECT_EQ(written->sha256Hex, sha256OfFile(sealed).value());
  }
};

TEST_F(EnvelopeFilesTest, ARawOpenSslDecryptorWrittenFromTheLayoutOpensOurFiles) {
  const std::string file = readAll(sealed);
  // Sealing adds exactly the fixed 44 bytes of header and tag, so the body has the same length as
  // the plaintext.
  EXPECT_EQ(file.size(), plain.size() + 44);
  EXPECT_EQ(decryptFromLayout(file, std::string(key.view())), plain);
  // Only the owner may read and write the sealed file, and every group and other bit must be
  // clear.
  EXPECT_EQ((fs::status(sealed).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

  const fs::path back = dir.path() / "back.db";
  ASSERT_TRUE(decryptEnvelopeToFile(key, sealed, back));
  EXPECT_EQ(readAll(back), plain);
}

TEST_F(EnvelopeFilesTest, EveryTamperingIsRefusedAndNothingIsWritten) {
  const std::string original = readAll(sealed);
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    const crypto::SecretString* key;
  };
  const crypto::SecretString otherAccount{std::string("\x01\xC3\xBF key of another account")};
  // XOR with 0x20 toggles one bit. An index past the end is clamped to the last byte, so a case
  // can never write outside the string.
  auto flip = [](std::size_t at) {
    return [at](std::string s) {
      s[at < s.size() ? at : s.size() - 1] ^= 0x20;
      return s;
    };
  };
  // Offsets follow the layout: 3 lies in the salt (0–15), 20 in the IV (16–27), and 528 in the
  // body. size-17 is the last body byte, just before the tag, and size-1 is the last tag byte.
  const std::vector<Case> cases = {
      {"a byte of the salt", flip(3), &key},
      {"a byte of the IV", flip(20), &key},
      {"a byte of the ciphertext", flip(28 + 500), &key},
      {"the last byte of the ciphertext", flip(original.size() - 17), &key},
      {"a byte of the tag", flip(original.size() - 1), &key},
      {"cut by one byte", [](std::string s) { return s.substr(0, s.size() - 1); }, &key},
      {"cut to the header", [](std::string s) { return s.substr(0, 28); }, &key},
      {"extended by one byte", [](std::string s) { return s + "x"; }, &key},
      {"extended by a block", [](std::string s) { return s + std::string(4096, '\0'); }, &key},
      {"another account's key", [](std::string s) { return s; }, &otherAccount},
  };
  for (const auto& c : cases) {
    const fs::path changed = dir.path() / "changed.enc";
    writeAll(changed, c.change(original));
    // The listing is taken after the changed file is written, so a later difference can only come
    // from the decrypt call, for example a partly written or temporary output.
    const auto before = namesIn(dir.path());
    const fs::path target = dir.path() / "restored.db";
    auto opened = decryptEnvelopeToFile(*c.key, changed, target);
    ASSERT_FALSE(opened) << c.name;
    EXPECT_EQ(opened.error().code, std::string(kBackupNotDecryptable)) << c.name;
    EXPECT_TRUE(isExpectedFailure(opened.error())) << c.name;
    EXPECT_EQ(namesIn(dir.path()), before) << c.name << ": something was written";
    EXPECT_FALSE(fs::exists(target)) << c.name;
  }
}

// Unencrypted inputs are recognised by their leading signature bytes and reported with their own
// codes, not as undecryptable envelopes. Neither attempt may leave an output file behind.
TEST_F(EnvelopeFilesTest, PlainArchivesAndDatabasesAreNamed) {
  const fs::path zip = dir.path() / "plain.zip";
  writeAll(zip, std::string("PK\x03\x04", 4) + std::string(200, 'z'));
  auto zipOpened = decryptEnvelopeToFile(key, zip, dir.path() / "out");
  ASSERT_FALSE(zipOpened);
  EXPECT_EQ(zipOpened.error().code, std::string(kBackupPlainZip));

  const fs::path db = dir.path() / "plain.db";
  writeAll(db, std::string("SQLite format 3\0", 16) + std::string(4080, '\0'));
  auto dbOpened = decryptEnvelopeToFile(key, db, dir.path() / "out");
  ASSERT_FALSE(dbOpened);
  EXPECT_EQ(dbOpened.error().code, std::string(kBackupPlainDatabase));
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

}  // namespace
}  // namespace caravell::backups
