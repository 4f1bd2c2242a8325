#pragma once
// PBKDF2 with HMAC-SHA-256 (RFC 8018) over OpenSSL.
#include <cstdint>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

// `length` bytes derived from `password` and `salt` in `iterations` rounds (at least one).
Result<SecretBytes> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                     std::size_t length);

}  // namespace caravell::crypto
