/*
 * Tests PDF encryption against the qpdf command-line tool. A hand-built sample PDF is encrypted
 * and written to a temp directory, and qpdf is run through a shell pipe to read back the
 * permissions, the encryption dictionary and the trailer identifiers, and to check whether a
 * password opens the file. The fixture checks that qpdf is installed before each test and supplies
 * the temp directory and a fake clock; the clock drives the time half of the generated document
 * identifier. Failure cases check the messages of the low-level function and of the service
 * wrapper separately.
 */
#include "documents/pdf_encryption.hpp"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace caravell::documents {
namespace {

namespace fs = std::filesystem;
using crypto::Bytes;

// A one-page document with a text string and an XMP metadata stream, its
// cross-reference table computed as it is written.
Bytes samplePdf(const std::string& trailerExtra = "") {
  const std::string metadata = "<x:xmpmeta>Klientin Mueller Metadaten</x:xmpmeta>";
  const std::string content = "0 0 m 100 100 l S";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(metadata.size()) + " >>\nstream\n" + metadata +
          "\nendstream",
      "<< /Title (Rechnung Klientin Mueller) >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // Each object's starting byte offset is recorded before it is appended. Object numbers are i +
  // 1, matching references such as 2 0 R in the dictionaries.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The table has one entry more than there are objects: entry 0 is the free-list head.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto offset : offsets) {
    char line[24];
    // Each entry is exactly 20 bytes (ten-digit offset, space, generation, space, n, space,
    // newline); the 24-byte buffer also holds the terminating null.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // trailerExtra goes into the trailer dictionary; by default it is empty, so the document has no
  // /ID.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 6 0 R " + trailerExtra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return {pdf.begin(), pdf.end()};
}

struct Run {
  int status;
  std::string output;
};

Run run(const std::string& command) {
  Run result{-1, {}};
  // Stderr is redirected into the pipe so qpdf's error text lands in output, where the failure
  // messages can show it.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A child that did not exit normally reports status -1, the same as a failed popen.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

fs::path writeTo(const testing::TempDir& dir, const std::string& name, const Bytes& bytes) {
  const fs::path path = dir.path() / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The trailer's two identifier strings, in hex, as the qpdf tool reads them.
std::pair<std::string, std::string> identifiers(const fs::path& file, const std::string& password) {
  const auto shown = run("qpdf --password='" + password + "' --show-object=trailer " + file.string());
  std::smatch match;
  const std::regex id(R"(/ID \[ <([0-9a-f]+)> <([0-9a-f]+)> \])");
  // Without a match, the pair holds a marker and the whole qpdf output, so the comparison fails
  // and shows what qpdf printed.
  if (!std::regex_search(shown.output, match, id)) return {"?", shown.output};
  return {match[1], match[2]};
}

bool contains(const Bytes& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class PdfEncryptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run("qpdf --version").status, 0) << "the qpdf tool is needed (deps/install-debian.sh)";
  }
  testing::TempDir dir;
  testing::FakeClock clock;
};

TEST_F(PdfEncryptionTest, RefusesAnEmptyPasswordFirstAndNonPdfBytes) {
  // The input is not a PDF either, so this shows that the empty-password check comes before
  // parsing.
  const auto empty = encryptPdfBytes(crypto::asBytes("not a pdf"), "", clock);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message, "user_password is empty");

  const auto notPdf = encryptPdfBytes(crypto::asBytes("not a pdf"), "pw", clock);
  ASSERT_FALSE(notPdf);
  EXPECT_TRUE(notPdf.error().message.starts_with("load_mem failed: ")) << notPdf.error().message;

  // The service replaces the underlying message with a generic one plus a code.
  const PdfEncryptionService service(clock);
  EXPECT_EQ(service.encryptPdf(samplePdf(), "").error().message, "Password is empty");
  const auto failed = service.encryptPdf(crypto::asBytes("not a pdf"), "pw");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "PDF encryption failed");
  EXPECT_EQ(failed.error().code, "ENCRYPTION_ERROR");
}

