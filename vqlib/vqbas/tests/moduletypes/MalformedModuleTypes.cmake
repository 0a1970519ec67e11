# The table of module types with one fault each: every case must stop the reading (as it stops the
# configuration) with the line of the fault and what is wrong there. Each case is the table
# KV_MODULE_TYPES names with one text replaced, read in a child cmake by ReadModuleTypes.cmake
# with the table of pages KV_PAGE_FACTS; the cases' tables are written below WORK, which is
# removed at the end. The table as it stands is read first and must pass.
cmake_minimum_required(VERSION 3.25)
set(reader ${CMAKE_CURRENT_LIST_DIR}/ReadModuleTypes.cmake)
file(READ ${KV_MODULE_TYPES} table)
file(REMOVE_RECURSE ${WORK})

set(zuv_flags "    flags              userFunctions planeBalancer optionHighBits switchesSets takesPrebalancingState\n")
# Each case: its name, the text replaced, its replacement, a text at the start of the line the
# message must name (in the case's table), the message.
set(cases
    "wrapped field" "${zuv_flags}"
    "    flags              userFunctions planeBalancer\n                       optionHighBits switchesSets\n"
    "                       optionHighBits" "not a row of the table of module types"

    "misspelt field" "    labelPrefix        M\n" "    labelprefix        M\n"
    "    labelprefix" "not a row of the table of module types"

    "field missing" "    menuBack           MenuPage\n" ""
    "type ZAZ = 9" "the entry of ZAZ lacks the field menuBack"

    "field twice" "    defaultPage        q5page\n" "    defaultPage        q5page\n    defaultPage        label\n"
    "    defaultPage        label" "a second defaultPage in the entry of Q5"

    "unknown value" "    setTransfer        PreBalancer\n" "    setTransfer        Prebalancer\n"
    "    setTransfer        Prebalancer" "not a value of setTransfer"

    "unknown flag" "${zuv_flags}" "    flags              userFunctions planeBalancer switchesSet\n"
    "    flags              userFunctions planeBalancer switchesSet" "not a value of flags"

    "device code above 255" "    deviceCodes        1:M\n" "    deviceCodes        256:M\n"
    "    deviceCodes        256:M" "not a value of deviceCodes"

    "tile label too long" "    deviceCodes        1:M\n" "    deviceCodes        1:MECHA\n"
    "    deviceCodes        1:MECHA" "not a value of deviceCodes"

    "device code of another type" "    deviceCodes        1:M\n" "    deviceCodes        3:M\n"
    "    deviceCodes        3:M" "the device code 3 stands in another entry"

    "class without codes" "    deviceCodes        1:M\n" "    deviceCodes        -\n"
    "    deviceCodes        -\n    addView            Balancer" "device codes without a class or a class without codes"

    "head without its number" "type ZUV = 1 | mechanical balancer" "type ZUV | mechanical balancer"
    "type ZUV | mechanical" "not the head of an entry of the table of module types"

    "number twice" "type Q5 = 10 |" "type Q5 = 9 |"
    "type ZAZ = 9" "a second entry of the type ZAZ or the number 9"

    "field before the first entry" "type Unknown = 0 | no known type\n" "    name               UNKNOWN\ntype Unknown = 0 | no known type\n"
    "    name               UNKNOWN\ntype Unknown" "a field before the first entry"

    "page the table of pages lacks" "    offeredPages       q5page label ncview1\n" "    offeredPages       q5page label ncview2\n"
    "    offeredPages       q5page label ncview2" "ncview2 is not a page of"

    "pages out of the table's order" "    offeredPages       q5page label ncview1\n" "    offeredPages       q5page ncview1 label\n"
    "    offeredPages       q5page ncview1 label" "label stands before a page above it")

# The table as it stands passes.
execute_process(COMMAND ${CMAKE_COMMAND} -DKV_MODULE_TYPES=${KV_MODULE_TYPES} -DKV_PAGE_FACTS=${KV_PAGE_FACTS}
                        -P ${reader} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the table as it stands does not pass:\n${output}")
endif()

set(failures "")
set(index 0)
list(LENGTH cases length)
while(index LESS length)
  list(SUBLIST cases ${index} 5 case)
  math(EXPR index "${index} + 5")
  list(GET case 0 name)
  list(GET case 1 old)
  list(GET case 2 new)
  list(GET case 3 marker)
  list(GET case 4 expected)
  string(FIND "${table}" "${old}" at)
  string(FIND "${table}" "${old}" last REVERSE)
  if(at LESS 0 OR NOT at EQUAL last)
    string(APPEND failures "${name}: the table holds \"${old}\" not once\n")
    continue()
  endif()
  string(REPLACE "${old}" "${new}" faulty "${table}")
  # The line the message must name: the one the marker starts.
  string(FIND "${faulty}" "\n${marker}" at)
  string(SUBSTRING "${faulty}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 2")
  string(REPLACE " " "_" folder "${name}")
  set(file ${WORK}/${folder}/module-types.txt)
  file(WRITE ${file} "${faulty}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DKV_MODULE_TYPES=${file} -DKV_PAGE_FACTS=${KV_PAGE_FACTS} -P ${reader}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(FIND "${output}" "${file}:${line}: ${expected}" found)
  if(result EQUAL 0 OR found LESS 0)
    string(APPEND failures "${name}: expected \"module-types.txt:${line}: ${expected}\", got:\n${output}\n")
  else()
    message("${name}: stopped at line ${line}")
  endif()
endwhile()
file(REMOVE_RECURSE ${WORK})
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
