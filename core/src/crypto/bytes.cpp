/*
 * Implements the hex and Base64 conversions, the wipe primitive and the assignments of the two
 * secret holders. Base64 goes through OpenSSL's block functions, and the decoder checks the text
 * itself before handing it over. Every secret assignment wipes the target before it takes new
 * content.
 */
#include "crypto/bytes.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace caravell::crypto {

std::string toHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // The high nibble comes first: 0xa7 becomes "a7".
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

std::optional<Bytes> fromHex(std::string_view text) {
  // Odd lengths fail up front, so text[i + 1] is always in range. For example, "0aFf" gives {0x0a,
  // 0xff}.
  if (text.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::string base64Encode(ByteView bytes) {
  // Four characters for each started group of three bytes: 5 bytes need 8 characters.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (!bytes.empty()) {
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
  }
  return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return Bytes{};
  // EVP_DecodeBlock skips leading blanks and keeps padding as zero bytes: check the
  // alphabet first and trim the padding by hand.
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                       c == '/';
    if (alpha && padding == 0) continue;
    // '=' is allowed only in the last two positions, and once one is seen nothing but '=' may
    // follow. "QQ==" passes, while "Q=Q=", "QQ=Q" and "Q===" fail.
    if (c == '=' && i >= text.size() - 2) {
      ++padding;
      continue;
    }
    return std::nullopt;
  }
  Bytes out(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. "QQ==" decodes to 3 bytes, and removing 2 for
  // padding leaves 1.
  out.resize(static_cast<std::size_t>(written) - padding);
  return out;
}

void wipe(void* data, std::size_t size) {
  // Null or zero-size ranges do nothing.
  if (data && size) OPENSSL_cleanse(data, size);
}

SecretString& SecretString::operator=(const SecretString& other) {
  if (this != &other) {
    clear();
    value_ = other.value_;
  }
  return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
  if (this != &other) {
    clear();
    // The source's text is copied into this object, then the source is wiped and emptied.
    value_ = other.value_;
    other.clear();
  }
  return *this;
}

void SecretString::clear() noexcept {
  wipe(value_.data(), value_.size());
  value_.clear();
}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
  if (this != &other) {
    clear();
    value_ = other.value_;
  }
  return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    clear();
    // The buffer itself moves over, and the source is then cleared so it is left empty.
    value_ = std::move(other.value_);
    other.value_.clear();
  }
  return *this;
}

void SecretBytes::clear() noexcept {
  wipe(value_.data(), value_.size());
  value_.clear();
}

}  // namespace caravell::crypto