TEST_F(PdfEncryptionTest, OpensWithThePasswordAndReportsThePermissions) {
  const auto encrypted = PdfEncryptionService(clock).encryptPdf(samplePdf(), "R3chnung!");
  ASSERT_TRUE(encrypted) << encrypted.error().message;
  // Plain text from the title string and from the metadata stream must not appear in the output
  // bytes.
  EXPECT_FALSE(contains(*encrypted, "Rechnung Klientin"));  // strings
  EXPECT_FALSE(contains(*encrypted, "Metadaten"));          // the metadata stream as well
  const auto file = writeTo(dir, "out.pdf", *encrypted);

  const auto shown = run("qpdf --show-encryption --password='R3chnung!' " + file.string());
  ASSERT_EQ(shown.status, 0) << shown.output;
  for (const char* line : {"R = 4", "P = -1324", "User password = R3chnung!", "extract for accessibility: allowed",
                           "extract for any purpose: allowed", "print low resolution: allowed",
                           "print high resolution: allowed", "modify document assembly: not allowed",
                           "modify forms: not allowed", "modify annotations: not allowed",
                           "modify other: not allowed", "modify anything: not allowed",
                           "stream encryption method: AESv2", "string encryption method: AESv2"}) {
    EXPECT_NE(shown.output.find(line), std::string::npos) << line << "\n" << shown.output;
  }
  // One crypt filter StdCF with AESV2 for streams and strings; metadata not exempted.
  const auto trailer = run("qpdf --password='R3chnung!' --show-object=trailer " + file.string()).output;
  std::smatch ref;
  ASSERT_TRUE(std::regex_search(trailer, ref, std::regex(R"(/Encrypt (\d+) 0 R)"))) << trailer;
  const auto dict = run("qpdf --password='R3chnung!' --show-object=" + ref[1].str() + " " + file.string()).output;
  for (const char* entry : {"/StdCF << /AuthEvent /DocOpen /CFM /AESV2 /Length 16 >>", "/StmF /StdCF",
                            "/StrF /StdCF", "/Filter /Standard", "/V 4", "/R 4", "/P -1324"}) {
    EXPECT_NE(dict.find(entry), std::string::npos) << entry << "\n" << dict;
  }
  EXPECT_EQ(dict.find("/EncryptMetadata false"), std::string::npos) << dict;

  EXPECT_EQ(run("qpdf --check --password='R3chnung!' " + file.string()).status, 0);
  EXPECT_NE(run("qpdf --check --password='wrong' " + file.string()).status, 0);
  // Without any password qpdf must fail too, so the document cannot be opened with an empty user
  // password.
  EXPECT_NE(run("qpdf --check " + file.string()).status, 0);
}

TEST_F(PdfEncryptionTest, ADocumentWithoutIdentifierGetsTheHashedOne) {
  const Bytes pdf = samplePdf();
  const auto first = encryptPdfBytes(pdf, "pw", clock);
  // Advancing by one nanosecond changes only the time input. The checks below show that only the
  // second half of the identifier changes, while the first 16 hex digits, which come from the
  // document bytes alone, stay equal.
  clock.advance(std::chrono::nanoseconds(1));
  const auto second = encryptPdfBytes(pdf, "pw", clock);
  ASSERT_TRUE(first && second);

  const auto [a1, a2] = identifiers(writeTo(dir, "a.pdf", *first), "pw");
  const auto [b1, b2] = identifiers(writeTo(dir, "b.pdf", *second), "pw");
  // The clock has moved on since the first call, so the first call's time is recovered by
  // subtracting the nanosecond again.
  const auto expected = newPdfIdentifier(pdf, clock.now() - std::chrono::nanoseconds(1));
  EXPECT_EQ(a1, crypto::toHex(expected));
  EXPECT_EQ(a2, a1);  // both strings hold it
  EXPECT_EQ(b2, b1);
  EXPECT_EQ(a1.substr(0, 16), b1.substr(0, 16));
  EXPECT_NE(a1.substr(16), b1.substr(16));
}

TEST_F(PdfEncryptionTest, ADocumentsOwnIdentifierIsKept) {
  const std::string id1 = "00112233445566778899aabbccddeeff";
  const std::string id2 = "ffeeddccbbaa99887766554433221100";
  // Injecting an /ID into the trailer shows that an identifier already in the document is kept as
  // is, including two different strings.
  const auto encrypted = encryptPdfBytes(samplePdf("/ID [<" + id1 + "> <" + id2 + ">]"), "pw", clock);
  ASSERT_TRUE(encrypted) << encrypted.error().message;
  EXPECT_EQ(identifiers(writeTo(dir, "kept.pdf", *encrypted), "pw"), std::make_pair(id1, id2));
}

TEST_F(PdfEncryptionTest, AnUmlautPasswordOpensTheDocument) {
  const auto encrypted = encryptPdfBytes(samplePdf(), "M\xC3\xBCller", clock);
  ASSERT_TRUE(encrypted);
  // Encryption receives the password in UTF-8, while qpdf in bytes mode receives the one-byte form
  // from printf's octal escape. Success therefore shows that the key was derived from that
  // one-byte form.
  const auto file = writeTo(dir, "umlaut.pdf", *encrypted);
  // PDFDocEncoding, as viewers send a typed "ü" for this kind of document
  EXPECT_EQ(run("qpdf --check --password-mode=bytes --password=\"$(printf 'M\\374ller')\" " + file.string()).status, 0);
}

TEST(PdfIdentifierTest, MatchesSipHash13ComputedByPython) {
  // Python 3.11 (bytes hash = SipHash-1-3, PYTHONHASHSEED=0 → keys 0):
  //   a = struct.pack("<Q", len(doc)) + doc
  //   hash(a), hash(a + struct.pack("<Q", 1714550400123456789)), each as 8 big-endian bytes
  const auto id = newPdfIdentifier(crypto::asBytes("%PDF-1.4 Caravell"),
                                   TimePoint(std::chrono::nanoseconds(1714550400123456789LL)));
  EXPECT_EQ(crypto::toHex(id), "230f008b4c63f71087fc4155078825ee");
}

}  // namespace
}  // namespace caravell::documents
