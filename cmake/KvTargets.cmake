# Helpers that add tests and benchmarks the same way everywhere.

# kv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# A GoogleTest program whose cases CTest discovers when the tests run (not at build time).
function(kv_add_test name)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testing GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120)
endfunction()

# kv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program; the target 'bench' builds all of them.
function(kv_add_benchmark name)
  if(NOT KV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  add_dependencies(bench ${name})
endfunction()

# kv_add_export_check(<library target> ALLOWED <regex...> REQUIRED <text...>)
# A test that the shared library exports exactly the listed symbols (see CheckExports.cmake).
function(kv_add_export_check target)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "ALLOWED;REQUIRED" ${ARGN})
  # Lists travel joined by "@@" (a ";" would split the command line).
  string(REPLACE ";" "@@" allowed "${ARG_ALLOWED}")
  string(REPLACE ";" "@@" required "${ARG_REQUIRED}")
  add_test(NAME ${target}_exports
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DALLOWED=${allowed}" "-DREQUIRED=${required}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  set_tests_properties(${target}_exports PROPERTIES LABELS exports)
endfunction()
