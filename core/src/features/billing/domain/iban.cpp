/*
 * Strips whitespace from IBANs, groups them in fours for display, and validates them. checkIban
 * upper-cases the stripped text, checks its shape, then folds the rearranged characters into a
 * running remainder modulo 97, so no large number is ever built.
 */
#include "features/billing/domain/iban.hpp"

#include <cctype>

namespace caravell::billing {
namespace {

// The cast to unsigned char keeps bytes above 127 valid input for std::isspace; digits and letters
// are checked as plain ASCII ranges.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string stripIban(std::string_view iban) {
  std::string out;
  out.reserve(iban.size());
  for (char c : iban) {
    if (!isSpace(c)) out.push_back(c);
  }
  return out;
}

std::string formatIban(std::string_view iban) {
  const std::string bare = stripIban(iban);
  std::string out;
  out.reserve(bare.size() + bare.size() / 4);
  for (std::size_t i = 0; i < bare.size(); ++i) {
    // Stripping first is what makes re-formatting give the same text; a blank goes in before every
    // fourth character after the first.
    if (i > 0 && i % 4 == 0) out.push_back(' ');
    out.push_back(bare[i]);
  }
  return out;
}

IbanCheck checkIban(std::string_view iban) {
  std::string bare = stripIban(iban);
  for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // The length test runs first, so indexing the first four characters is always in range for short
  // input.
  bool wellFormed = bare.size() >= 15 && bare.size() <= 34 && isUpper(bare[0]) && isUpper(bare[1]) &&
                    isDigit(bare[2]) && isDigit(bare[3]);
  for (std::size_t i = 4; wellFormed && i < bare.size(); ++i) {
    wellFormed = isDigit(bare[i]) || isUpper(bare[i]);
  }
  if (!wellFormed) return {std::nullopt, IbanProblem::Format};

  // Country and check digits move to the end; letters count as 10..35.
  const std::string rearranged = bare.substr(4) + bare.substr(0, 4);
  unsigned remainder = 0;
  for (char c : rearranged) {
    if (isDigit(c)) {
      // The remainder stays below 97, so remainder * 100 + 35 can never overflow an unsigned int.
      remainder = (remainder * 10 + static_cast<unsigned>(c - '0')) % 97;
    } else {
      // A letter counts as two digits, A as 10 up to Z as 35, which is why the remainder is
      // shifted by 100 rather than 10.
      const unsigned value = static_cast<unsigned>(c - 'A') + 10;
      remainder = (remainder * 100 + value) % 97;
    }
  }
  if (remainder != 1) return {std::nullopt, IbanProblem::CheckDigits};
  return {bare, std::nullopt};
}

}  // namespace caravell::billing
