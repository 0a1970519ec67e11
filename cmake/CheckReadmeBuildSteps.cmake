# Fails when the README's numbers of build steps are not those of a fresh configure with the
# options of its two commands (build.sh's defaults): the steps of the first `./build.sh run`
# (the targets build.sh's run builds) and those of `./build.sh test` (everything). The fresh
# tree is configured in WORK and removed again.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -P CheckReadmeBuildSteps.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DKV_WERROR=OFF -DKV_SANITIZE= -DKV_UNITY=ON -DKV_UNITY_BATCH_SIZE=0
          -DKV_BUILD_BENCHMARKS=ON -DKV_BUILD_FUZZERS=OFF -DKV_LINK_TESTS=ON
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_errors)
if(NOT configured EQUAL 0)
  file(REMOVE_RECURSE ${WORK})
  message(FATAL_ERROR "a fresh configure failed: ${configure_errors}")
endif()

# The number of commands `ninja -t commands [targets]` lists.
function(count_steps result)
  execute_process(COMMAND ninja -C ${WORK} -t commands ${ARGN} OUTPUT_VARIABLE commands RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja -t commands ${ARGN} failed")
  endif()
  string(REGEX MATCHALL "\n" lines "${commands}")
  list(LENGTH lines count)
  set(${result} ${count} PARENT_SCOPE)
endfunction()

file(READ ${ROOT}/build.sh build_script)
string(REGEX MATCH "\n[ \t]*run\\) cmake --build [^\n]*--target ([^\n;]*)" run_line "${build_script}")
separate_arguments(run_targets UNIX_COMMAND "${CMAKE_MATCH_1}")
if(NOT run_targets)
  message(FATAL_ERROR "build.sh names no targets for its run")
endif()
count_steps(run_steps ${run_targets})
count_steps(all_steps)
file(REMOVE_RECURSE ${WORK})

file(READ ${ROOT}/README.md readme)
string(REGEX REPLACE "[ \n]+" " " readme "${readme}")
set(wrong "")
if(NOT readme MATCHES "The first run builds ${run_steps} steps")
  string(APPEND wrong "\n  the first run builds ${run_steps} steps (\"The first run builds N steps\")")
endif()
if(NOT readme MATCHES "\\[57/${run_steps}\\]")
  string(APPEND wrong "\n  the example line of the first run counts to ${run_steps} (\"[57/N]\")")
endif()
if(NOT readme MATCHES "\\(${all_steps} build steps on a fresh configure\\)")
  string(APPEND wrong "\n  the test command builds ${all_steps} steps (\"(N build steps on a fresh configure)\")")
endif()
if(wrong)
  message(FATAL_ERROR "README.md is out of date:${wrong}")
endif()
message(STATUS "README: ${run_steps} steps for the first run, ${all_steps} for the test command")
