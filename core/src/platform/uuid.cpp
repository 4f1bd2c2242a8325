/*
 * Makes and recognises UUID text: 16 random bytes get version and variant bits and print as
 * 8-4-4-4-12 hex groups; the check looks at shape only.
 */
#include "platform/uuid.hpp"

#include <array>
#include <cctype>
#include <cstdint>

#include "crypto/random.hpp"

namespace caravell {

std::string newUuidV4() {
  std::array<std::uint8_t, 16> bytes{};
  fillRandom(bytes);
  // Version nibble 4 in byte 6, variant bits 10 in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0f];
  }
  return out;
}

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace caravell
