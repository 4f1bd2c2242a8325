#include "features/clinical/domain/medication_rule.hpp"

#include "common/unicode_text.hpp"

namespace caravell::clinical {

std::string medicationKey(std::string_view name, std::string_view prescriber) {
  // A separator neither text can hold keeps "ab"+"c" apart from "a"+"bc".
  return foldCase(trimText(name)) + '\x1f' + foldCase(trimText(prescriber));
}

}  // namespace caravell::clinical
