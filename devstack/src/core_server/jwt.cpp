/*
 * Builds and checks HS256 tokens with OpenSSL's HMAC-SHA256 and its own unpadded base64url coding.
 * signJwt encodes a fixed header and the dumped payload, joins them with a dot and appends the
 * encoded MAC of that text. verifyJwt recomputes the MAC over the first two segments, and only if
 * it matches does it decode and parse the payload.
 */
#include "core_server/jwt.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace caravell::devstack {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Answers the raw digest bytes (32 for SHA-256), not hex, so callers encode them.
std::string hmacSha256(const std::string& key, const std::string& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &length);
  return std::string(reinterpret_cast<char*>(digest), length);
}

}  // namespace

std::string base64UrlEncode(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  // Each three-byte group becomes four characters; a tail of one byte gives two and of two bytes
  // three, with no '=' padding: "M" encodes to "TQ".
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (const auto rest = bytes.size() - i; rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    if (rest == 2) out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}

std::optional<std::string> base64UrlDecode(const std::string& text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    // A count of 64 keeps the terminating NUL out of the search, so '=', '.' and any other
    // character outside the alphabet fail the decode.
    const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
    if (!at) return std::nullopt;
    // Older bits shift off the top of the unsigned buffer harmlessly, since only the bits below
    // `bits` are read; fewer than eight left at the end are dropped.
    buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return out;
}

std::string signJwt(const nlohmann::json& payload, const std::string& secret) {
  const std::string signingInput =
      base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64UrlEncode(payload.dump());
  return signingInput + "." + base64UrlEncode(hmacSha256(secret, signingInput));
}

std::optional<nlohmann::json> verifyJwt(const std::string& token, const std::string& secret) {
  const auto first = token.find('.');
  // Searching from npos rather than npos + 1 keeps a token without any dot from wrapping round to
  // position 0.
  const auto second = token.find('.', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return std::nullopt;
  const std::string signingInput = token.substr(0, second);
  const auto signature = base64UrlDecode(token.substr(second + 1));
  const std::string expected = hmacSha256(secret, signingInput);
  // The length check must come first because CRYPTO_memcmp compares a fixed count, taking the same
  // time wherever bytes differ.
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  auto json = nlohmann::json::parse(*payload, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

}  // namespace caravell::devstack
