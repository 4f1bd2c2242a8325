// Document encryption through EncryptionService against raw OpenSSL AES-256-GCM
// on the same buffers (10 MB and 100 MB), and one passphrase derivation (bcrypt
// cost 10). Prints "RESULT <name> <value> <unit>"; a ratio is raw time divided by
// service time (1.0 = as fast as raw), the smaller of the two sizes.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "crypto/random.hpp"
#include "security/bcrypt_worker.hpp"
#include "security/device_key_service.hpp"
#include "security/encryption_service.hpp"
#include "security/laederlappen_service.hpp"
#include "security/vault_storage_service.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using caravell::crypto::Bytes;
constexpr int kRounds = 5;

double seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a caller of OpenSSL itself would write: a fresh output buffer, IV ‖ ciphertext ‖ tag.
Bytes rawEncrypt(const Bytes& key, const Bytes& plain) {
  Bytes out(12 + plain.size() + 16);
  RAND_bytes(out.data(), 12);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), out.data());
  EVP_EncryptUpdate(ctx, out.data() + 12, &len, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + 12 + plain.size(), &len);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + plain.size());
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

Bytes rawDecrypt(const Bytes& key, const Bytes& sealed) {
  const std::size_t n = sealed.size() - 28;
  Bytes out(n);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data());
  EVP_DecryptUpdate(ctx, out.data(), &len, sealed.data() + 12, static_cast<int>(n));
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(sealed.data() + 12 + n));
  const bool ok = EVP_DecryptFinal_ex(ctx, out.data() + n, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) std::fprintf(stderr, "raw decryption failed\n");
  return out;
}

}  // namespace

int main() {
  using namespace caravell;
  const crypto::SecretString passphrase("bench passphrase \xC3\xBF");
  security::EncryptionService service;
  if (!service.initializeFromLaederlappen(passphrase)) return 1;
  // The service keeps its key to itself; the key's value does not change AES-GCM's speed.
  Bytes key(32);
  RAND_bytes(key.data(), 32);

  double encryptRatio = 1e9;
  double decryptRatio = 1e9;
  for (const std::size_t megabytes : {std::size_t{10}, std::size_t{100}}) {
    const Bytes plain = randomBytes(megabytes * 1'000'000);
    double rawEnc = 1e9, svcEnc = 1e9, rawDec = 1e9, svcDec = 1e9;
    const Bytes rawSealed = rawEncrypt(key, plain);
    const Bytes svcSealed = service.encrypt(plain).value();
    for (int round = 0; round < kRounds; ++round) {
      // Alternating, so load from other processes hits both sides alike.
      rawEnc = std::min(rawEnc, seconds([&] { (void)rawEncrypt(key, plain); }));
      svcEnc = std::min(svcEnc, seconds([&] { (void)service.encrypt(plain); }));
      rawDec = std::min(rawDec, seconds([&] { (void)rawDecrypt(key, rawSealed); }));
      svcDec = std::min(svcDec, seconds([&] { (void)service.decrypt(svcSealed); }));
    }
    const double mb = static_cast<double>(megabytes);
    std::printf("# %zu MB: encrypt raw %.0f MB/s, service %.0f MB/s; decrypt raw %.0f MB/s, service %.0f MB/s\n",
                megabytes, mb / rawEnc, mb / svcEnc, mb / rawDec, mb / svcDec);
    encryptRatio = std::min(encryptRatio, rawEnc / svcEnc);
    decryptRatio = std::min(decryptRatio, rawDec / svcDec);
  }
  std::printf("RESULT crypto_encrypt_ratio %.3f ratio\n", encryptRatio);
  std::printf("RESULT crypto_decrypt_ratio %.3f ratio\n", decryptRatio);

  // One derivation as the login runs it: bcrypt on the worker, then the surrogate.
  const auto scratch = std::filesystem::temp_directory_path() / ("caravell-bench-" + randomHex(6));
  security::VaultStorageService vault(security::VaultOptions{.rootDir = scratch});  // never loaded here
  security::DeviceKeyService deviceKey(vault);
  security::BcryptWorker worker;
  security::LaederlappenService laederlappen(deviceKey, worker);
  const auto surrogate = "11-48-85-122-159-196-233-14-51-88-125-162-199-236-17-54-91-128-165-202-239-20-57-94-131-168-"
                         "205-242-23-60-97-134";
  const auto start = Clock::now();
  const auto derived = laederlappen.generateUserLaederlappen(crypto::SecretString("Passwort f\xC3\xBCr die Praxis"),
                                                             "Xk9vQ2mT7pL4sR1nB8cW3e", surrogate);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!derived) return 1;
  std::printf("RESULT laederlappen_derive_ms %.0f ms\n", ms);
  return 0;
}
