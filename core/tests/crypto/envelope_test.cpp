/*
 * Checks PBKDF2-HMAC-SHA256 against fixed vectors, then the stream envelope. Sealing writes a
 * salt, an IV, the ciphertext and a tag, with a size known in advance, and opening with the same
 * key returns the input byte for byte. Two seals of the same bytes must differ in salt and IV.
 * Opening recognises plain ZIP and SQLite input, and input too short to be an envelope, by error
 * code before any key work. Sealing without a key fails with a message.
 */
#include "crypto/envelope.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "crypto/pbkdf2.hpp"
#include "crypto/random.hpp"

namespace caravell::crypto {
namespace {

// Turns random bytes into a std::string so they can feed an istringstream.
std::string asString(ByteView bytes) { return std::string(asText(bytes)); }

TEST(Pbkdf2Test, MatchesIndependentVectors) {
  // RFC 7914, section 11
  auto first = pbkdf2HmacSha256(asBytes("passwd"), asBytes("salt"), 1, 64);
  ASSERT_TRUE(first);
  EXPECT_EQ(toHex(first->view()),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  auto second = pbkdf2HmacSha256(asBytes("Password"), asBytes("NaCl"), 80000, 64);
  ASSERT_TRUE(second);
  EXPECT_EQ(toHex(second->view()),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
  // Zero iterations are refused rather than deriving anything.
  EXPECT_FALSE(pbkdf2HmacSha256(asBytes("x"), asBytes("salt"), 0, 32));
}

TEST(EnvelopeTest, RoundTripsAcrossBufferBoundariesWithFreshSaltAndIv) {
  const SecretString key("database key \xC3\xA4");
  // The sizes are empty, one byte, and 1,048,568 and 1,048,581 bytes, just below and just above 1
  // MiB.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, (std::size_t{1} << 20) - 8, (std::size_t{1} << 20) + 5}) {
    const auto plain = asString(randomBytes(size));
    std::istringstream in(plain);
    std::ostringstream sealed;
    auto written = sealEnvelope(key, in, sealed);
    ASSERT_TRUE(written) << size;
    // The output is the input plus a fixed header and tag, so an empty input gives header and tag
    // alone. The reported size must match the bytes actually written.
    EXPECT_EQ(written->size, size + kEnvelopeHeaderSize + kEnvelopeTagSize);
    EXPECT_EQ(sealed.str().size(), written->size);

    std::istringstream back(sealed.str());
    std::ostringstream opened;
    ASSERT_TRUE(openEnvelope(key, back, opened)) << size;
    // EXPECT_TRUE on == keeps a failure from printing a megabyte of random bytes.
    EXPECT_TRUE(opened.str() == plain) << size;
  }

  // The same bytes twice: neither salt nor IV repeats, so neither does the ciphertext.
  std::istringstream a("same"), b("same");
  std::ostringstream sealedA, sealedB;
  ASSERT_TRUE(sealEnvelope(key, a, sealedA));
  ASSERT_TRUE(sealEnvelope(key, b, sealedB));
  // The salt comes first in the header and the IV follows right after it, as the substring offsets
  // show.
  EXPECT_NE(sealedA.str().substr(0, kEnvelopeSaltSize), sealedB.str().substr(0, kEnvelopeSaltSize));
  EXPECT_NE(sealedA.str().substr(kEnvelopeSaltSize, kEnvelopeIvSize),
            sealedB.str().substr(kEnvelopeSaltSize, kEnvelopeIvSize));
}

TEST(EnvelopeTest, NamesPlainArchivesAndDatabasesBeforeAnyKeyWork) {
  struct Case {
    std::string leading;
    std::string_view code;
  };
  // The leading bytes are two ZIP signatures, the SQLite header, one byte short of header plus
  // tag, and empty input.
  const std::vector<Case> cases = {
      {std::string("PK\x03\x04", 4) + std::string(60, 'x'), kEnvelopePlainZip},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), kEnvelopePlainZip},
      {std::string("SQLite format 3\0", 16) + std::string(100, '\0'), kEnvelopePlainDatabase},
      {std::string(kEnvelopeHeaderSize + kEnvelopeTagSize - 1, 'x'), kEnvelopeTooShort},
      {"", kEnvelopeTooShort},
  };
  // An empty key would make any key derivation fail first: these answers come before it.
  const SecretString noKey;
  for (const auto& c : cases) {
    std::istringstream in(c.leading);
    std::ostringstream out;
    auto opened = openEnvelope(noKey, in, out);
    // ASSERT comes before error() is read, and nothing may have been written to the output.
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, std::string(c.code));
    EXPECT_TRUE(out.str().empty());
  }
}

TEST(EnvelopeTest, RefusesWithoutADatabaseKey) {
  std::istringstream in("data");
  std::ostringstream out;
  // A default SecretString stands for the missing database key.
  auto sealed = sealEnvelope(SecretString(), in, out);
  ASSERT_FALSE(sealed);
  EXPECT_NE(sealed.error().message.find("No encryption key available"), std::string::npos);
}

}  // namespace
}  // namespace caravell::crypto
