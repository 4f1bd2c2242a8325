/*
 * Encrypts and decrypts backup files as one streamed AES-256-GCM message: a header that starts
 * with the salt followed by the IV, then the ciphertext, then a trailing tag. The key comes from
 * the database key through PBKDF2 with the file's own salt, and it is cleared as soon as the
 * cipher context holds it. sealEnvelope reports the size and SHA-256 of every byte it wrote.
 * openEnvelope first rejects plain ZIP and SQLite files, then holds back the tail as the tag while
 * it decrypts the rest.
 */
#include "crypto/envelope.hpp"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "crypto/aes_gcm.hpp"
#include "crypto/digest.hpp"
#include "crypto/pbkdf2.hpp"
#include "crypto/random.hpp"

namespace caravell::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

constexpr std::size_t kChunk = std::size_t{1} << 20;

// Puts a machine-readable code such as kEnvelopeTooShort next to the message, for failures caused
// by the file's content.
Failure envelopeFailure(std::string message, std::string_view code) {
  auto failure = makeFailure(FailureKind::Encryption, std::move(message), std::string(code));
  failure.expected = true;  // a foreign or damaged file is the user's situation, not a fault
  return failure;
}

Failure internalFailure(const char* what) { return makeFailure(FailureKind::Encryption, what); }

// Buffers that held plaintext are wiped before they go.
struct WipedBuffer {
  explicit WipedBuffer(std::size_t size) : bytes(size) {}
  ~WipedBuffer() { wipe(bytes.data(), bytes.size()); }
  Bytes bytes;
};

// An empty database key is refused before PBKDF2 runs. Otherwise the salt from the file header
// yields a kAesKeySize key.
Result<SecretBytes> deriveKey(const SecretString& databaseKey, ByteView salt) {
  if (databaseKey.empty()) {
    return err(FailureKind::Encryption,
               "No encryption key available \xE2\x80\x94 user must be authenticated to create/restore backups");
  }
  return pbkdf2HmacSha256(databaseKey.bytes(), salt, kEnvelopeIterations, kAesKeySize);
}

// Checks no sizes itself: the key comes from deriveKey and the IV from the fixed header layout.
Result<CipherCtx> startGcm(const SecretBytes& key, ByteView iv, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return err(internalFailure("Could not start AES-256-GCM"));
  }
  return ctx;
}

// Reads until `buffer` is full or the stream ends; answers the bytes read.
std::size_t readSome(std::istream& in, std::uint8_t* buffer, std::size_t size) {
  // istream::read stops at the end of the stream and sets failbit there, so after one short read
  // every later read answers 0.
  in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount());
}

