#pragma once
// The diagnosis code lists as built into the program (core/clinical_codes, embedded by
// CMake like the migrations): file name and JSON text.
#include <span>
#include <string_view>

namespace caravell::clinical {

struct EmbeddedCodeList {
  std::string_view fileName;
  std::string_view json;
};

std::span<const EmbeddedCodeList> embeddedCodeLists();

}  // namespace caravell::clinical
