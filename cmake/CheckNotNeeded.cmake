# Checks that none of the given programs and libraries names a library matching PATTERN among the
# libraries it needs (its dynamic section's NEEDED entries), so that loading it does not load that
# library. Run as a test:
#   cmake -DFILES=<file@@file@@...> -DPATTERN=<regular expression> -P CheckNotNeeded.cmake
find_program(KV_OBJDUMP objdump REQUIRED)
string(REPLACE "@@" ";" FILES "${FILES}")
set(failures "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${KV_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${file}")
  endif()
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE "NEEDED +" "" name "${entry}")
    string(STRIP "${name}" name)
    if(name MATCHES "${PATTERN}")
      string(APPEND failures "\n  ${file} needs ${name}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "libraries loaded at start that should load on first use:${failures}")
endif()