bool writeAll(std::ostream& out, const std::uint8_t* data, std::size_t size) {
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

LeadingFormat sniffLeadingFormat(ByteView first) {
  static constexpr std::string_view kSqlite("SQLite format 3\0", 16);
  if (first.size() >= 4 && first[0] == 'P' && first[1] == 'K' &&
      ((first[2] == 3 && first[3] == 4) || (first[2] == 5 && first[3] == 6) || (first[2] == 7 && first[3] == 8))) {
    return LeadingFormat::Zip;
  }
  // The SQLite signature is 16 bytes including its trailing NUL, which is why kSqlite is given an
  // explicit length.
  if (first.size() >= kSqlite.size() && asText(first.first(kSqlite.size())) == kSqlite) {
    return LeadingFormat::SqliteDatabase;
  }
  return LeadingFormat::Unknown;
}

Result<EnvelopeWritten> sealEnvelope(const SecretString& databaseKey, std::istream& plain, std::ostream& out) {
  std::array<std::uint8_t, kEnvelopeHeaderSize> header{};
  try {
    // The random salt and IV are redrawn until they match neither signature, so openEnvelope never
    // mistakes a sealed file for a plain ZIP or database.
    do {
      fillRandom(header);
    } while (sniffLeadingFormat(header) != LeadingFormat::Unknown);
  } catch (const std::exception&) {
    return err(internalFailure("The system's random source failed"));
  }
  const ByteView salt(header.data(), kEnvelopeSaltSize);
  const ByteView iv(header.data() + kEnvelopeSaltSize, kEnvelopeIvSize);
  auto key = deriveKey(databaseKey, salt);
  if (!key) return err(key.error());
  auto ctx = startGcm(*key, iv, true);
  // The context holds its own key schedule, so the derived key can be wiped now, before any data
  // is read.
  key->clear();
  if (!ctx) return err(ctx.error());

  Sha256Hasher hasher;
  EnvelopeWritten written;
  // Every written byte passes through here, so the size and SHA-256 describe the file exactly as
  // stored, header and tag included.
  auto emit = [&](const std::uint8_t* data, std::size_t size) {
    if (size == 0) return true;
    if (!writeAll(out, data, size)) return false;
    hasher.update(ByteView(data, size));
    written.size += size;
    return true;
  };
  const Failure writeFailure = internalFailure("Could not write the encrypted file");
  if (!emit(header.data(), header.size())) return err(writeFailure);

  WipedBuffer in(kChunk);
  Bytes cipher(kChunk);
  for (;;) {
    const std::size_t got = readSome(plain, in.bytes.data(), kChunk);
    if (got > 0) {
      int produced = 0;
      if (EVP_EncryptUpdate(ctx->get(), cipher.data(), &produced, in.bytes.data(), static_cast<int>(got)) != 1) {
        return err(internalFailure("AES-256-GCM encryption failed"));
      }
      if (!emit(cipher.data(), static_cast<std::size_t>(produced))) return err(writeFailure);
    }
    // A short read means the input has ended. For example, 2.5 MiB arrives as 1 MiB, 1 MiB and 0.5
    // MiB, while exactly 2 MiB needs a third read that returns 0.
    if (got < kChunk) break;
  }
  // Reaching the end of input also sets failbit, so only badbit marks a real read error.
  if (plain.bad()) return err(internalFailure("Could not read the file to encrypt"));
  int finalLen = 0;
  std::array<std::uint8_t, kEnvelopeTagSize> tag{};
  if (EVP_EncryptFinal_ex(ctx->get(), cipher.data(), &finalLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1) {
    return err(internalFailure("AES-256-GCM encryption failed"));
  }
  // GCM's final step produces no bytes here, so emit skips it, and the tag is written last.
  if (!emit(cipher.data(), static_cast<std::size_t>(finalLen)) || !emit(tag.data(), tag.size())) {
    return err(writeFailure);
  }
  out.flush();
  if (!out) return err(writeFailure);
  written.sha256Hex = toHex(hasher.finish());
  return written;
}

Result<> openEnvelope(const SecretString& databaseKey, std::istream& sealed, std::ostream& plain) {
  std::array<std::uint8_t, kEnvelopeHeaderSize> header{};
  const std::size_t headerRead = readSome(sealed, header.data(), header.size());
  // Told apart before the slow key derivation, so a wrong pick answers at once.
  switch (sniffLeadingFormat(ByteView(header.data(), headerRead))) {
    case LeadingFormat::Zip:
      return err(envelopeFailure("This is a plain ZIP archive, not an encrypted backup", kEnvelopePlainZip));
    case LeadingFormat::SqliteDatabase:
      return err(envelopeFailure("This is a plain database file, not an encrypted backup", kEnvelopePlainDatabase));
    case LeadingFormat::Unknown:
      break;
  }
  const Failure tooShort = envelopeFailure("The file is too short to be an encrypted backup", kEnvelopeTooShort);
  // This check comes after the sniff so that a short file starting like ZIP or SQLite still gets
  // that more specific answer.
  if (headerRead < header.size()) return err(tooShort);

  // The tag is the last 16 bytes: keep that many back until the input ends.
  WipedBuffer out(kChunk + kEnvelopeTagSize);
  Bytes window(kChunk + kEnvelopeTagSize);
  std::size_t held = readSome(sealed, window.data(), window.size());
  // At least a full tag must follow the header; an empty ciphertext is allowed.
  if (held < kEnvelopeTagSize) return err(tooShort);

  auto key = deriveKey(databaseKey, ByteView(header.data(), kEnvelopeSaltSize));
  if (!key) return err(key.error());
  auto ctx = startGcm(*key, ByteView(header.data() + kEnvelopeSaltSize, kEnvelopeIvSize), false);
  key->clear();
  if (!ctx) return err(ctx.error());

  const Failure writeFailure = internalFailure("Could not write the decrypted file");
  for (;;) {
    // Everything but the last 16 held bytes is ciphertext for sure.
    const std::size_t body = held - kEnvelopeTagSize;
    if (body > 0) {
      int produced = 0;
      if (EVP_DecryptUpdate(ctx->get(), out.bytes.data(), &produced, window.data(), static_cast<int>(body)) != 1) {
        return err(internalFailure("AES-256-GCM decryption failed"));
      }
      if (!writeAll(plain, out.bytes.data(), static_cast<std::size_t>(produced))) return err(writeFailure);
      // The tag-sized tail that was held back moves to the front, and the next read fills the
      // window behind it.
      std::copy(window.begin() + static_cast<std::ptrdiff_t>(body),
                window.begin() + static_cast<std::ptrdiff_t>(held), window.begin());
      held = kEnvelopeTagSize;
    }
    const std::size_t got = readSome(sealed, window.data() + held, window.size() - held);
    held += got;
    // Take 1 MiB + 40 bytes after the header. The first pass decrypts 1 MiB and keeps 16 bytes,
    // the next read adds 24, the second pass decrypts 24 and keeps 16, and a read of 0 ends the
    // loop with the tag at the window's start.
    if (got == 0) break;
  }
  if (sealed.bad()) return err(internalFailure("Could not read the encrypted file"));
  if (EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kEnvelopeTagSize), window.data()) != 1) {
    return err(internalFailure("AES-256-GCM decryption failed"));
  }
  int finalLen = 0;
  // A wrong database key and altered bytes both surface only here, as a tag mismatch reported with
  // kEnvelopeNotAuthentic.
  if (EVP_DecryptFinal_ex(ctx->get(), out.bytes.data(), &finalLen) != 1) {
    return err(envelopeFailure("The backup cannot be decrypted: it is damaged or belongs to another account",
                               kEnvelopeNotAuthentic));
  }
  plain.flush();
  if (!plain) return err(writeFailure);
  return {};
}

}  // namespace caravell::crypto
