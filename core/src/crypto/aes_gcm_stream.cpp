/*
 * Drives one AES-256-GCM message through OpenSSL in pieces. A factory checks key and IV sizes and
 * opens a context in encrypt or decrypt mode. update may then run any number of times, and the
 * finish call matching that mode ends the message. The context sits in a shared Context, so copies
 * of a GcmStream advance the same cipher state.
 */
#include "crypto/aes_gcm_stream.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace caravell::crypto {
namespace {

constexpr std::size_t kSlice = std::size_t{1} << 30;

Failure cryptoFailure(const char* what) { return makeFailure(FailureKind::Encryption, what); }

}  // namespace

// Owns the EVP context and frees it when the last GcmStream sharing it goes, including when a
// factory fails after creating it.
struct GcmStream::Context {
  EVP_CIPHER_CTX* ctx = nullptr;
  ~Context() { EVP_CIPHER_CTX_free(ctx); }
};


Result<GcmStream> GcmStream::encryptor(ByteView key, ByteView iv) {
  if (key.size() != kAesKeySize) return err(cryptoFailure("AES-256-GCM needs a 32-byte key"));
  if (iv.size() != kGcmIvSize) return err(cryptoFailure("AES-256-GCM needs a 12-byte IV"));
  auto context = std::make_shared<Context>();
  context->ctx = EVP_CIPHER_CTX_new();
  if (!context->ctx || EVP_CipherInit_ex(context->ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), 1) != 1) {
    return err(cryptoFailure("Could not start AES-256-GCM"));
  }
  return GcmStream(std::move(context));
}

Result<GcmStream> GcmStream::decryptor(ByteView key, ByteView iv) {
  if (key.size() != kAesKeySize) return err(cryptoFailure("AES-256-GCM needs a 32-byte key"));
  if (iv.size() != kGcmIvSize) return err(cryptoFailure("AES-256-GCM needs a 12-byte IV"));
  auto context = std::make_shared<Context>();
  context->ctx = EVP_CIPHER_CTX_new();
  if (!context->ctx || EVP_CipherInit_ex(context->ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), 0) != 1) {
    return err(cryptoFailure("Could not start AES-256-GCM"));
  }
  return GcmStream(std::move(context));
}

Result<> GcmStream::update(ByteView in, std::uint8_t* out) {
  // Slices of 2^30 bytes keep each length within int. Each slice must come out as long as it went
  // in, because GCM holds nothing back.
  for (std::size_t offset = 0; offset < in.size(); offset += kSlice) {
    const auto n = static_cast<int>(std::min(kSlice, in.size() - offset));
    int written = 0;
    if (EVP_CipherUpdate(ctx_->ctx, out + offset, &written, in.data() + offset, n) != 1 || written != n) {
      return err(cryptoFailure("AES-256-GCM failed"));
    }
  }
  return {};
}

Result<> GcmStream::finishEncrypt(std::uint8_t* tag) {
  // GCM's final step writes no bytes; this buffer only gives OpenSSL a valid place to point at.
  std::uint8_t none[16];
  int finalLen = 0;
  if (EVP_EncryptFinal_ex(ctx_->ctx, none, &finalLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx_->ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), tag) != 1) {
    return err(cryptoFailure("AES-256-GCM encryption failed"));
  }
  return {};
}

Result<> GcmStream::finishDecrypt(ByteView tag) {
  if (tag.size() != kGcmTagSize) return err(cryptoFailure("AES-256-GCM needs a 16-byte tag"));
  auto* tagData = const_cast<std::uint8_t*>(tag.data());
  std::uint8_t none[16];
  int finalLen = 0;
  // The expected tag has to be set before the final step, which is where the comparison happens.
  if (EVP_CIPHER_CTX_ctrl(ctx_->ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tagData) != 1 ||
      EVP_DecryptFinal_ex(ctx_->ctx, none, &finalLen) != 1) {
    return err(cryptoFailure("AES-256-GCM authentication failed: wrong key or damaged data"));
  }
  return {};
}

}  // namespace caravell::crypto
