/*
 * Checks LaederlappenService, which derives a user's passphrase from password, lock salt and
 * surrogate through a BcryptWorker, computes and verifies a vault check, holds the passphrase and
 * user context until logout, and encrypts the passphrase under the device key from
 * DeviceKeyService. Fixed vectors pin the whole chain, from the password to a file that
 * EncryptionService can decrypt. The Gate fixture swaps the hash for one that blocks, so a logout
 * can happen while a derivation runs and its late result can be shown to be discarded.
 */
#include "security/laederlappen_service.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "crypto/aes_gcm.hpp"
#include "security/encryption_service.hpp"
#include "support/temp_dir.hpp"

namespace caravell::security {
namespace {

using crypto::SecretString;

// A fresh vault in its own temporary folder, so each Fixture has its own device key.
struct Fixture {
  testing::TempDir dir;
  VaultStorageService vault{VaultOptions{.rootDir = dir.path()}};
  DeviceKeyService deviceKey{vault};
};

// Inputs and outputs computed once in Node.js with bcryptjs 2.4 and Node's own
// crypto (HMAC, HKDF, AES-GCM), independently of this code: the whole chain from
// password to the file that a document ends up as on disk.
struct Vector {
  const char* password;
  const char* lockSalt;
  std::string surrogate;
  const char* userId;
  const char* passphraseUtf8Hex;
  const char* vaultCheck;
  const char* encryptedFileHex;  // IV 000102…0b, plaintext "Sitzungsprotokoll Ä"
};

// 32 dash-separated values, used whole in the first vector and with extra values appended in the
// third.
const std::string kSurrogate32 =
    "11-48-85-122-159-196-233-14-51-88-125-162-199-236-17-54-91-128-165-202-239-20-57-94-131-168-205-242-23-60-97-134";

const std::vector<Vector> kVectors = {
    {"M\xC3\xBCller-L\xC3\xBC" "denscheidt \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "Xk9vQ2mT7pL4sR1nB8cW3e", kSurrogate32,
     "8b1f0c3e-5a7d-4e2b-9c61-2f4d8e7a1b30",
     "6e5f232ac387c28bc29b5654304cc386c3b2c2a6655974c38cc29dc2a9c2a24c4d2cc3bbc385c3bdc2946d451bc3b7",
     "12eeb42a41eea77394abf654d63878cc1f59d4bcbf727d146a26966314d90cc2",
     "000102030405060708090a0b7483323ee6ca75c8b2cd044116bec1f4095e46aec0e0c9b155c5eaa76b5fcc0b96ac1089"},
    // short surrogate (zeros past its end), lock salt longer than 22 characters
    {"kurz", "abcdefghijklmnopqrstuvwxyz012345", "200-1-2", "u-2",
     "c2bd715652526649727575484c3571534c43414f73367536516173647741792e69",
     "635c163b3a586b176c6fd5d8782ec6bf1d5f4bd109dba61c816c4b04c5e4df8c",
     "000102030405060708090a0bf3e67899a859e72bc44f5463a771eb63d82522dd9e69fb37fff6ca0527e66a8c90d03bd4"},
    // 80-byte password, surrogate past 32 values (ignored)
    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "abcdefghijklmnopqrstuu",
     kSurrogate32 + "-9-9", "u-3",
     "7e581718c2b0c3b4c28d57512d08c3b1c3b6c2af420e33c3b0c296c3bac2a64c5132c385c3aac29ac380417d36c381",
     "36e7d31c0a1411831272ea4fc639634ad7b79aa8627252a5df73256db72d6c50",
     "000102030405060708090a0b4dc312d67f1dca11d75d0ad0c9782e1dde9403646a60ce6ba6309c2e434983779f2bb7b3"},
};

// For each vector, the derived passphrase bytes, the vault check and a decryptable file must all
// match the fixed values, so any change anywhere in the derivation shows up here.
TEST(LaederlappenServiceTest, SameInputsGiveTheSamePassphraseCheckAndFileKeyEverywhere) {
  Fixture f;
  BcryptWorker worker;
  LaederlappenService service(f.deviceKey, worker);
  for (const auto& v : kVectors) {
    const auto passphrase = service.generateUserLaederlappen(SecretString(std::string(v.password)), v.lockSalt,
                                                             v.surrogate);
    ASSERT_TRUE(passphrase) << v.userId;
    EXPECT_EQ(crypto::toHex(passphrase->bytes()), v.passphraseUtf8Hex) << v.userId;
    // generateVaultCheck is static and also takes the user id, which the passphrase derivation
    // does not.
    EXPECT_EQ(LaederlappenService::generateVaultCheck(*passphrase, v.lockSalt, v.surrogate, v.userId), v.vaultCheck);

    EncryptionService encryption;
    ASSERT_TRUE(encryption.initializeFromLaederlappen(*passphrase));
    // The hex file begins with its IV; decrypting it shows the key from this passphrase is the one
    // that made the file.
    const auto plain = encryption.decrypt(crypto::fromHex(v.encryptedFileHex).value());
    ASSERT_TRUE(plain) << v.userId;
    EXPECT_EQ(crypto::asText(*plain), "Sitzungsprotokoll \xC3\x84");
  }
}

// surrogateToBytes accepts only dash-separated plain decimals from 0 to 255. Leading zeros are
// allowed, so "007" gives 7, but signs, spaces, empty parts, hex, fractions and values over 255
// are refused.
TEST(LaederlappenServiceTest, SurrogateParsesStrictly) {
  EXPECT_EQ(surrogateToBytes("0-255-7-007"), (std::vector<std::uint8_t>{0, 255, 7, 7}));
  EXPECT_EQ(surrogateToBytes("42"), (std::vector<std::uint8_t>{42}));
  for (const char* bad :
       {"", "12a", "+5", " 7", "7 ", "-1", "1-", "1--2", "256", "99999999999999999999", "0x1", "1.5"}) {
    EXPECT_FALSE(surrogateToBytes(bad)) << '"' << bad << '"';
  }
}

// A surrogate value over 255, an empty surrogate or a lock salt as short as "too-short" give no
// passphrase.
TEST(LaederlappenServiceTest, UnusableInputsGiveNoPassphrase) {
  Fixture f;
  BcryptWorker worker;
  LaederlappenService service(f.deviceKey, worker);
  const SecretString password("geheim");
  EXPECT_FALSE(service.generateUserLaederlappen(password, "abcdefghijklmnopqrstuv", "1-300"));
  EXPECT_FALSE(service.generateUserLaederlappen(password, "abcdefghijklmnopqrstuv", ""));
  EXPECT_FALSE(service.generateUserLaederlappen(password, "too-short", "1-2"));
}

// verifyVaultCheck accepts only the exact 64-character check: one changed last character, one
// character fewer or more, an empty check or another passphrase all fail.
TEST(LaederlappenServiceTest, VaultCheckVerifiesOnlyTheExactCheck) {
  const SecretString passphrase(std::string("p\xC3\xA4ss"));
  const std::string check = LaederlappenService::generateVaultCheck(passphrase, "salt", "1-2", "user");
  EXPECT_EQ(check.size(), 64u);
  EXPECT_TRUE(LaederlappenService::verifyVaultCheck(check, passphrase, "salt", "1-2", "user"));
  std::string flipped = check;
  // Sets the last character to a different hex digit, whatever it was.
  flipped[63] = flipped[63] == '0' ? '1' : '0';
  EXPECT_FALSE(LaederlappenService::verifyVaultCheck(flipped, passphrase, "salt", "1-2", "user"));
  EXPECT_FALSE(LaederlappenService::verifyVaultCheck(check.substr(0, 63), passphrase, "salt", "1-2", "user"));
  EXPECT_FALSE(LaederlappenService::verifyVaultCheck(check + "0", passphrase, "salt", "1-2", "user"));
  EXPECT_FALSE(LaederlappenService::verifyVaultCheck("", passphrase, "salt", "1-2", "user"));
  EXPECT_FALSE(LaederlappenService::verifyVaultCheck(check, SecretString(std::string("other")), "salt", "1-2", "user"));
}

// A bcrypt stand-in that waits until the test opens the gate.
struct Gate {
  // Guards open and entered; changed is signalled whenever either of them moves.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int entered = 0;

