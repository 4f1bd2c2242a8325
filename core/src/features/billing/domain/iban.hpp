#pragma once
// IBANs as the practice enters them: stored without blanks, shown in groups of
// four, checked with the ISO 13616 check digits before anything is stored.
#include <optional>
#include <string>
#include <string_view>

namespace caravell::billing {

// All whitespace removed (the stored form).
std::string stripIban(std::string_view iban);
// Without whitespace, in groups of four: "AT61 1904 3002 3457 3201". Idempotent.
std::string formatIban(std::string_view iban);

enum class IbanProblem { Format, CheckDigits };

// The stored form of a valid IBAN (no blanks, upper case), or what is wrong with it:
// two letters, two digits, then 11 to 30 letters or digits, and the remainder 1
// modulo 97 of the rearranged number.
struct IbanCheck {
  std::optional<std::string> normalized;
  std::optional<IbanProblem> problem;
};
IbanCheck checkIban(std::string_view iban);

}  // namespace caravell::billing
