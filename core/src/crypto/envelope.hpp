#pragma once
// The backup envelope, bound to the account through its database key:
//
//   offset 0   16 bytes  salt, fresh random for every file
//   offset 16  12 bytes  IV, fresh random for every file
//   offset 28  n + 16    AES-256-GCM over the n plaintext bytes, then the tag; no associated data
//
//   key = PBKDF2-HMAC-SHA-256(password = UTF-8 bytes of the database key, salt, 600000 rounds, 32 bytes)
//
// There is no magic number and no version field; both are fixed for readers
// elsewhere. Salt and IV are still authenticated: the salt makes the key and the
// IV makes the GCM nonce, so a changed byte in either fails the tag.
//
// Both directions stream: memory stays at one buffer whatever the size. The
// opener writes plaintext as it goes, so the caller must write it somewhere
// private and use it only when the answer is a success (the tag verifies last).
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::crypto {

inline constexpr std::size_t kEnvelopeSaltSize = 16;
inline constexpr std::size_t kEnvelopeIvSize = 12;
inline constexpr std::size_t kEnvelopeHeaderSize = kEnvelopeSaltSize + kEnvelopeIvSize;
inline constexpr std::size_t kEnvelopeTagSize = 16;
inline constexpr std::uint32_t kEnvelopeIterations = 600000;

// Failure codes of the opener, all Encryption failures. The first three are
// answered before the key derivation runs.
inline constexpr std::string_view kEnvelopeTooShort = "ENVELOPE_TOO_SHORT";
inline constexpr std::string_view kEnvelopePlainZip = "ENVELOPE_PLAIN_ZIP";
inline constexpr std::string_view kEnvelopePlainDatabase = "ENVELOPE_PLAIN_DATABASE";
inline constexpr std::string_view kEnvelopeNotAuthentic = "ENVELOPE_NOT_AUTHENTIC";

struct EnvelopeWritten {
  std::string sha256Hex;   // of the envelope bytes written
  std::uint64_t size = 0;  // envelope bytes written
};

// Reads `plain` to its end and writes the envelope to `out`. The salt never
// begins like a ZIP or database file, so such files are always told apart.
Result<EnvelopeWritten> sealEnvelope(const SecretString& databaseKey, std::istream& plain, std::ostream& out);

// Reads the envelope in `sealed` to its end and writes the plaintext to
// `plain`. Fails when the database key differs, any byte changed, the input was
// cut or extended; then what was written to `plain` is worthless.
Result<> openEnvelope(const SecretString& databaseKey, std::istream& sealed, std::ostream& plain);

// What the first bytes of a file say it is, before any key work.
enum class LeadingFormat { Unknown, Zip, SqliteDatabase };
LeadingFormat sniffLeadingFormat(ByteView firstBytes);

}  // namespace caravell::crypto
