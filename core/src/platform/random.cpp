/*
 * Fills a buffer from getrandom and spells each byte as two lower-case hex digits, so randomHex(6)
 * gives 12 characters and randomHex(0) gives "".
 */
#include "platform/random.hpp"

#include <sys/random.h>

#include <stdexcept>
#include <vector>

namespace caravell {

std::string randomHex(std::size_t byteCount) {
  std::vector<unsigned char> bytes(byteCount);
  std::size_t filled = 0;
  while (filled < byteCount) {
    // getrandom may return fewer bytes than asked; the loop keeps asking for the rest.
    const auto got = getrandom(bytes.data() + filled, byteCount - filled, 0);
    if (got < 0) throw std::runtime_error("the system's random source failed");
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(byteCount * 2);
  for (unsigned char b : bytes) {
    // High nibble first: 0xA7 becomes "a7".
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

}  // namespace caravell
