#pragma once
// SipHash over OpenSSL, fed in pieces. `value()` may be asked at any point and
// feeding goes on afterwards, so one prefix can end in several ways.
#include <array>
#include <cstdint>
#include <memory>

#include "crypto/bytes.hpp"

struct evp_mac_ctx_st;

namespace caravell::crypto {

class SipHash {
 public:
  // `compressionRounds`-`finalizationRounds`, e.g. 1-3 or 2-4.
  SipHash(const std::array<std::uint8_t, 16>& key, int compressionRounds, int finalizationRounds);
  ~SipHash();
  SipHash(const SipHash&) = delete;
  SipHash& operator=(const SipHash&) = delete;

  void update(ByteView data);
  // The 64-bit result as a number (SipHash's output word).
  std::uint64_t value() const;

 private:
  evp_mac_ctx_st* ctx_ = nullptr;
};

}  // namespace caravell::crypto
