#pragma once
// Standard bcrypt "$2a$" over libxcrypt.
//
// What a standard "$2a$" implementation derives (OpenBSD, bcryptjs): the
// password's bytes up to the 72nd, the first 22 salt characters with the low
// four bits of the 22nd ignored. libxcrypt's own "$2a$" differs in two places,
// so this wrapper does not use it as is: it adds a countermeasure for an old
// sign-extension bug that changes the result for some passwords with bytes of
// 0x80 and above, and it refuses passwords longer than 512 bytes. libxcrypt's
// "$2b$" is the standard algorithm; its result is returned under "$2a$".
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

inline constexpr std::size_t kBcryptSaltChars = 22;
inline constexpr std::size_t kBcryptMaxPasswordBytes = 72;

// `salt`: at least 22 characters of bcrypt's Base64 alphabet (more are ignored).
// Answers the 60-character "$2a$<cost>$<salt><hash>" text. Refuses a password
// holding a NUL byte (no C implementation can hash it) and a cost outside 4–31.
Result<std::string> bcrypt2a(std::string_view password, std::string_view salt, int cost);

}  // namespace caravell::crypto
