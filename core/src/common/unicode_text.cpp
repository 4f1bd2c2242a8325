/*
 * UTF-8 text helpers built on ICU: trimming Unicode white space, cutting to user-perceived
 * characters, case folding, validity checks and German sort keys. Text is converted to ICU's
 * UTF-16 strings and back where needed; trimText and isValidUtf8 walk the bytes directly.
 * collationKey uses one collator opened on its first call; if opening fails the initializer
 * throws, and the next call tries again.
 */
#include "common/unicode_text.hpp"

#include <memory>
#include <stdexcept>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace caravell {
namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// One collator for the process; ucol_getSortKey only reads it, so threads may share it.
const UCollator* sharedCollator() {
  static const UCollator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("de", &status);
    if (U_FAILURE(status)) throw std::runtime_error("the German collation could not be loaded");
    // Primary strength: base letters only, so case and accents do not count.
    ucol_setStrength(c, UCOL_PRIMARY);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) throw std::runtime_error("numeric collation could not be switched on");
    return c;
  }();
  return collator;
}

}  // namespace

std::string trimText(std::string_view utf8) {
  // Most text has nothing to trim: plain ASCII letters at both ends.
  auto plainEnd = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f; };
  // When both end bytes are printable ASCII nothing can be trimmed, so the text is copied without
  // decoding.
  if (utf8.empty() || (plainEnd(utf8.front()) && plainEnd(utf8.back()))) return std::string(utf8);
  std::size_t begin = 0;
  std::size_t end = utf8.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  while (begin < end) {
    int32_t i = static_cast<int32_t>(begin);
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // A malformed sequence decodes to a negative value and ends trimming, so broken bytes at an
    // end are kept.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = static_cast<std::size_t>(i);
  }
  while (end > begin) {
    int32_t i = static_cast<int32_t>(end);
    UChar32 c;
    // Steps back one whole code point from the end; white space such as a trailing no-break space
    // is dropped.
    U8_PREV(bytes, 0, i, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = static_cast<std::size_t>(i);
  }
  return std::string(utf8.substr(begin, end - begin));
}

std::string firstCharacters(std::string_view utf8, std::size_t count) {
  if (count == 0 || utf8.empty()) return {};
  const icu::UnicodeString text = fromUtf8(utf8);
  UErrorCode status = U_ZERO_ERROR;
  // A character break iterator counts grapheme clusters, so "e" followed by a combining accent
  // counts as one character.
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !characters) {
    // Without break rules, code points are the next best unit.
    const int32_t end = text.moveIndex32(0, static_cast<int32_t>(count));
    return toUtf8(text.tempSubString(0, end));
  }
  characters->setText(text);
  int32_t end = characters->first();
  for (std::size_t n = 0; n < count; ++n) {
    const int32_t next = characters->next();
    // A count larger than the text's length returns the whole text.
    if (next == icu::BreakIterator::DONE) break;
    end = next;
  }
  return toUtf8(text.tempSubString(0, end));
}

std::string foldCase(std::string_view utf8) {
  icu::UnicodeString text = fromUtf8(utf8);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  return toUtf8(text);
}

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  // A text too long for an int32_t length is refused rather than only partly checked.
  if (static_cast<std::size_t>(length) != text.size()) return false;
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string collationKey(std::string_view utf8) {
  const icu::UnicodeString text = fromUtf8(utf8);
  const UCollator* collator = sharedCollator();
  uint8_t small[128];
  // First tries a 128-byte stack buffer; the returned length is the full key size, including the
  // final 0, even when it did not fit.
  int32_t needed = ucol_getSortKey(collator, text.getBuffer(), text.length(), small, sizeof small);
  // A length of 0 signals an error and yields an empty key.
  if (needed <= static_cast<int32_t>(sizeof small)) {
    // The key ends with a 0 byte that is not part of the order.
    return std::string(reinterpret_cast<const char*>(small), static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
  }
  // A longer key is fetched again into a buffer of exactly the reported size.
  std::vector<uint8_t> large(static_cast<std::size_t>(needed));
  needed = ucol_getSortKey(collator, text.getBuffer(), text.length(), large.data(), needed);
  return std::string(reinterpret_cast<const char*>(large.data()), static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
}

}  // namespace caravell
