#include "crypto/bcrypt.hpp"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace caravell::crypto {
namespace {

constexpr std::string_view kAlphabet = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

Result<std::string> bcrypt2a(std::string_view password, std::string_view salt, int cost) {
  if (cost < 4 || cost > 31) return err(FailureKind::Encryption, "bcrypt cost must lie between 4 and 31");
  if (password.find('\0') != std::string_view::npos) {
    return err(FailureKind::Encryption, "bcrypt cannot hash a password that contains a NUL byte");
  }
  if (salt.size() < kBcryptSaltChars) return err(FailureKind::Encryption, "bcrypt salt is shorter than 22 characters");
  std::string salt22(salt.substr(0, kBcryptSaltChars));
  for (char c : salt22) {
    if (kAlphabet.find(c) == std::string_view::npos) {
      return err(FailureKind::Encryption, "bcrypt salt holds a character outside its alphabet");
    }
  }
  // Only the top two bits of the 22nd character carry salt; a standard
  // implementation prints it back in that canonical form.
  salt22.back() = kAlphabet[kAlphabet.find(salt22.back()) & 0x30];

  const std::string setting = std::string("$2b$") + (cost < 10 ? "0" : "") + std::to_string(cost) + "$" + salt22;
  // bcrypt reads no further than 72 bytes; cutting here keeps long passwords within libxcrypt's limit.
  std::string key(password.substr(0, kBcryptMaxPasswordBytes));

  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* hashed = crypt_rn(key.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
  std::string out = hashed && hashed[0] != '*' ? std::string(hashed) : std::string();
  wipe(data.get(), sizeof(crypt_data));
  wipe(key.data(), key.size());
  if (out.size() != 60 || !out.starts_with("$2b$")) return err(FailureKind::Encryption, "bcrypt hashing failed");
  out[2] = 'a';
  return out;
}

}  // namespace caravell::crypto
