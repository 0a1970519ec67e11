# Helpers that add libraries, tests, benchmarks and fuzzers the same way everywhere.
#
# Headers and include paths. Code includes headers by their path in the repository
# ("vqlib/vqbas/BaseTimer.h"), but no target sees the whole repository: each library stages its
# headers below the build folder and offers only those.
# - The headers directly in a library's folder are its public face: every target that links the
#   library (directly or through a PUBLIC link) can include them.
# - The headers in its internal/ folder are private: the library itself and the tests that name
#   it with INTERNALS_OF can include them, nothing else.
# So including a header of a library one does not link, or a private header of another library,
# fails to compile.

# Stages the headers of <target>'s folder and of the given sub-folders (public) and of its
# internal/ folder (private) as links below the build folder and adds them to the target's
# include paths.
function(kv_stage_headers target)
  kv_stage_headers_as(${target} ${target} ${ARGN})
endfunction()

# The same, staged below the folders named <stage> (a library part stages its headers as the
# library it is: kv_add_library_part).
function(kv_stage_headers_as target stage)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(public_root ${CMAKE_BINARY_DIR}/include/${stage})
  set(internal_root ${CMAKE_BINARY_DIR}/include-internal/${stage})
  file(REMOVE_RECURSE ${public_root} ${internal_root})
  foreach(folder . ${ARGN})
    file(GLOB public_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    file(GLOB internal_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/internal/*.h)
    file(MAKE_DIRECTORY ${public_root}/${rel}/${folder} ${internal_root}/${rel}/${folder}/internal)
    foreach(header ${public_headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${public_root}/${rel}/${folder}/${name} SYMBOLIC)
    endforeach()
    foreach(header ${internal_headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${internal_root}/${rel}/${folder}/internal/${name} SYMBOLIC)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${public_root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${public_root}> PRIVATE ${internal_root})
  endif()
  set_target_properties(${target} PROPERTIES KV_INTERNAL_INCLUDE_DIR ${internal_root})
endfunction()

# The sources of a library: the given ones, or else every .cpp, .c and .h of its folder and of its
# internal/ folder.
macro(kv_library_sources out)
  if(ARG_SOURCES)
    set(${out} ${ARG_SOURCES})
  else()
    file(GLOB ${out} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.h)
  endif()
endmacro()

# kv_add_copy_library(<name> [SOURCES <files...>] [LINK <PUBLIC|PRIVATE targets...>]
#                     [HEADER_FOLDERS <sub-folders...>])
# A static library of which every deliverable that links it carries a private copy: position-
# independent, nothing visible outside the deliverable that holds it.
function(kv_add_copy_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;HEADER_FOLDERS" ${ARGN})
  kv_library_sources(sources)
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                           CXX_VISIBILITY_PRESET hidden
                                           C_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_LINK)
    target_link_libraries(${name} ${ARG_LINK})
  endif()
  kv_stage_headers(${name} ${ARG_HEADER_FOLDERS})
endfunction()

# kv_add_shared_library(<name> [PLUGIN] [OUTPUT_NAME <file stem>] [BUILDING <macro>]
#                       [PART_OF <combined>] [SOURCES <files...>]
#                       [LINK <PUBLIC|PRIVATE targets...>] [HEADER_FOLDERS <sub-folders...>])
# A deliverable shared library (installed to lib/) or, with PLUGIN, a page plug-in or other module
# loaded at run time (no "lib" prefix, installed to ctrl/). Part of the target 'runtime'. Only what its export macro marks is
# visible (BUILDING names the macro that switches it to "export" while the library is built);
# the static copies it holds export nothing, and every symbol it needs must be resolved.
# With PART_OF the library is one part of the shared library <combined> (kv_add_combined_library):
# see kv_add_library_part.
function(kv_add_shared_library name)
  cmake_parse_arguments(ARG "PLUGIN" "OUTPUT_NAME;BUILDING;PART_OF" "SOURCES;LINK;HEADER_FOLDERS" ${ARGN})
  kv_library_sources(sources)
  if(ARG_PART_OF)
    kv_add_library_part(${name} ${ARG_PART_OF} "${sources}" "${ARG_BUILDING}" "${ARG_LINK}" "${ARG_HEADER_FOLDERS}")
    return()
  endif()
  if(ARG_PLUGIN)
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES PREFIX "")
    set(destination ctrl)
  else()
    add_library(${name} SHARED ${sources})
    set(destination lib)
  endif()
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(ARG_BUILDING)
    target_compile_definitions(${name} PRIVATE ${ARG_BUILDING})
  endif()
  if(ARG_LINK)
    target_link_libraries(${name} ${ARG_LINK})
  endif()
  kv_stage_headers(${name} ${ARG_HEADER_FOLDERS})
  kv_deliver_shared_library(${name} ${destination})
endfunction()

# What every deliverable shared library gets: the static copies inside export nothing, every symbol
# it needs is resolved, and it is installed to <destination> as part of 'runtime'.
function(kv_deliver_shared_library name destination)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT KV_SANITIZE)
    # Sanitizer runtimes are resolved from the program, not the library.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION ${destination} COMPONENT runtime)
  add_dependencies(runtime ${name})
endfunction()

# Libraries that every program loads together are parts of one shared library: each file the loader
# opens costs its mapping and lengthens the list every symbol lookup walks. A part keeps its folder,
# sources, export macro, headers and links: its sources compile as the object library
# <name>_objects, which links the other parts' object libraries (for their headers) and everything
# else the part names, and <name> is what its users link, an interface library with the part's
# public headers, its public links and the combined library. The parts of <combined> are listed in
# KV_PARTS_OF_<combined> before the first of them is added.
function(kv_add_library_part name combined sources building link header_folders)
  set(object_links "")
  set(public_links "")
  set(scope PRIVATE)
  foreach(item IN LISTS link)
    if(item MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      set(scope ${item})
      list(APPEND object_links ${item})
      continue()
    endif()
    if(item IN_LIST KV_PARTS_OF_${combined})
      list(APPEND object_links ${item}_objects)
    else()
      list(APPEND object_links ${item})
    endif()
    if(NOT scope STREQUAL "PRIVATE")
      list(APPEND public_links ${item})
    endif()
  endforeach()
  add_library(${name}_objects OBJECT ${sources})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(building)
    target_compile_definitions(${name}_objects PRIVATE ${building})
  endif()
  if(object_links)
    target_link_libraries(${name}_objects ${object_links})
  endif()
  kv_stage_headers_as(${name}_objects ${name} ${header_folders})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include/${name}>)
  target_link_libraries(${name} INTERFACE ${public_links} ${combined})
  get_target_property(internal ${name}_objects KV_INTERNAL_INCLUDE_DIR)
  set_target_properties(${name} PROPERTIES KV_INTERNAL_INCLUDE_DIR ${internal})
endfunction()

# kv_add_combined_library(<name> PARTS <parts...>)
# The shared library lib<name>.so of the parts (kv_add_shared_library ... PART_OF <name>), added
# after them; a deliverable like any other.
function(kv_add_combined_library name)
  cmake_parse_arguments(ARG "" "" "PARTS" ${ARGN})
  set(objects "")
  foreach(part IN LISTS ARG_PARTS)
    list(APPEND objects ${part}_objects)
  endforeach()
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${objects})
  kv_deliver_shared_library(${name} lib)
endfunction()

# kv_add_program(<name> SOURCES <files...> [LINK <targets...>])
# A program of the installation, installed to ctrl/, where the system starts its programs from
# (the control-center program there also marks the folder above as an installation root).
function(kv_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  install(TARGETS ${name} RUNTIME DESTINATION ctrl COMPONENT runtime)
  add_dependencies(runtime ${name})
endfunction()

# Test programs and their helpers are installed to tests/ beside ctrl/, from where they find the
# libraries as the installed programs do.
function(kv_install_test_target name)
  install(TARGETS ${name} RUNTIME DESTINATION tests LIBRARY DESTINATION tests COMPONENT tests)
endfunction()

# kv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#             [INTERNALS_OF <targets...>] [CASE_PROCESSES] [COST <seconds>] [SHARDS <n>])
# A GoogleTest program, registered with CTest as one test that runs all its cases in one process:
# most of a test run's cost is starting processes (loading Qt and the project's libraries, a
# sanitizer's set-up and leak check), so a program pays it once. CASE_PROCESSES registers each case
# as a test of its own, run in a process of its own and discovered when the tests run, for a
# program whose cases need that; -DKV_TEST_CASE_PROCESSES=ON does so for every program (for
# `ctest -R <case>`; a program's own `--gtest_filter` does the same). With INTERNALS_OF it may
# include the private (internal/) headers of the libraries it tests. COST gives the seconds a
# program takes under AddressSanitizer on two cores where that is far above the others': CTest starts
# the costly ones first, so that a long one does not start last and hold up the end of a run.
# SHARDS <n> registers a program whose cases mostly wait (on the system's own timeouts, on peers and
# processes) as n tests, each running every n-th case in a process of its own, so that the waits
# overlap; its cases must not share anything outside the process's private folders (TestMain.cpp).
#
# With KV_LINK_TESTS=OFF (CI's gcc tree, which runs no tests: the sanitizer tree runs them all) a
# test program's sources are only parsed and checked (-fsyntax-only, an object library whose
# objects are never written), for that compiler's warnings. Those libraries stay out of the
# tree's default targets: tools/check-standalone parses their sources one by one where they or
# what they include changed since its last whole check (CI's "Sources on their own"), so the
# tree's build is the product's; `ninja kv_parse_tests` parses them all in their batches.
# INSTALL_CHECKED marks the one the installation check runs, which is linked in every tree.
option(KV_TEST_CASE_PROCESSES "Register every test case with CTest, each in a process of its own" OFF)
function(kv_add_test name)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "CASE_PROCESSES;INSTALL_CHECKED" "COST;SHARDS" "SOURCES;LIBS;LABELS;INTERNALS_OF" ${ARGN})
  if(KV_LINK_TESTS OR ARG_INSTALL_CHECKED)
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsyntax-only)
    add_dependencies(kv_parse_tests ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testing_main kv_testing GTest::gtest GTest::gmock)
  foreach(tested ${ARG_INTERNALS_OF})
    get_target_property(dir ${tested} KV_INTERNAL_INCLUDE_DIR)
    target_include_directories(${name} PRIVATE ${dir})
  endforeach()
  if(NOT KV_LINK_TESTS AND NOT ARG_INSTALL_CHECKED)
    return()
  endif()
  # Every test requires the default-root fixture, which runs install_root_probe: building a test
  # program builds the probe, so that `ctest -R` runs it in a tree that built only a few programs.
  add_dependencies(${name} install_root_probe)
  # LeakSanitizer (clang 14) misreads the dynamic thread-local blocks that glibc 2.36 allocates
  # with malloc when a program loads libraries with thread-local data (the plug-ins), and its
  # leak check at exit then crashes. Those blocks are heap blocks reachable from the thread's
  # vector of blocks, so the check still sees what they hold without the interception.
  set(sanitizer_options "")
  if(KV_SANITIZE STREQUAL "address")
    set(sanitizer_options "ASAN_OPTIONS=intercept_tls_get_addr=0")
  endif()
  if(ARG_CASE_PROCESSES OR KV_TEST_CASE_PROCESSES)
    set(environment "")
    if(sanitizer_options)
      set(environment ENVIRONMENT ${sanitizer_options})
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120 FIXTURES_REQUIRED ${KV_DEFAULT_ROOT_FIXTURE} ${environment})
  else()
    # One test, or with SHARDS GoogleTest's sharding: shard i of n runs every n-th case from the
    # i-th on. A failing program names its failed cases at the end of its output (--gtest_brief
    # keeps the passing ones out of it).
    set(shards 1)
    if(ARG_SHARDS GREATER 1)
      set(shards ${ARG_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(test ${name})
      set(test_environment ${sanitizer_options})
      if(shards GREATER 1)
        set(test ${name}.${index})
        list(APPEND test_environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
      endif()
      add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900
                                              FIXTURES_REQUIRED ${KV_DEFAULT_ROOT_FIXTURE})
      if(test_environment)
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${test_environment}")
      endif()
      if(ARG_COST)
        math(EXPR cost "${ARG_COST} / ${shards}")
        set_tests_properties(${test} PROPERTIES COST ${cost})
      endif()
    endforeach()
  endif()
  kv_install_test_target(${name})
endfunction()

# Every test program runs in an installation root of its own (platform/testing/main/TestMain.cpp).
# The CTest fixture of this name, which every test program requires, checks that the root the
# product uses by default stays as it was: kv_add_default_root_check.
set(KV_DEFAULT_ROOT_FIXTURE kv_default_root)

# kv_add_default_root_check(<probe target>)
# The fixture's two tests: before the first test program of a run, the default root that <probe
# target> (a program of this build that writes the root it finds to the file it is given) reports
# is listed; after the last one, the test fails when anything in it appeared, changed or went
# (cmake/CheckDefaultRoot.cmake).
function(kv_add_default_root_check probe)
  set(check -DPROBE=$<TARGET_FILE:${probe}> -DSNAPSHOT=${CMAKE_BINARY_DIR}/default-root.listing
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckDefaultRoot.cmake)
  add_test(NAME default_root_before COMMAND ${CMAKE_COMMAND} -DMODE=record ${check})
  add_test(NAME default_root_unchanged COMMAND ${CMAKE_COMMAND} -DMODE=compare ${check})
  set_tests_properties(default_root_before PROPERTIES FIXTURES_SETUP ${KV_DEFAULT_ROOT_FIXTURE} LABELS platform)
  set_tests_properties(default_root_unchanged PROPERTIES FIXTURES_CLEANUP ${KV_DEFAULT_ROOT_FIXTURE} LABELS platform)
endfunction()

# kv_test_built_files(<target> <macro> <built target> [<macro> <built target>...])
# Defines each macro in <target> as the file of the built target (a helper program, a plug-in)
# relative to the build folder, e.g. "bin/simmodule"; the test resolves it with kvtest::BuildPath
# (platform/testing/TestTree.h). Every path a test gets from the build is relative like this
# (other files below the build or source folder too: kvtest::BuildPath, kvtest::SourcePath): a
# compile command holding an absolute path of the checkout or the build misses the compiler cache
# in a clone elsewhere.
function(kv_test_built_files target)
  set(definitions "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs macro built)
    if(KV_LINK_TESTS)
      list(APPEND definitions "${macro}=\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:${built}>,${CMAKE_BINARY_DIR}>\"")
    else()
      # Only compiled, never run: a test program has no file to name.
      list(APPEND definitions "${macro}=\"${built}\"")
    endif()
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# kv_add_test_helper(<name> SOURCES <files...> LIBS <targets...>)
# A program that tests start as a separate process (a probe, a second instance, a simulated
# device); not a test itself.
function(kv_add_test_helper name)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  kv_install_test_target(${name})
endfunction()

# kv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program; the target 'bench' builds all of them. It runs in an installation
# root of its own (kv_testing_bench_root, platform/testing/bench), never in the default one.
function(kv_add_benchmark name)
  if(NOT KV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testing_bench_root benchmark::benchmark)
  add_dependencies(bench ${name})
endfunction()

# kv_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [INSTRUMENT <targets...>]
#               [INTERNALS_OF <targets...>] [DICT <file>] [SEEDS <folders...>])
# A libFuzzer program (clang only, KV_BUILD_FUZZERS=ON), built into <build>/fuzz/ with the tree's
# sanitizers (CI builds the fuzzers in its AddressSanitizer tree). The libraries named by
# INSTRUMENT are compiled with coverage feedback for it. A dictionary and the files of the folders
# of seed inputs are copied beside it as <name>.dict and <name>.seeds/. The target 'fuzz' builds
# all of them.
function(kv_add_fuzzer name)
  if(NOT KV_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DICT" "SOURCES;LIBS;INSTRUMENT;INTERNALS_OF;SEEDS" ${ARGN})
  # Outside a sanitizer tree the fuzzer and what it instruments get AddressSanitizer and
  # UndefinedBehaviorSanitizer of their own: a fuzzer finds little without them.
  set(checks "")
  if(NOT KV_SANITIZE)
    set(checks -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  endif()
  foreach(tested ${ARG_INSTRUMENT})
    # A part of a combined library is compiled in its object library.
    get_target_property(type ${tested} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" AND TARGET ${tested}_objects)
      set(tested ${tested}_objects)
    endif()
    # A fuzzer computes: it and what it instruments are optimised whatever the tree's level.
    target_compile_options(${tested} PRIVATE -fsanitize=fuzzer-no-link ${checks} -O1)
    set_property(TARGET ${tested} PROPERTY KV_FUZZ_INSTRUMENTED ON)
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  set_property(TARGET ${name} PROPERTY KV_FUZZ_INSTRUMENTED ON)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${checks} -O1)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${checks})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  foreach(tested ${ARG_INTERNALS_OF})
    get_target_property(dir ${tested} KV_INTERNAL_INCLUDE_DIR)
    target_include_directories(${name} PRIVATE ${dir})
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/fuzz)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
  if(ARG_DICT)
    configure_file(${ARG_DICT} ${out}/${name}.dict COPYONLY)
  endif()
  if(ARG_SEEDS)
    file(REMOVE_RECURSE ${out}/${name}.seeds)
    foreach(folder ${ARG_SEEDS})
      file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/ DESTINATION ${out}/${name}.seeds)
    endforeach()
  endif()
  add_dependencies(fuzz ${name})
endfunction()

# kv_add_export_check(<library target> ALLOWED <regex...> REQUIRED <text...>)
# A test that the shared library exports exactly the listed symbols (see CheckExports.cmake).
function(kv_add_export_check target)
  # Sanitizer runtimes add exports of their own (type information for UBSan's checks).
  if(NOT KV_BUILD_TESTS OR KV_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "ALLOWED;REQUIRED" ${ARGN})
  # Lists travel joined by "@@" (a ";" would split the command line).
  string(REPLACE ";" "@@" allowed "${ARG_ALLOWED}")
  string(REPLACE ";" "@@" required "${ARG_REQUIRED}")
  add_test(NAME ${target}_exports
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DALLOWED=${allowed}" "-DREQUIRED=${required}"
                   -DLIBRARY_DIR=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  set_tests_properties(${target}_exports PROPERTIES LABELS "exports;plain-build")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KvPages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KvLayers.cmake)