  // Each call counts itself in, wakes waitEntered, then blocks until openUp(). The returned hash
  // is fixed, so every password gets the same result.
  BcryptWorker::HashFunction hash() {
    return [this](const SecretString&, const std::string&) -> Result<std::string> {
      std::unique_lock lock(mutex);
      ++entered;
      changed.notify_all();
      changed.wait(lock, [&] { return open; });
      return std::string("$2a$10$abcdefghijklmnopqrstuu3qWavo/JrKRRVDF/68ERj4rQOXSVCG2");
    };
  }
  // Blocks until at least count hash calls have started.
  void waitEntered(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered >= count; });
  }
  void openUp() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// A session is set, and a login starts hashing on another thread and blocks in the gate. Logout
// then clears everything before the gate opens, so the derivation that finishes afterwards must
// not come back as a passphrase.
TEST(LaederlappenServiceTest, ADerivationThatFinishesAfterLogoutIsDiscarded) {
  Fixture f;
  Gate gate;
  BcryptWorker worker(gate.hash());
  LaederlappenService service(f.deviceKey, worker);
  ASSERT_TRUE(service.setLaederlappen(SecretString(std::string("old")), nlohmann::json{{"id", "u1"}}));

  std::optional<SecretString> late;
  std::thread login([&] { late = service.generateUserLaederlappen(SecretString(std::string("pw")),
                                                                  "abcdefghijklmnopqrstuv", "1-2"); });
  // Logout must happen while the hash is known to be running, not before it starts.
  gate.waitEntered(1);
  service.clearAllLaederlappen();
  EXPECT_FALSE(service.isUserAuthenticated());
  EXPECT_FALSE(service.getCurrentLaederlappen());
  gate.openUp();
  login.join();
  // late is empty because the result arrived after clearAllLaederlappen().
  EXPECT_FALSE(late);

  // The next login starts a new worker and gets its passphrase.
  EXPECT_TRUE(service.generateUserLaederlappen(SecretString(std::string("pw")), "abcdefghijklmnopqrstuv", "1-2"));
}

