# Writes a Qt resource collection listing every file under UI_DIR with the prefix /ui.
# cmake -DUI_DIR=<built ui> -DQRC=<output .qrc> -P ui_resources.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${UI_DIR}" "${UI_DIR}/*")
list(SORT files)
if(NOT files)
  message(WARNING "No built UI files in ${UI_DIR}: the window will stay empty.")
endif()

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(content "<RCC>\n  <qresource prefix=\"/ui\">\n")
foreach(file IN LISTS files)
  xml_escape("${file}" alias)
  xml_escape("${UI_DIR}/${file}" source)
  string(APPEND content "    <file alias=\"${alias}\">${source}</file>\n")
endforeach()
string(APPEND content "  </qresource>\n</RCC>\n")

file(WRITE "${QRC}" "${content}")
