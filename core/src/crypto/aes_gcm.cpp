/*
 * Wraps OpenSSL's EVP AES-256-GCM in one-shot calls. start checks key and IV sizes and opens a
 * cipher context, feedAad and feed push bytes through it in int-sized slices, and aesGcmEncrypt
 * and aesGcmDecrypt run start, then AAD, then data, then the final step and tag, in that order.
 * aesGcmSeal and aesGcmOpen add the IV ‖ ciphertext ‖ tag layout on top of them, with a fresh
 * random IV for each seal.
 */
#include "crypto/aes_gcm.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "crypto/random.hpp"

namespace caravell::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// EVP lengths are ints: large documents go through in slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

Failure cryptoFailure(const char* what) { return makeFailure(FailureKind::Encryption, what); }

// Answers a context that is ready for AAD and data. The unique_ptr frees it on every early return,
// so callers never free it by hand.
Result<CipherCtx> start(ByteView key, ByteView iv, bool encrypt) {
  if (key.size() != kAesKeySize) return err(cryptoFailure("AES-256-GCM needs a 32-byte key"));
  if (iv.size() != kGcmIvSize) return err(cryptoFailure("AES-256-GCM needs a 12-byte IV"));
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return err(cryptoFailure("Could not create a cipher context"));
  const int ok = EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
  if (ok != 1) return err(cryptoFailure("Could not start AES-256-GCM"));
  return ctx;
}

bool feedAad(EVP_CIPHER_CTX* ctx, ByteView aad) {
  // A null output pointer makes EVP_CipherUpdate take the bytes as additional authenticated data,
  // so this must run before any message data. A 3 GiB AAD goes in as three 1 GiB calls.
  for (std::size_t offset = 0; offset < aad.size(); offset += kSlice) {
    const auto n = static_cast<int>(std::min(kSlice, aad.size() - offset));
    int ignored = 0;
    if (EVP_CipherUpdate(ctx, nullptr, &ignored, aad.data() + offset, n) != 1) return false;
  }
  return true;
}

bool feed(EVP_CIPHER_CTX* ctx, ByteView in, std::uint8_t* out) {
  for (std::size_t offset = 0; offset < in.size(); offset += kSlice) {
    const auto n = static_cast<int>(std::min(kSlice, in.size() - offset));
    int written = 0;
    // GCM is a stream mode, so each slice must come out exactly as long as it went in. A shorter
    // write counts as failure, which keeps `out` and `in` aligned by offset.
    if (EVP_CipherUpdate(ctx, out + offset, &written, in.data() + offset, n) != 1 || written != n) return false;
  }
  return true;
}

}  // namespace

Result<> aesGcmEncrypt(ByteView key, ByteView iv, ByteView plaintext, ByteView aad, std::uint8_t* out,
                       std::uint8_t* tag) {
  auto ctx = start(key, iv, true);
  if (!ctx) return err(ctx.error());
  int finalLen = 0;
  // For GCM the final step writes no bytes, so out + plaintext.size() only has to be a valid end
  // pointer. The tag can be read only after the final step.
  if (!feedAad(ctx->get(), aad) || !feed(ctx->get(), plaintext, out) ||
      EVP_EncryptFinal_ex(ctx->get(), out + plaintext.size(), &finalLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), tag) != 1) {
    return err(cryptoFailure("AES-256-GCM encryption failed"));
  }
  return {};
}

Result<> aesGcmDecrypt(ByteView key, ByteView iv, ByteView ciphertext, ByteView aad, ByteView tag,
                       std::uint8_t* out) {
  if (tag.size() != kGcmTagSize) return err(cryptoFailure("AES-256-GCM needs a 16-byte tag"));
  auto ctx = start(key, iv, false);
  if (!ctx) return err(ctx.error());
  // The tag must be set before the final step; OpenSSL does not write to it.
  auto* tagData = const_cast<std::uint8_t*>(tag.data());
  int finalLen = 0;
  if (!feedAad(ctx->get(), aad) || !feed(ctx->get(), ciphertext, out) ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tagData) != 1) {
    return err(cryptoFailure("AES-256-GCM decryption failed"));
  }
  // The final step compares the computed tag with the one set above. Only when it succeeds is the
  // output authentic.
  if (EVP_DecryptFinal_ex(ctx->get(), out + ciphertext.size(), &finalLen) != 1) {
    wipe(out, ciphertext.size());  // nothing unauthenticated leaves
    return err(cryptoFailure("AES-256-GCM authentication failed: wrong key or damaged data"));
  }
  return {};
}

Result<Bytes> aesGcmSeal(ByteView key, ByteView plaintext, ByteView aad) {
  // A 100-byte plaintext gives 128 bytes: IV at 0–11, ciphertext at 12–111 and tag at 112–127.
  Bytes sealed(kGcmOverhead + plaintext.size());
  try {
    fillRandom(std::span(sealed.data(), kGcmIvSize));
  } catch (const std::exception&) {
    return err(cryptoFailure("The system's random source failed"));
  }
  const ByteView iv(sealed.data(), kGcmIvSize);
  std::uint8_t* body = sealed.data() + kGcmIvSize;
  auto done = aesGcmEncrypt(key, iv, plaintext, aad, body, body + plaintext.size());
  if (!done) return err(done.error());
  return sealed;
}

Result<Bytes> aesGcmOpen(ByteView key, ByteView sealed, ByteView aad) {
  if (sealed.size() < kGcmOverhead) return err(cryptoFailure("Encrypted data is too short"));
  // Exactly 28 bytes yield an empty plaintext. The spans below split the input into the IV, the
  // body and the last 16 bytes as tag.
  const std::size_t bodySize = sealed.size() - kGcmOverhead;
  Bytes plain(bodySize);
  auto done = aesGcmDecrypt(key, sealed.first(kGcmIvSize), sealed.subspan(kGcmIvSize, bodySize), aad,
                            sealed.last(kGcmTagSize), plain.data());
  if (!done) return err(done.error());
  return plain;
}

}  // namespace caravell::crypto
