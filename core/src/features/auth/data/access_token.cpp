/*
 * Reads the expiry of a JSON web token. The middle, base64url-encoded part is decoded with OpenSSL
 * and parsed as JSON, and any malformed step yields nothing instead of an error or exception.
 */
#include "features/auth/data/access_token.hpp"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace caravell {
namespace {

// Accepts only the unpadded URL-safe alphabet: a '+', '/' or '=' in the input makes it unreadable.
// Padding is added back because EVP_DecodeBlock wants whole four-character groups. For example,
// "abc" becomes "abc=", decodes to 3 bytes, and the one '=' trims that to 2.
std::optional<std::string> decodeBase64Url(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/' || c == '=') return std::nullopt;
  }
  while (text.size() % 4) text += '=';
  std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
  const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(length);
  // EVP_DecodeBlock counts the padding as zero bytes; drop them again.
  for (auto it = text.rbegin(); it != text.rend() && *it == '=' && size > 0; ++it) --size;
  return std::string(reinterpret_cast<char*>(out.data()), size);
}

}  // namespace

std::optional<long long> accessTokenExpiry(const std::string& token) {
  const auto first = token.find('.');
  if (first == std::string::npos) return std::nullopt;
  const auto second = token.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const auto payload = decodeBase64Url(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  const auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number()) return std::nullopt;
  return claims["exp"].get<long long>();
}

}  // namespace caravell
