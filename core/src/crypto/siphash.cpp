/*
 * Wraps an OpenSSL SIPHASH MAC context set to an 8-byte output with the chosen compression and
 * finalization rounds. The constructor fetches and configures the context, update feeds bytes into
 * it, and value finalizes a duplicate so the running state stays open for more updates. The
 * destructor frees the context.
 */
#include "crypto/siphash.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdexcept>

namespace caravell::crypto {

SipHash::SipHash(const std::array<std::uint8_t, 16>& key, int compressionRounds, int finalizationRounds) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  if (!mac) throw std::runtime_error("SipHash is not available");
  ctx_ = EVP_MAC_CTX_new(mac);
  // The context holds its own reference to the fetched algorithm, so the fetch handle is released
  // at once.
  EVP_MAC_free(mac);
  if (!ctx_) throw std::runtime_error("SipHash context failed");
  unsigned int size = 8;
  unsigned int c = static_cast<unsigned int>(compressionRounds);
  unsigned int d = static_cast<unsigned int>(finalizationRounds);
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d),
      OSSL_PARAM_construct_end(),
  };
  if (EVP_MAC_init(ctx_, key.data(), key.size(), params) != 1) {
    // A throwing constructor gets no destructor call, so the context is freed here.
    EVP_MAC_CTX_free(ctx_);
    throw std::runtime_error("SipHash set-up failed");
  }
}

SipHash::~SipHash() { EVP_MAC_CTX_free(ctx_); }

void SipHash::update(ByteView data) {
  if (!data.empty() && EVP_MAC_update(ctx_, data.data(), data.size()) != 1) {
    throw std::runtime_error("SipHash update failed");
  }
}

std::uint64_t SipHash::value() const {
  EVP_MAC_CTX* copy = EVP_MAC_CTX_dup(ctx_);
  if (!copy) throw std::runtime_error("SipHash copy failed");
  std::array<std::uint8_t, 8> out{};
  std::size_t len = 0;
  const int ok = EVP_MAC_final(copy, out.data(), &len, out.size());
  EVP_MAC_CTX_free(copy);
  if (ok != 1 || len != out.size()) throw std::runtime_error("SipHash final failed");
  // OpenSSL writes the output word little-endian.
  std::uint64_t value = 0;
  // Bytes are taken from index 7 down to 0, so out[0] ends in the lowest byte: 01 00 00 00 00 00
  // 00 00 yields 1.
  for (int i = 7; i >= 0; --i) value = value << 8 | out[static_cast<std::size_t>(i)];
  return value;
}

}  // namespace caravell::crypto
