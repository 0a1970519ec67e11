# Installs the build into a scratch prefix and checks that every program and library there loads
# from the installed tree alone: each one's libraries resolve (ldd) and none of them from the
# build folder; one test program then lists its tests from the installed tree. The tree is an
# installation root of the system: the programs, the control, the page plug-ins and the default
# settings file where the system looks for them, and page plug-ins named in any letter case
# ("EMITBASIC1" as the default configuration names it) load as the control loads them. No installed
# library exports a hook only tests call (CheckNoTestHooks.cmake, HOOKS).
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch folder> -DHOOKS=<re@@...> -P CheckInstallTree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()
foreach(folder lib ctrl cnf log)
  if(NOT IS_DIRECTORY ${PREFIX}/${folder})
    message(FATAL_ERROR "The installation has no ${folder}/ folder")
  endif()
endforeach()
foreach(file ctrl/cockpit ctrl/regsvr ctrl/Tarvos.so ctrl/emitbasic1.so ctrl/Merlin8.ttf cnf/cockpit.ini)
  if(NOT EXISTS ${PREFIX}/${file} OR IS_SYMLINK ${PREFIX}/${file})
    message(FATAL_ERROR "The installation has no ${file}")
  endif()
endforeach()

file(GLOB_RECURSE files ${PREFIX}/lib/* ${PREFIX}/ctrl/* ${PREFIX}/tests/*)
set(elf_files "")
foreach(file ${files})
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files ${file})
  endif()
endforeach()
list(LENGTH elf_files checked)
if(checked EQUAL 0)
  message(FATAL_ERROR "No program or library was installed")
endif()
# ldd names each file before its libraries; one ldd for a batch of files spares a shell per file,
# which on a loaded machine is most of the check's time.
set(batch_size 32)
while(elf_files)
  list(LENGTH elf_files left)
  if(left GREATER batch_size)
    list(SUBLIST elf_files 0 ${batch_size} batch)
    list(SUBLIST elf_files ${batch_size} -1 elf_files)
  else()
    set(batch ${elf_files})
    set(elf_files "")
  endif()
  execute_process(COMMAND ldd ${batch} OUTPUT_VARIABLE deps ERROR_VARIABLE deps RESULT_VARIABLE result)
  if(deps MATCHES "not found")
    message(FATAL_ERROR "A file does not load from the installation:\n${deps}")
  endif()
  string(FIND "${deps}" "${BUILD}/bin/" in_build)
  if(NOT in_build EQUAL -1)
    message(FATAL_ERROR "A file loads libraries from the build folder:\n${deps}")
  endif()
endwhile()

include(${CMAKE_CURRENT_LIST_DIR}/CheckNoTestHooks.cmake)

execute_process(COMMAND ${PREFIX}/tests/platform_core_text_tests --gtest_list_tests
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(result)
  message(FATAL_ERROR "An installed test program does not run: ${error}")
endif()
# The page host's and the add-view wizard's loader, as the names come from view records and the
# default configuration: from a program in ctrl/ (as the control-center program finds them beside
# itself) and from one in a folder of its own (which finds them through the control folder; tests/
# holds test pages under the names of real ones). Every library's copy of the base library finds
# the installation (and a registry of its own) through the environment.
set(pages EMITBASIC1.DLL MechView1.dll hydroview1)
foreach(folder ctrl probe)
  file(COPY ${PREFIX}/tests/page_loader_probe DESTINATION ${PREFIX}/${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KORVEL_ROOT_DIR=${PREFIX} KV_REGISTRY_FILE=${PREFIX}/registry.reg
                          ${PREFIX}/${folder}/page_loader_probe ${PREFIX} ${pages}
                  RESULT_VARIABLE result OUTPUT_VARIABLE loaded ERROR_VARIABLE error)
  if(result)
    message(FATAL_ERROR "The installation's pages do not load from ${folder}/:\n${loaded}${error}")
  endif()
  foreach(page ${pages})
    string(REGEX REPLACE "\\.[Dd][Ll][Ll]$" "" stem ${page})
    string(TOLOWER ${stem} stem)
    string(FIND "${loaded}" "${page} -> ${PREFIX}/ctrl/${stem}.so\n" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${page} was not loaded from ${PREFIX}/ctrl/${stem}.so by a program in ${folder}/:\n${loaded}")
    endif()
  endforeach()
  file(REMOVE ${PREFIX}/${folder}/page_loader_probe)
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "${checked} installed programs and libraries load from the installation")
