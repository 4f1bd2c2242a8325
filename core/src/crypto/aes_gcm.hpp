#pragma once
// AES-256-GCM over OpenSSL: a 12-byte IV, a 16-byte tag, sealed as IV ‖ ciphertext ‖ tag.
#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kGcmIvSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;
inline constexpr std::size_t kGcmOverhead = kGcmIvSize + kGcmTagSize;

// Encrypts `plaintext` to `out` (same length) and writes the tag. The caller owns the IV.
Result<> aesGcmEncrypt(ByteView key, ByteView iv, ByteView plaintext, ByteView aad, std::uint8_t* out,
                       std::uint8_t* tag);
// Decrypts `ciphertext` to `out` (same length); fails when the tag does not verify.
Result<> aesGcmDecrypt(ByteView key, ByteView iv, ByteView ciphertext, ByteView aad, ByteView tag,
                       std::uint8_t* out);

// A fresh random IV for every call; answers IV ‖ ciphertext ‖ tag.
Result<Bytes> aesGcmSeal(ByteView key, ByteView plaintext, ByteView aad = {});
// Reads IV ‖ ciphertext ‖ tag; fails on a short input, a wrong key or any changed byte.
Result<Bytes> aesGcmOpen(ByteView key, ByteView sealed, ByteView aad = {});

}  // namespace caravell::crypto
