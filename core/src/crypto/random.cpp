/*
 * Reads secure random bytes from the kernel through getrandom, and builds byte vectors and
 * lower-case hex strings on that one filler.
 */
#include "crypto/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace caravell {

void fillRandom(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // getrandom may return fewer bytes than asked or be interrupted, so the loop asks again for
    // the remainder and retries on EINTR.
    const auto got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("the system's random source failed");
    filled += static_cast<std::size_t>(got);
  }
}

std::vector<std::uint8_t> randomBytes(std::size_t byteCount) {
  std::vector<std::uint8_t> bytes(byteCount);
  fillRandom(bytes);
  return bytes;
}

std::string randomHex(std::size_t byteCount) {
  const auto bytes = randomBytes(byteCount);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(byteCount * 2);
  for (unsigned char b : bytes) {
    // Two digits per byte, high nibble first: 0xa7 becomes "a7".
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

}  // namespace caravell
