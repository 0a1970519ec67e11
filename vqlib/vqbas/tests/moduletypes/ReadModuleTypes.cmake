# Reads the table of module types KV_MODULE_TYPES names, with the table of pages KV_PAGE_FACTS, as
# the build does (run with cmake -P by the tests `module_types_*`) and fails unless every head line
# became a type.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/KvPageFacts.cmake)
kv_read_page_table()
kv_read_module_types()
file(STRINGS ${KV_MODULE_TYPES} heads REGEX "^type ")
list(LENGTH heads written)
list(LENGTH KV_MODULE_TYPE_NAMES read)
message("types: ${read} of ${written}: ${KV_MODULE_TYPE_NAMES}")
if(NOT read EQUAL written)
  message(FATAL_ERROR "the build's types and the table's entries differ")
endif()
