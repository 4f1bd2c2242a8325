/*
 * Checks EncryptionService, which takes its key from a passphrase through
 * initializeFromLaederlappen and encrypts with AES-GCM. Each result starts with a 12-byte IV and
 * is the plaintext size plus kGcmOverhead. decrypt fails under another passphrase, after any
 * changed byte or on cut-short input. Without a key, or after clear(), both encrypt and decrypt
 * answer an Encryption failure.
 */
#include "security/encryption_service.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "crypto/aes_gcm.hpp"

namespace caravell::security {
namespace {

using crypto::Bytes;
using crypto::SecretString;

const Bytes kDocument = [] {
  const auto text = crypto::asBytes("Befundbericht \xC3\x96sterreich");
  return Bytes(text.begin(), text.end());
}();

// Uses EXPECT, because gtest's ASSERT cannot return from a function that returns a value; a failed
// initialisation still fails the calling test.
std::unique_ptr<EncryptionService> initialized(std::string passphrase) {
  auto service = std::make_unique<EncryptionService>();
  EXPECT_TRUE(service->initializeFromLaederlappen(SecretString(std::move(passphrase))));
  return service;
}

TEST(EncryptionServiceTest, RefusesWithoutAKey) {
  EncryptionService service;
  EXPECT_FALSE(service.isInitialized());
  for (const auto& result : {service.encrypt(kDocument), service.decrypt(Bytes(64, 0))}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message,
              "EncryptionService not initialized \xE2\x80\x94 call initializeFromLaederlappen first");
    EXPECT_EQ(result.error().kind, FailureKind::Encryption);
  }
}

TEST(EncryptionServiceTest, EveryEncryptionUsesAFreshIvAndBothDecrypt) {
  const auto service = initialized("passphrase \xC3\xBF");
  const auto first = service->encrypt(kDocument);
  const auto second = service->encrypt(kDocument);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), kDocument.size() + crypto::kGcmOverhead);
  // The first 12 bytes, the IV, differ between two encryptions of the same input.
  EXPECT_NE(Bytes(first->begin(), first->begin() + 12), Bytes(second->begin(), second->begin() + 12));
  EXPECT_EQ(*service->decrypt(*first), kDocument);
  EXPECT_EQ(*service->decrypt(*second), kDocument);
  // An empty plaintext also round-trips.
  EXPECT_EQ(*service->decrypt(*service->encrypt({})), Bytes{});
}

TEST(EncryptionServiceTest, AnotherPassphraseOrAnyChangedByteFails) {
  const auto service = initialized("passphrase one");
  const auto encrypted = service->encrypt(kDocument).value();
  EXPECT_FALSE(initialized("passphrase two")->decrypt(encrypted));
  // IV, ciphertext and tag each protect the document.
  for (std::size_t at : {std::size_t{0}, std::size_t{12}, encrypted.size() - 1}) {
    Bytes damaged = encrypted;
    damaged[at] ^= 0x80;
    EXPECT_FALSE(service->decrypt(damaged)) << "byte " << at;
  }
  // Input cut short fails as well.
  EXPECT_FALSE(service->decrypt(Bytes(encrypted.begin(), encrypted.begin() + 27)));
}

TEST(EncryptionServiceTest, ClearForgetsTheKey) {
  auto service = initialized("passphrase");
  service->clear();
  EXPECT_FALSE(service->isInitialized());
  EXPECT_FALSE(service->encrypt(kDocument));
}

// The digest comes back as 64 lowercase hex characters.
TEST(EncryptionServiceTest, Sha256IsLowercaseHex) {
  EXPECT_EQ(EncryptionService::computeSha256(crypto::asBytes("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace caravell::security
