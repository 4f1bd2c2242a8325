#include "common/search_text.hpp"

#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace caravell {
namespace {

// No key holds it: control characters become spaces.
constexpr char kFieldSeparator = '\x1f';

enum class Umlauts { SpelledWithE, PlainVowel };

constexpr UChar32 kDiaeresis = 0x0308;

void appendUtf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  UBool failed = false;
  U8_APPEND(bytes, length, U8_MAX_LENGTH, c, failed);
  if (!failed) out.append(bytes, static_cast<std::size_t>(length));
}

// Letters with a stroke or ligatures that have no decomposition to drop a mark from.
const char* baseLetter(UChar32 c) {
  switch (c) {
    case 0x00E6: return "ae";  // æ
    case 0x0153: return "oe";  // œ
    case 0x00F8: return "o";   // ø
    case 0x0142: return "l";   // ł
    case 0x0111: return "d";   // đ
    case 0x0127: return "h";   // ħ
    case 0x0131: return "i";   // dotless ı
    default: return nullptr;
  }
}

// Appends the key of `utf8` by ICU; answers whether it held an umlaut.
bool appendKeyByIcu(std::string& out, std::string_view utf8, Umlauts umlauts) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.foldCase(U_FOLD_CASE_DEFAULT);
  // Decomposed, an accent is a mark of its own after the base letter ("ü" = u + diaeresis),
  // whether the text came composed or not.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(decomposed);
  }

  bool umlaut = false;
  UChar32 base = 0;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) {
      if (c == kDiaeresis && (base == 'a' || base == 'o' || base == 'u')) {
        umlaut = true;
        if (umlauts == Umlauts::SpelledWithE) out += 'e';
      }
      base = 0;
      continue;
    }
    base = c;
    if (u_iscntrl(c)) {
      out += ' ';
    } else if (const char* letter = baseLetter(c)) {
      out += letter;
    } else {
      appendUtf8(out, c);
    }
  }
  return umlaut;
}

// The keys of the Latin letters up to U+024F, worked out by ICU once: names in European
// languages then need no ICU call per row, which keeps a search over thousands of clients quick.
constexpr UChar32 kLatinEnd = 0x250;
struct LatinKeys {
  std::vector<std::string> spelled;
  std::vector<std::string> plain;
};
const LatinKeys& latinKeys() {
  static const LatinKeys keys = [] {
    LatinKeys k;
    k.spelled.resize(kLatinEnd);
    k.plain.resize(kLatinEnd);
    for (UChar32 c = 0x80; c < kLatinEnd; ++c) {
      std::string letter;
      appendUtf8(letter, c);
      appendKeyByIcu(k.spelled[static_cast<std::size_t>(c)], letter, Umlauts::SpelledWithE);
      appendKeyByIcu(k.plain[static_cast<std::size_t>(c)], letter, Umlauts::PlainVowel);
    }
    return k;
  }();
  return keys;
}

// Appends the key of `utf8`; answers whether it held an umlaut (the other spelling differs).
bool appendKey(std::string& out, std::string_view utf8, Umlauts umlauts) {
  const std::size_t start = out.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  const LatinKeys* latin = nullptr;
  bool umlaut = false;
  char previous = 0;  // the last ASCII letter written, for a diaeresis typed after it
  for (int32_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      // Most names, e-mail addresses and phone numbers: folding is lower-casing, no marks.
      char c = static_cast<char>(bytes[i++]);
      if (c < 0x20 || c == 0x7f) c = ' ';
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      out += c;
      previous = c;
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0x80 && c < kLatinEnd) {
      if (!latin) latin = &latinKeys();
      const auto& spelled = latin->spelled[static_cast<std::size_t>(c)];
      const auto& plain = latin->plain[static_cast<std::size_t>(c)];
      umlaut = umlaut || spelled != plain;
      out += umlauts == Umlauts::SpelledWithE ? spelled : plain;
    } else if (c >= 0x300 && c < 0x370 && c != 0x345) {  // U+0345 folds to a letter
      // Combining accents: dropped, a diaeresis on a, o or u spelled as e.
      if (c == kDiaeresis && (previous == 'a' || previous == 'o' || previous == 'u')) {
        umlaut = true;
        if (umlauts == Umlauts::SpelledWithE) out += 'e';
      }
    } else {
      // Other scripts, and broken UTF-8: the full rule.
      out.resize(start);
      return appendKeyByIcu(out, utf8, umlauts);
    }
    previous = 0;
  }
  return umlaut;
}

}  // namespace

std::string searchKey(std::string_view utf8) {
  std::string key;
  key.reserve(utf8.size() + 4);
  appendKey(key, utf8, Umlauts::PlainVowel);
  return key;
}

std::string searchText(std::span<const std::string_view> fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += kFieldSeparator;
    appendKey(text, fields[i], Umlauts::PlainVowel);
  }
  return text;
}

std::string likeContainsPattern(std::string_view text) {
  std::string pattern = "%";
  pattern.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

std::vector<std::string> searchPatterns(std::string_view term) {
  std::vector<std::string> keys;
  std::string plain;
  appendKey(plain, term, Umlauts::PlainVowel);
  std::string spelled;
  if (appendKey(spelled, term, Umlauts::SpelledWithE)) keys.push_back(std::move(spelled));
  // ae, oe, ue typed for ä, ö, ü.
  std::string vowels;
  vowels.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    vowels += plain[i];
    const char c = plain[i];
    if ((c == 'a' || c == 'o' || c == 'u') && i + 1 < plain.size() && plain[i + 1] == 'e') ++i;
  }
  if (vowels != plain) keys.push_back(std::move(vowels));
  keys.insert(keys.begin(), std::move(plain));
  std::vector<std::string> patterns;
  for (const auto& key : keys) patterns.push_back(likeContainsPattern(key));
  return patterns;
}

std::string searchCondition(std::string_view textExpression, std::size_t count) {
  std::string condition = "(";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) condition += " OR ";
    condition += textExpression;
    condition += " LIKE ? ESCAPE '\\'";
  }
  condition += ")";
  return condition;
}

}  // namespace caravell
