#pragma once
// Password protection for PDFs (qpdf): standard security handler V4/R4, one
// crypt filter "StdCF" with AES-128 (AESV2) for streams and strings, metadata
// encrypted, user and owner password the same. Granted: printing (also high
// quality), copying, extraction for accessibility; refused: modifying,
// annotating, form filling, assembling.
//
// The file identifier is kept when the document has one. Otherwise it is new:
// bytes 0–7 the big-endian SipHash-1-3 (keys 0) of the document's byte count
// (8 bytes, little-endian) and the document; bytes 8–15 the same hash continued
// with the time in nanoseconds since 1970 (8 bytes, little-endian); both
// identifier strings hold it.
#include <array>
#include <string_view>

#include "common/result.hpp"
#include "crypto/bytes.hpp"
#include "platform/clock.hpp"

namespace caravell::documents {

using PdfIdentifier = std::array<std::uint8_t, 16>;

PdfIdentifier newPdfIdentifier(crypto::ByteView pdf, TimePoint now);

// Failures carry the plain texts: "user_password is empty", "load_mem failed: …",
// "encryption state failed: …", "save_to failed: …". Never a partial document.
Result<crypto::Bytes> encryptPdfBytes(crypto::ByteView pdf, std::string_view userPassword,
                                      const Clock& clock = systemClock());

// The service the invoice e-mail uses: "Password is empty", or "PDF encryption
// failed" (reported as "pdf-encryption") for anything else.
class PdfEncryptionService {
 public:
  explicit PdfEncryptionService(const Clock& clock = systemClock()) : clock_(clock) {}
  Result<crypto::Bytes> encryptPdf(crypto::ByteView bytes, std::string_view password) const;

 private:
  const Clock& clock_;
};

}  // namespace caravell::documents
