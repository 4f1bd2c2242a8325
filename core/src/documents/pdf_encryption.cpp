/*
 * Produces an AES-protected copy of a PDF held in memory by way of qpdf, and makes a file
 * identifier for documents that have none. encryptPdfBytes loads the bytes and keeps or creates
 * the trailer's /ID pair. It then configures a writer with one password for both roles and writes
 * to a memory buffer. Because qpdf writes a fresh second identifier, the kept one is patched back
 * into the output afterwards. newPdfIdentifier hashes the length and content, then continues the
 * same hash with the clock time. PdfEncryptionService runs this with its own clock, turns every
 * failure into one generic message and reports the detailed cause.
 */
#include "documents/pdf_encryption.hpp"

// Use std::shared_ptr throughout qpdf's interface.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>

#include "common/logger.hpp"
#include "crypto/siphash.hpp"

namespace caravell::documents {
namespace {

// Lowest byte first, always 8 bytes: 0x0102 becomes 02 01 00 00 00 00 00 00.
void appendLittleEndian(crypto::Bytes& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must provide 8 writable bytes; the most significant byte comes first, so 0x0102 ends
// with out[6] = 01 and out[7] = 02.
void putBigEndian(std::uint8_t* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * (7 - i)));
}

Failure pdfFailure(std::string message) { return makeFailure(FailureKind::Encryption, std::move(message)); }

// R4 passwords are PDFDocEncoding, which is what viewers send for typed
// umlauts; text that it cannot hold goes in as UTF-8.
std::string passwordBytes(std::string_view utf8) {
  std::string encoded;
  // utf8_to_pdf_doc reports false when some character has no PDFDocEncoding form; the untouched
  // UTF-8 is then used instead.
  if (QUtil::utf8_to_pdf_doc(std::string(utf8), encoded)) return encoded;
  return std::string(utf8);
}

// qpdf keeps the first identifier string and always writes a fresh second one.
// Writes the wanted second string over it; same length only, so no offset moves.
void restoreSecondIdentifier(crypto::Bytes& out, const std::string& id1, const std::string& id2) {
  const std::string wanted = QUtil::hex_encode(id2);
  // The patch only matches if the writer put /ID as two hex strings in exactly this spacing; any
  // other form means the search below finds nothing and the output stays as written.
  const std::string prefix = "/ID [<" + QUtil::hex_encode(id1) + "><";
  const std::string_view text(reinterpret_cast<const char*>(out.data()), out.size());
  // rfind takes the last /ID in the file, which is the one in the final trailer.
  const std::size_t at = text.rfind(prefix);
  if (at == std::string_view::npos) return;
  const std::size_t start = at + prefix.size();
  const std::size_t close = text.find('>', start);
  // A 16-byte identifier is 32 hex characters, so exactly 32 characters must stand before '>'. A
  // different length would shift every later byte the cross-reference offsets point to, so the
  // output is left alone.
  if (close == std::string_view::npos || close - start != wanted.size()) return;
  std::copy(wanted.begin(), wanted.end(), out.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

PdfIdentifier newPdfIdentifier(crypto::ByteView pdf, TimePoint now) {
  // One hash state serves both halves: bytes 8–15 continue from bytes 0–7, so they depend on the
  // document as well as on the time.
  crypto::SipHash hash({}, 1, 3);
  crypto::Bytes count;
  // The byte count goes in before the content, as the header describes.
  appendLittleEndian(count, pdf.size());
  hash.update(count);
  hash.update(pdf);
  PdfIdentifier id{};
  putBigEndian(id.data(), hash.value());
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  crypto::Bytes time;
  // Times before 1970 give a negative count and are clamped to 0.
  appendLittleEndian(time, nanos > 0 ? static_cast<std::uint64_t>(nanos) : 0);
  hash.update(time);
  // value() is read partway through and the state is then fed the time, so this second value
  // covers length, document and time.
  putBigEndian(id.data() + 8, hash.value());
  return id;
}

Result<crypto::Bytes> encryptPdfBytes(crypto::ByteView pdf, std::string_view userPassword, const Clock& clock) {
  // An empty password is refused before the document is parsed at all.
  if (userPassword.empty()) return err(pdfFailure("user_password is empty"));

  QPDF document;
  try {
    document.setSuppressWarnings(true);
    // The name is only a label for qpdf's messages; the bytes come from memory.
    document.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  } catch (const std::exception& e) {
    return err(pdfFailure(std::string("load_mem failed: ") + e.what()));
  }

  std::string id1;
  std::string id2;
  std::unique_ptr<QPDFWriter> writer;
  try {
    auto trailer = document.getTrailer();
    auto id = trailer.getKey("/ID");
    // A non-empty first identifier is kept as it is; when the second is missing or not a string,
    // the first is repeated.
    if (id.isArray() && id.getArrayNItems() >= 1 && id.getArrayItem(0).isString() &&
        !id.getArrayItem(0).getStringValue().empty()) {
      id1 = id.getArrayItem(0).getStringValue();
      const bool hasSecond = id.getArrayNItems() >= 2 && id.getArrayItem(1).isString();
      id2 = hasSecond ? id.getArrayItem(1).getStringValue() : id1;
    } else {
      // Both strings hold the one new identifier, and the trailer gets it so the writer carries it
      // over.
      const auto fresh = newPdfIdentifier(pdf, clock.now());
      id1 = id2 = std::string(reinterpret_cast<const char*>(fresh.data()), fresh.size());
      trailer.replaceKey("/ID", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                    QPDFObjectHandle::newString(id1), QPDFObjectHandle::newString(id2)}));
    }
    writer = std::make_unique<QPDFWriter>(document);
    writer->setOutputMemory();
    // The same converted bytes serve as user and owner password, so a viewer that sends the typed
    // password in PDFDocEncoding matches either one.
    const std::string password = passwordBytes(userPassword);
    writer->setR4EncryptionParametersInsecure(password.c_str(), password.c_str(),
                                              /*allow_accessibility=*/true, /*allow_extract=*/true,
                                              /*allow_assemble=*/false, /*allow_annotate_and_form=*/false,
                                              /*allow_form_filling=*/false, /*allow_modify_other=*/false,
                                              qpdf_r3p_full, /*encrypt_metadata=*/true, /*use_aes=*/true);
  } catch (const std::exception& e) {
    return err(pdfFailure(std::string("encryption state failed: ") + e.what()));
  }

  // qpdf encrypts every string and stream while it writes, so both steps fail here.
  crypto::Bytes out;
  try {
    // Encryption happens during write(), so a failure in any string or stream surfaces from this
    // call.
    writer->write();
    const auto buffer = writer->getBufferSharedPointer();
    out.assign(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception& e) {
    return err(pdfFailure(std::string("save_to failed: ") + e.what()));
  }
  // Runs on the finished copy; if the pattern is absent or the length differs, the bytes stay as
  // qpdf wrote them.
  restoreSecondIdentifier(out, id1, id2);
  return out;
}

Result<crypto::Bytes> PdfEncryptionService::encryptPdf(crypto::ByteView bytes, std::string_view password) const {
  // Checked here as well so an empty password gets the service's own message and code rather than
  // the inner text.
  if (password.empty()) return err(makeFailure(FailureKind::Encryption, "Password is empty", "ENCRYPTION_ERROR"));
  auto encrypted = encryptPdfBytes(bytes, password, clock_);
  if (!encrypted) {
    auto failure = makeFailure(FailureKind::Encryption, "PDF encryption failed", "ENCRYPTION_ERROR");
    // Only the report carries the inner message; the caller sees the generic failure.
    reportFailure("pdf-encryption", failure, {{"cause", encrypted.error().message}});
    return err(failure);
  }
  return encrypted;
}

}  // namespace caravell::documents
