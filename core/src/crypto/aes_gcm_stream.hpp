#pragma once
// AES-256-GCM over data that arrives in pieces (files larger than memory should
// hold): one message, one IV, one tag, the same bytes aesGcmSeal would produce. A
// decryptor's output is not authentic until finishDecrypt succeeded.
#include <memory>

#include "common/result.hpp"
#include "crypto/aes_gcm.hpp"

namespace caravell::crypto {

class GcmStream {
 public:
  static Result<GcmStream> encryptor(ByteView key, ByteView iv);
  static Result<GcmStream> decryptor(ByteView key, ByteView iv);

  // Writes in.size() bytes to `out`.
  Result<> update(ByteView in, std::uint8_t* out);
  // Writes the 16-byte tag.
  Result<> finishEncrypt(std::uint8_t* tag);
  // Fails when the tag does not verify: everything decrypted must then be discarded.
  Result<> finishDecrypt(ByteView tag);

 private:
  struct Context;
  explicit GcmStream(std::shared_ptr<Context> ctx) : ctx_(std::move(ctx)) {}
  std::shared_ptr<Context> ctx_;
};

}  // namespace caravell::crypto
