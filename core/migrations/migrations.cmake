# Compiles the migrations into the core: a generated source holds every
# migration of journal.txt as a string, in journal order.
set(CARAVELL_MIGRATIONS_DIR ${CMAKE_CURRENT_LIST_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CARAVELL_MIGRATIONS_DIR}/journal.txt)
file(STRINGS ${CARAVELL_MIGRATIONS_DIR}/journal.txt _caravell_journal)
set(_caravell_migration_files)
foreach(_line IN LISTS _caravell_journal)
  string(STRIP "${_line}" _tag)
  if(NOT _tag STREQUAL "" AND NOT _tag MATCHES "^#")
    list(APPEND _caravell_migration_files ${CARAVELL_MIGRATIONS_DIR}/${_tag}.sql)
  endif()
endforeach()

set(CARAVELL_MIGRATION_REGISTRY ${CMAKE_CURRENT_BINARY_DIR}/generated/db/migration_registry.cpp)
add_custom_command(
  OUTPUT ${CARAVELL_MIGRATION_REGISTRY}
  COMMAND ${CMAKE_COMMAND} -DMIGRATIONS_DIR=${CARAVELL_MIGRATIONS_DIR} -DOUTPUT=${CARAVELL_MIGRATION_REGISTRY}
          -P ${CARAVELL_MIGRATIONS_DIR}/embed_migrations.cmake
  DEPENDS ${_caravell_migration_files} ${CARAVELL_MIGRATIONS_DIR}/journal.txt
          ${CARAVELL_MIGRATIONS_DIR}/embed_migrations.cmake
  COMMENT "Embedding database migrations"
  VERBATIM)
