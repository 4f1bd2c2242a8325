/*
 * Derives `length` raw key bytes from a password and salt with libargon2's Argon2id and returns
 * them as bytes that are wiped when released.
 */
#include "crypto/argon2.hpp"

#include <argon2.h>

namespace caravell::crypto {

Result<SecretBytes> argon2id(ByteView password, ByteView salt, Argon2Params params, std::size_t length) {
  SecretBytes out(length);
  // Passing no encoded buffer (nullptr, 0) asks libargon2 for the raw hash only.
  const int rc = argon2_hash(params.iterations, params.memoryKiB, params.lanes, password.data(), password.size(),
                             salt.data(), salt.size(), out.data(), out.size(), nullptr, 0, Argon2_id,
                             ARGON2_VERSION_13);
  if (rc != ARGON2_OK) {
    return err(FailureKind::Encryption, std::string("Argon2id failed: ") + argon2_error_message(rc));
  }
  return out;
}

}  // namespace caravell::crypto
