/*
 * Declares Argon2id key derivation with three cost parameters: passes over memory, memory in KiB
 * and parallel lanes.
 */
#pragma once
// Argon2id (version 0x13) over libargon2.
#include <cstdint>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

struct Argon2Params {
  std::uint32_t iterations;
  std::uint32_t memoryKiB;
  std::uint32_t lanes;
};

Result<SecretBytes> argon2id(ByteView password, ByteView salt, Argon2Params params, std::size_t length);

}  // namespace caravell::crypto