// Failures from the hash function reach the caller with the "BCrypt worker error: " prefix;
// computeBcryptHash returns a future, hence get().
TEST(LaederlappenServiceTest, WorkerErrorsCarryTheirPrefix) {
  BcryptWorker worker([](const SecretString&, const std::string&) -> Result<std::string> {
    return err(FailureKind::Encryption, "no memory");
  });
  const auto answer = worker.computeBcryptHash(SecretString(std::string("pw")), "$2a$10$x").get();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "BCrypt worker error: no memory");
}

// setLaederlappen stores the passphrase and the user context. encryptLaederlappen gives base64
// text of an encryption under the device key, with a new IV each time.
TEST(LaederlappenServiceTest, HoldsThePassphraseUntilLogoutAndProtectsItWithTheDeviceKey) {
  Fixture f;
  BcryptWorker worker;
  LaederlappenService service(f.deviceKey, worker);
  EXPECT_FALSE(service.isUserAuthenticated());
  const SecretString passphrase(std::string("\xC3\xBF\x01z"));
  service.setLaederlappen(passphrase, nlohmann::json{{"id", "u1"}});
  EXPECT_TRUE(service.isUserAuthenticated());
  EXPECT_EQ(service.getCurrentLaederlappen()->view(), passphrase.view());
  EXPECT_EQ((*service.getUserContext())["id"], "u1");

  const auto encrypted = service.encryptLaederlappen(passphrase);
  ASSERT_TRUE(encrypted);
  // The decoded size is the passphrase size plus kGcmOverhead, the same layout as for files.
  EXPECT_EQ(crypto::base64Decode(*encrypted)->size(), passphrase.size() + crypto::kGcmOverhead);
  EXPECT_NE(*encrypted, *service.encryptLaederlappen(passphrase));  // fresh IV
  EXPECT_EQ(service.decryptLaederlappen(*encrypted)->view(), passphrase.view());

  // Another installation's device key cannot read it.
  Fixture other;
  // Same worker but another vault, so another device key, and decryption fails.
  LaederlappenService elsewhere(other.deviceKey, worker);
  EXPECT_FALSE(elsewhere.decryptLaederlappen(*encrypted));
  // Text that is not base64 fails too.
  EXPECT_FALSE(service.decryptLaederlappen("not base64"));

  // Logout drops both the passphrase and the user context.
  service.clearAllLaederlappen();
  EXPECT_FALSE(service.getCurrentLaederlappen());
  EXPECT_FALSE(service.getUserContext());
}

}  // namespace
}  // namespace caravell::security
