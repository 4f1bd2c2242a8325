// Fixed vectors for the thin wrappers: published ones where they exist, and
// ones computed once by independent implementations where they do not.
#include <gtest/gtest.h>

#include "crypto/aes_gcm.hpp"
#include "crypto/argon2.hpp"
#include "crypto/bcrypt.hpp"
#include "crypto/digest.hpp"
#include "crypto/siphash.hpp"

namespace caravell::crypto {
namespace {

Bytes hex(std::string_view text) { return fromHex(text).value(); }

TEST(CryptoTest, Sha256AndHmacMatchPublishedVectors) {
  EXPECT_EQ(toHex(sha256(asBytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231, test case 2
  EXPECT_EQ(toHex(hmacSha256(asBytes("Jefe"), asBytes("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(CryptoTest, HkdfMatchesRfc5869) {
  // RFC 5869, test case 1
  const auto okm = hkdfSha256(hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), hex("000102030405060708090a0b0c"),
                              hex("f0f1f2f3f4f5f6f7f8f9"), 42);
  ASSERT_TRUE(okm);
  EXPECT_EQ(toHex(okm->view()),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(CryptoTest, AesGcmMatchesNistVectorAndRejectsTampering) {
  // NIST GCM test case 14 (AES-256, 96-bit IV, zero key and block)
  const Bytes key(32, 0);
  const Bytes iv(12, 0);
  const Bytes plain(16, 0);
  Bytes cipher(16);
  Bytes tag(16);
  ASSERT_TRUE(aesGcmEncrypt(key, iv, plain, {}, cipher.data(), tag.data()));
  EXPECT_EQ(toHex(cipher), "cea7403d4d606b6e074ec5d3baf39d18");
  EXPECT_EQ(toHex(tag), "d0d1c8a799996bf0265b98b5d48ab919");

  const auto sealed = aesGcmSeal(key, asBytes("Befund"), asBytes("header"));
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 6 + kGcmOverhead);
  EXPECT_TRUE(aesGcmOpen(key, *sealed, asBytes("header")));
  EXPECT_FALSE(aesGcmOpen(key, *sealed, asBytes("other")));
  for (std::size_t at : {std::size_t{0}, kGcmIvSize, sealed->size() - 1}) {
    Bytes damaged = *sealed;
    damaged[at] ^= 0x01;
    EXPECT_FALSE(aesGcmOpen(key, damaged, asBytes("header"))) << "byte " << at;
  }
  EXPECT_FALSE(aesGcmOpen(key, Bytes(kGcmOverhead - 1, 0)));
}

TEST(CryptoTest, Base64AndHexAreStrict) {
  EXPECT_EQ(base64Encode(asBytes("Caravell")), "Q2FyYXZlbGw=");
  EXPECT_EQ(base64Decode("Q2FyYXZlbGw="), Bytes(asBytes("Caravell").begin(), asBytes("Caravell").end()));
  EXPECT_EQ(base64Decode(""), Bytes{});
  for (const char* bad : {"Q2FyYXZlbGw", "Q2Fy YXZl", "Q2F=YXZl", "Q2FyYXZlbG===", "Q2FyYXZlbGw=\n", "=AAA"}) {
    EXPECT_FALSE(base64Decode(bad)) << bad;
  }
  EXPECT_EQ(fromHex("00ffA0"), (Bytes{0x00, 0xff, 0xa0}));
  EXPECT_FALSE(fromHex("0"));
  EXPECT_FALSE(fromHex("0g"));
}

// Expected hashes computed once with bcryptjs 2.4 (an independent JavaScript
// implementation of standard "$2a$"), e.g. bcrypt.hashSync(password, salt).
TEST(CryptoTest, BcryptDerivesWhatStandard2aDerives) {
  struct Case {
    const char* name;
    std::string password;
    const char* salt;
    int cost;
    const char* expected;
  };
  std::string p600;
  for (int i = 0; i < 60; ++i) p600 += "Passwort\xE2\x82\xAC";  // 660 bytes
  const std::vector<Case> cases = {
      {"classic", "U*U", "CCCCCCCCCCCCCCCCCCCCC.", 5, "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW"},
      {"umlauts", "M\xC3\xBCller-L\xC3\xBC" "denscheidt \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "abcdefghijklmnopqrstuv", 10,
       "$2a$10$abcdefghijklmnopqrstuuPA.vMXIVJLwHtL3lgx4ibCst7qBDgha"},
      // 81 bytes; the cut at 72 falls inside an "ä"
      {"past 72 bytes", "x" + [] { std::string s; for (int i = 0; i < 40; ++i) s += "\xC3\xA4"; return s; }(),
       "abcdefghijklmnopqrstuv", 10, "$2a$10$abcdefghijklmnopqrstuuGXO8z/zP/oXt4PMwDU8H2TOFXyoyJwW"},
      // libxcrypt alone refuses passwords past 512 bytes
      {"past 512 bytes", p600, "abcdefghijklmnopqrstuv", 10,
       "$2a$10$abcdefghijklmnopqrstuuUi63nGs0aZpouNeszWmjI/Eeqa9OLn."},
      // the 22nd salt character carries two bits; the output shows it canonical
      {"22nd char z", "geheim", "abcdefghijklmnopqrstuz", 10,
       "$2a$10$abcdefghijklmnopqrstuu3qWavo/JrKRRVDF/68ERj4rQOXSVCG2"},
      {"salt past 22", "geheim", "abcdefghijklmnopqrstuvWXYZ0123", 10,
       "$2a$10$abcdefghijklmnopqrstuu3qWavo/JrKRRVDF/68ERj4rQOXSVCG2"},
      // Not UTF-8, so not from bcryptjs: Openwall's published result of the correct
      // algorithm for these bytes. libxcrypt's own "$2a$" answers "…nqd1wy.pTMdcvrRWxyiGL2eMz.2a85." here.
      {"sign-extension bytes", "\xFF\xFF\xA3", "/OK.fbVrR/bpIqNJ5ianF.", 5,
       "$2a$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
  };
  for (const auto& c : cases) {
    const auto hash = bcrypt2a(c.password, c.salt, c.cost);
    ASSERT_TRUE(hash) << c.name << ": " << hash.error().message;
    EXPECT_EQ(*hash, c.expected) << c.name;
  }
}

TEST(CryptoTest, BcryptRefusesWhatItCannotHash) {
  EXPECT_FALSE(bcrypt2a(std::string("a\0b", 3), "abcdefghijklmnopqrstuv", 4));
  EXPECT_FALSE(bcrypt2a("pw", "abcdefghijklmnopqrstu", 4));   // 21 characters
  EXPECT_FALSE(bcrypt2a("pw", "abcdefghijklmnopqrst$v", 4));  // outside the alphabet
  EXPECT_FALSE(bcrypt2a("pw", "abcdefghijklmnopqrstuv", 3));
}

TEST(CryptoTest, Argon2idMatchesReferenceVectors) {
  // The reference implementation's own Argon2id v0x13 vector (t=2, 64 MiB, 1 lane).
  const auto reference = argon2id(asBytes("password"), asBytes("somesalt"), {2, 65536, 1}, 32);
  ASSERT_TRUE(reference);
  EXPECT_EQ(toHex(reference->view()), "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7");
  // The vault's parameters (t=1, 8 KiB, 1 lane); a change here orphans every vault. From the
  // argon2 tool: echo -n password | argon2 somesaltsomesalt -id -t 1 -k 8 -p 1 -l 32 -r
  const auto vault = argon2id(asBytes("password"), asBytes("somesaltsomesalt"), {1, 8, 1}, 32);
  ASSERT_TRUE(vault);
  EXPECT_EQ(toHex(vault->view()), "05b6ca8f8038b683887ad4916533858b49cb52040126c134f4c6e9d8711b8c09");
}

TEST(CryptoTest, SipHash13MatchesPython) {
  // Python 3.11's bytes hash is SipHash-1-3; with PYTHONHASHSEED=0 both keys are 0:
  // hash(struct.pack("<Q", 17) + b"%PDF-1.4 Caravell") & (2**64 - 1)
  SipHash hash({}, 1, 3);
  const Bytes count = {17, 0, 0, 0, 0, 0, 0, 0};
  hash.update(count);
  hash.update(asBytes("%PDF-1.4 Caravell"));
  EXPECT_EQ(hash.value(), 0x230f008b4c63f710ULL);
}

}  // namespace
}  // namespace caravell::crypto
