/*
 * Derives key bytes with PBKDF2-HMAC-SHA-256 by handing the inputs to OpenSSL's PKCS5_PBKDF2_HMAC,
 * after checking that the round count and every size fit the int parameters that call takes.
 */
#include "crypto/pbkdf2.hpp"

#include <openssl/evp.h>

#include <limits>

namespace caravell::crypto {

Result<SecretBytes> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                     std::size_t length) {
  constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // Each size is narrowed to int below, so anything above INT_MAX is refused as an Encryption
  // failure instead of being truncated; zero rounds and a zero output length are refused too.
  if (iterations == 0 || iterations > kIntMax || length == 0 || length > kIntMax ||
      password.size() > kIntMax || salt.size() > kIntMax) {
    return err(FailureKind::Encryption, "PBKDF2 parameters out of range");
  }
  // OpenSSL wants non-null pointers even for empty inputs.
  static const std::uint8_t kEmpty = 0;
  SecretBytes out(length);
  const int ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.empty() ? &kEmpty : password.data()),
                                   static_cast<int>(password.size()), salt.empty() ? &kEmpty : salt.data(),
                                   static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                   static_cast<int>(length), out.data());
  if (ok != 1) return err(FailureKind::Encryption, "PBKDF2 failed");
  return out;
}

}  // namespace caravell::crypto
