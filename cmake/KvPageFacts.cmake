# The table of pages (vqlib/vqbas/config/page-facts.txt) as the build reads it: the C++ rows of
# the table come from it, and the control's tests make their stand-in pages from its rows marked
# "placed". A line that is neither a comment nor a row stops the configuration with its number,
# so that a row cannot go missing from one reader and not from the other.
# A script (cmake -P, the table's test) may name another table in KV_PAGE_FACTS.
if(NOT KV_PAGE_FACTS)
  set(KV_PAGE_FACTS ${PROJECT_SOURCE_DIR}/vqlib/vqbas/config/page-facts.txt)
endif()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_PAGE_FACTS})
endif()

# kv_read_page_facts(): sets, in the caller's scope,
# - KV_PLACED_PAGES: the names of the pages marked "placed", in table order;
# - KV_PAGE_FACT_ROWS, KV_MODULE_TYPE_ROWS: the C++ initialisers of the two tables, one a line.
function(kv_read_page_facts)
  file(READ ${KV_PAGE_FACTS} text)
  # The type rows' lists hold semicolons, CMake's list separator: each line becomes one element.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(placed_pages)
  set(page_rows)
  set(type_rows)
  set(name "[a-z0-9_]+")
  set(bar " *\\| *")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^page +(${name})${bar}([A-Z0-9 ]*)${bar}([0-9]+) +([0-9]+) +([0-9]+) +([0-9]+)${bar}([A-Za-z]+)${bar}(placed|offered)$")
      string(STRIP "${CMAKE_MATCH_2}" offered)
      set(flag false)
      if(CMAKE_MATCH_8 STREQUAL "placed")
        set(flag true)
        list(APPEND placed_pages ${CMAKE_MATCH_1})
      endif()
      string(APPEND page_rows "    {\"${CMAKE_MATCH_1}\", \"${offered}\", {${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, "
             "${CMAKE_MATCH_5}, ${CMAKE_MATCH_6}}, EPageConfiguration::k${CMAKE_MATCH_7}, ${flag}},\n")
    elseif(line MATCHES "^type +([A-Za-z0-9]+)${bar}([^|\"]*)${bar}([a-z0-9_]*)$")
      string(STRIP "${CMAKE_MATCH_2}" list)
      string(REPLACE "<semicolon>" ";" list "${list}")
      string(APPEND type_rows "    {\"${CMAKE_MATCH_1}\", \"${list}\", \"${CMAKE_MATCH_3}\"},\n")
    else()
      string(REPLACE "<semicolon>" ";" line "${line}")
      # Indented lines reach the log unwrapped: the file's name and line stay on one line.
      message(FATAL_ERROR " ${KV_PAGE_FACTS}:${number}: not a row of the table of pages:\n  ${line}")
    endif()
  endforeach()
  if(NOT placed_pages OR NOT type_rows)
    message(FATAL_ERROR "${KV_PAGE_FACTS}: no placed page or no module type")
  endif()
  set(KV_PLACED_PAGES ${placed_pages} PARENT_SCOPE)
  set(KV_PAGE_FACT_ROWS "${page_rows}" PARENT_SCOPE)
  set(KV_MODULE_TYPE_ROWS "${type_rows}" PARENT_SCOPE)
endfunction()

# kv_write_page_facts(<file>): writes the two C++ tables to <file> (only when they changed).
function(kv_write_page_facts file)
  kv_read_page_facts()
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT
"// Written by the build from vqlib/vqbas/config/page-facts.txt (cmake/KvPageFacts.cmake).
constexpr CPageFacts kPageFacts[] = {
${KV_PAGE_FACT_ROWS}};

constexpr CModuleTypePages kModuleTypePages[] = {
${KV_MODULE_TYPE_ROWS}};
")
endfunction()
