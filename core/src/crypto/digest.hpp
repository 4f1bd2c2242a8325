#pragma once
// SHA-256, HMAC-SHA-256 and HKDF-SHA-256 over OpenSSL.
#include <array>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);

// SHA-256 over data that arrives in pieces (files, streams).
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  void update(ByteView data);
  // The digest of everything fed so far; the hasher must not be fed afterwards.
  Sha256Digest finish();

 private:
  void* ctx_;
};
Sha256Digest hmacSha256(ByteView key, ByteView message);
// RFC 5869 extract-and-expand; `length` bytes of output key material.
Result<SecretBytes> hkdfSha256(ByteView inputKey, ByteView salt, ByteView info, std::size_t length);

// Compares in a time that depends only on the length, not on where the inputs differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace caravell::crypto
