# Writes the code-list registry: each list file by name, as a raw string literal.
# Run at build time (cmake -P) with CODE_LISTS_DIR and OUTPUT.
set(entries "")
foreach(name icd10gm-psycho.json icd10gm-somatic.json icd11-mental.json)
  file(READ "${CODE_LISTS_DIR}/${name}" text)
  string(FIND "${text}" ")caravell_json\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} contains the literal's end marker")
  endif()
  string(APPEND entries "    {\"${name}\", R\"caravell_json(${text})caravell_json\"},\n")
endforeach()

set(text "// Generated from core/clinical_codes by embed_code_lists.cmake. Do not edit.\n")
string(APPEND text "#include \"features/clinical/data/embedded_code_lists.hpp\"\n\nnamespace caravell::clinical {\nnamespace {\n\n")
string(APPEND text "constexpr EmbeddedCodeList kLists[3] = {\n${entries}};\n\n}  // namespace\n\n")
string(APPEND text "std::span<const EmbeddedCodeList> embeddedCodeLists() { return kLists; }\n\n}  // namespace caravell::clinical\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
