# The installation root the product uses by default stays as it was while the tests run: every
# test program and the helpers it starts run in a root of their own
# (platform/testing/PrivateInstallRoot.h). The two CTest tests of kv_add_default_root_check run
# this script before the first and after the last test program of a run (a fixture that every
# program requires, so also around a run of one program with -R, and whatever runs in parallel).
#
#   cmake -DPROBE=<install_root_probe> -DSNAPSHOT=<file> -DMODE=record|compare -P CheckDefaultRoot.cmake
#
# record: finds the default root as a test program of this build would without a root of its own
# (install_root_probe, started without KORVEL_ROOT_DIR and with an empty registry of its own, as the
# tests have) and writes it and every entry below it (path, size, modification time) to SNAPSHOT.
# compare: lists that root again and fails naming every entry that appeared, changed or went.
cmake_minimum_required(VERSION 3.25)

# Each entry of <root> (the root itself included) as "<path>|<size or kind>|<modification time>".
function(kv_list_root root out)
  set(lines "")
  if(EXISTS "${root}" OR IS_SYMLINK "${root}")
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
    list(PREPEND entries "${root}")
    foreach(entry IN LISTS entries)
      if(IS_SYMLINK "${entry}")
        file(READ_SYMLINK "${entry}" target)
        list(APPEND lines "${entry}|link to ${target}|")
        continue()
      endif()
      if(IS_DIRECTORY "${entry}")
        set(size "folder")
      else()
        file(SIZE "${entry}" size)
      endif()
      file(TIMESTAMP "${entry}" time "%s.%f" UTC)
      list(APPEND lines "${entry}|${size}|${time}")
    endforeach()
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The entries of <lines> that <others> lacks, one "  <path>" line each.
function(kv_entries_missing_from lines others out)
  set(text "")
  foreach(line IN LISTS lines)
    if(NOT line IN_LIST others)
      string(REGEX REPLACE "\\|.*$" "" path "${line}")
      string(APPEND text "  ${path}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "record")
  set(answer "${SNAPSHOT}.root")
  set(registry "${SNAPSHOT}.registry")
  file(REMOVE "${answer}" "${registry}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KORVEL_ROOT_DIR --unset=KORVEL_ROOT_DIR_AUTO_DETECT
                          KV_REGISTRY_FILE=${registry} ${PROBE} ${answer}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS "${answer}")
    message(FATAL_ERROR "install_root_probe (${PROBE}) did not report the default installation root: ${result}")
  endif()
  file(READ "${answer}" root)
  file(REMOVE "${answer}" "${registry}")
  if(root STREQUAL "")
    message(FATAL_ERROR "install_root_probe reported no default installation root")
  endif()
  kv_list_root("${root}" lines)
  list(LENGTH lines count)
  list(PREPEND lines "${root}")
  list(JOIN lines "\n" text)
  file(WRITE "${SNAPSHOT}" "${text}\n")
  message(STATUS "default installation root ${root}: ${count} entries")
elseif(MODE STREQUAL "compare")
  if(NOT EXISTS "${SNAPSHOT}")
    message(FATAL_ERROR "no listing of the default installation root before the tests (${SNAPSHOT})")
  endif()
  file(STRINGS "${SNAPSHOT}" before)
  list(POP_FRONT before root)
  kv_list_root("${root}" after)
  kv_entries_missing_from("${after}" "${before}" written)
  kv_entries_missing_from("${before}" "${after}" gone)
  if(written OR gone)
    message(NOTICE "New or changed in ${root}:\n${written}Removed or changed:\n${gone}")
    message(FATAL_ERROR "The tests changed the default installation root ${root}: each test program runs "
                        "in a root of its own, so a test or a program it started wrote outside it.")
  endif()
  list(LENGTH after count)
  message(STATUS "default installation root ${root} unchanged: ${count} entries")
else()
  message(FATAL_ERROR "MODE must be record or compare")
endif()
