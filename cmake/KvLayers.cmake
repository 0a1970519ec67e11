# The target graph for the layer check (included by KvTargets).
#
# When the top folder has been read, every target of the build is written to
# <build>/kv_targets.txt, one line each: name, type, folder (relative to the repository), the
# project targets it links (directly or to its users) and the file name of a shared library or
# plug-in ("|" between the fields, "," between the links), after a line "#KV_BUILD_BENCHMARKS=ON|OFF".
# The CTest `layers` runs tools/layers.py over it: it fails when a library links a library of a
# higher layer, when a library has no layer, or when the layer diagram of docs/LAYERS.md is
# not the one the targets give (`python3 tools/layers.py --update <build>/kv_targets.txt
# docs/LAYERS.md` rewrites it).

function(kv_collect_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  set(all ${targets})
  foreach(subfolder IN LISTS subfolders)
    kv_collect_targets(${subfolder} more)
    list(APPEND all ${more})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(kv_write_target_graph)
  kv_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    set(names "")
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x>, $<BUILD_INTERFACE:x> and the like name a target too.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link} AND NOT link MATCHES "::")
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND names ${link})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    list(JOIN names "," names)
    set(file "")
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      get_target_property(stem ${target} OUTPUT_NAME)
      if(NOT stem)
        set(stem ${target})
      endif()
      get_target_property(prefix ${target} PREFIX)
      if(prefix STREQUAL "prefix-NOTFOUND")
        set(prefix ${CMAKE_${type}_PREFIX})
      endif()
      set(file "${prefix}${stem}${CMAKE_SHARED_LIBRARY_SUFFIX}")
    endif()
    list(APPEND lines "${target}|${type}|${folder}|${names}|${file}")
  endforeach()
  list(SORT lines)
  # The options that decide which libraries a build has: a build without benchmarks lacks the
  # libraries only they use, and the diagram check knows it from this line.
  list(PREPEND lines "#KV_BUILD_BENCHMARKS=${KV_BUILD_BENCHMARKS}")
  list(JOIN lines "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/kv_targets.txt "${text}\n")

  if(KV_BUILD_TESTS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME layers_selftest COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/tests/layers_tests.py)
    # With the build's graph it also plants a mismatch in a copy of the architecture map.
    set_tests_properties(layers_selftest PROPERTIES LABELS platform
                         ENVIRONMENT KV_TARGETS=${CMAKE_BINARY_DIR}/kv_targets.txt)
    add_test(NAME layers COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/layers.py --check
                                 ${CMAKE_BINARY_DIR}/kv_targets.txt ${PROJECT_SOURCE_DIR}/docs/LAYERS.md)
    set_tests_properties(layers PROPERTIES LABELS platform)
    # The sources' layout (.clang-format); run in the plain checks of CI's gcc tree too.
    add_test(NAME format COMMAND ${PROJECT_SOURCE_DIR}/tools/check-format)
    set_tests_properties(format PROPERTIES LABELS "platform;plain-build")
    # Using-directives at namespace scope, which a unity batch carries into the sources after theirs.
    add_test(NAME using_directives COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/using_directives.py)
    set_tests_properties(using_directives PROPERTIES LABELS "platform;plain-build")
    add_test(NAME using_directives_selftest
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/tests/using_directives_tests.py)
    set_tests_properties(using_directives_selftest PROPERTIES LABELS "platform;plain-build")
    # The other tools of tools/ with logic of their own: the benchmark table's growth measure and
    # the choice of sources the check of sources compiling on their own parses again.
    add_test(NAME bench_table_selftest COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/tests/bench_table_tests.py)
    set_tests_properties(bench_table_selftest PROPERTIES LABELS platform)
    add_test(NAME check_standalone_selftest
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/tests/check_standalone_tests.py)
    set_tests_properties(check_standalone_selftest PROPERTIES LABELS "platform;plain-build")
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_write_target_graph)
