# The table of pages (vqlib/vqbas/config/page-facts.txt) as the build reads it: the C++ rows of
# the table come from it and from the module types' page lists (cmake/KvModuleTypes.cmake), and
# the control's tests make their stand-in pages from its rows marked "placed". A line that is
# neither a comment nor a row stops the configuration with its number (cmake/KvTables.cmake).
# A script (cmake -P, the table's test) may name another table in KV_PAGE_FACTS.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KvTables.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KvModuleTypes.cmake)

if(NOT KV_PAGE_FACTS)
  set(KV_PAGE_FACTS ${PROJECT_SOURCE_DIR}/vqlib/vqbas/config/page-facts.txt)
endif()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_PAGE_FACTS})
endif()

# kv_read_page_facts(): sets, in the caller's scope,
# - KV_PAGE_NAMES: the names of the pages, in table order;
# - KV_PLACED_PAGES: the names of the pages marked "placed", in table order;
# - KV_PAGE_<name>_ROW: the C++ initialiser of its row, "@OFFERED@" standing for the type keys
#   whose wizard offers it.
function(kv_read_page_facts)
  kv_table_lines(${KV_PAGE_FACTS} lines)
  set(names)
  set(placed_pages)
  set(name "[a-z0-9_]+")
  set(bar " *\\| *")
  foreach(entry IN LISTS lines)
    string(REGEX MATCH "^([0-9]+):(.*)$" matched "${entry}")
    set(number ${CMAKE_MATCH_1})
    set(line "${CMAKE_MATCH_2}")
    if(NOT line MATCHES "^page +(${name})${bar}([0-9]+) +([0-9]+) +([0-9]+) +([0-9]+)${bar}([A-Za-z]+)${bar}(placed|offered)$")
      kv_table_fail(${KV_PAGE_FACTS} ${number} "not a row of the table of pages" "${line}")
    endif()
    set(page ${CMAKE_MATCH_1})
    if(page IN_LIST names)
      kv_table_fail(${KV_PAGE_FACTS} ${number} "a second row of the page ${page}")
    endif()
    list(APPEND names ${page})
    set(flag false)
    if(CMAKE_MATCH_7 STREQUAL "placed")
      set(flag true)
      list(APPEND placed_pages ${page})
    endif()
    string(CONCAT row "    {\"${page}\", \"@OFFERED@\", {${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, "
           "${CMAKE_MATCH_5}}, EPageConfiguration::k${CMAKE_MATCH_6}, ${flag}},\n")
    set(KV_PAGE_${page}_ROW "${row}" PARENT_SCOPE)
  endforeach()
  if(NOT placed_pages)
    message(FATAL_ERROR "${KV_PAGE_FACTS}: no placed page")
  endif()
  set(KV_PAGE_NAMES ${names} PARENT_SCOPE)
  set(KV_PLACED_PAGES ${placed_pages} PARENT_SCOPE)
endfunction()

# kv_read_page_table(): reads the pages and the module types and sets, in the caller's scope,
# KV_PAGE_FACT_ROWS and KV_MODULE_TYPE_ROWS: the C++ initialisers of the two tables of
# PageTable.h, one a line. A type that offers a page the table lacks, or offers its pages in
# another order than the table's (the order its wizard lists them in), stops the configuration.
function(kv_read_page_table)
  kv_read_page_facts()
  kv_read_module_types()
  set(type_rows "")
  foreach(type IN LISTS KV_MODULE_TYPE_NAMES)
    set(key ${KV_MODULE_TYPE_${type}_pageListKey})
    if(key STREQUAL "-")
      continue()
    endif()
    set(offered ${KV_MODULE_TYPE_${type}_offeredPages})
    if(NOT offered STREQUAL "-")
      string(REPLACE " " ";" offered "${offered}")
      set(previous -1)
      foreach(page IN LISTS offered)
        list(FIND KV_PAGE_NAMES ${page} index)
        if(index LESS 0)
          kv_table_fail(${KV_MODULE_TYPES} ${KV_MODULE_TYPE_${type}_offeredPages_LINE}
                        "${page} is not a page of ${KV_PAGE_FACTS}")
        endif()
        if(index LESS_EQUAL previous)
          kv_table_fail(${KV_MODULE_TYPES} ${KV_MODULE_TYPE_${type}_offeredPages_LINE}
                        "${page} stands before a page above it in ${KV_PAGE_FACTS}")
        endif()
        set(previous ${index})
        list(APPEND offered_to_${page} ${key})
      endforeach()
    endif()
    set(page_list "")
    set(first_page "")
    if(NOT KV_MODULE_TYPE_${type}_defaultList STREQUAL "-")
      kv_table_text(page_list "${KV_MODULE_TYPE_${type}_defaultList}")
    endif()
    if(NOT KV_MODULE_TYPE_${type}_defaultPage STREQUAL "-")
      set(first_page ${KV_MODULE_TYPE_${type}_defaultPage})
    endif()
    string(APPEND type_rows "    {\"${key}\", \"${page_list}\", \"${first_page}\"},\n")
  endforeach()
  if(type_rows STREQUAL "")
    message(FATAL_ERROR "${KV_MODULE_TYPES}: no module type with page lists")
  endif()
  set(page_rows "")
  foreach(page IN LISTS KV_PAGE_NAMES)
    list(JOIN offered_to_${page} " " keys)
    string(REPLACE "@OFFERED@" "${keys}" row "${KV_PAGE_${page}_ROW}")
    string(APPEND page_rows "${row}")
  endforeach()
  set(KV_PAGE_FACT_ROWS "${page_rows}" PARENT_SCOPE)
  set(KV_MODULE_TYPE_ROWS "${type_rows}" PARENT_SCOPE)
endfunction()

# kv_write_page_facts(<file>): writes the two C++ tables to <file> (only when they changed).
function(kv_write_page_facts file)
  kv_read_page_table()
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT
"// Written by the build from vqlib/vqbas/config/page-facts.txt and vqlib/vqbas/module-types.txt
// (cmake/KvPageFacts.cmake).
constexpr CPageFacts kPageFacts[] = {
${KV_PAGE_FACT_ROWS}};

constexpr CModuleTypePages kModuleTypePages[] = {
${KV_MODULE_TYPE_ROWS}};
")
endfunction()
