# Installs the build into a scratch prefix and checks that every program and library there loads
# from the installed tree alone: each one's libraries resolve (ldd) and none of them from the
# build folder; one test program then lists its tests from the installed tree.
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch folder> -P CheckInstallTree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()
foreach(folder bin lib ctrl cnf log)
  if(NOT IS_DIRECTORY ${PREFIX}/${folder})
    message(FATAL_ERROR "The installation has no ${folder}/ folder")
  endif()
endforeach()

file(GLOB_RECURSE files ${PREFIX}/bin/* ${PREFIX}/lib/* ${PREFIX}/ctrl/* ${PREFIX}/tests/*)
set(checked 0)
foreach(file ${files})
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE deps ERROR_VARIABLE deps RESULT_VARIABLE result)
  if(deps MATCHES "not found")
    message(FATAL_ERROR "${file} does not load from the installation:\n${deps}")
  endif()
  string(FIND "${deps}" "${BUILD}/bin/" in_build)
  if(NOT in_build EQUAL -1)
    message(FATAL_ERROR "${file} loads libraries from the build folder:\n${deps}")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "No program or library was installed")
endif()

execute_process(COMMAND ${PREFIX}/tests/platform_core_text_tests --gtest_list_tests
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(result)
  message(FATAL_ERROR "An installed test program does not run: ${error}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "${checked} installed programs and libraries load from the installation")
