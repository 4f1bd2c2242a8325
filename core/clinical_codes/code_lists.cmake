# Compiles the diagnosis code lists into the core: a generated source holds each
# list of this folder as a string, the way the migrations are embedded.
set(CARAVELL_CODE_LISTS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(_caravell_code_list_files
  ${CARAVELL_CODE_LISTS_DIR}/icd10gm-psycho.json
  ${CARAVELL_CODE_LISTS_DIR}/icd10gm-somatic.json
  ${CARAVELL_CODE_LISTS_DIR}/icd11-mental.json)

set(CARAVELL_CODE_LIST_REGISTRY ${CMAKE_CURRENT_BINARY_DIR}/generated/features/clinical/code_list_registry.cpp)
add_custom_command(
  OUTPUT ${CARAVELL_CODE_LIST_REGISTRY}
  COMMAND ${CMAKE_COMMAND} -DCODE_LISTS_DIR=${CARAVELL_CODE_LISTS_DIR} -DOUTPUT=${CARAVELL_CODE_LIST_REGISTRY}
          -P ${CARAVELL_CODE_LISTS_DIR}/embed_code_lists.cmake
  DEPENDS ${_caravell_code_list_files} ${CARAVELL_CODE_LISTS_DIR}/embed_code_lists.cmake
  COMMENT "Embedding diagnosis code lists"
  VERBATIM)
