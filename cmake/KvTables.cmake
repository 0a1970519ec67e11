# The reading of the tables the build writes C++ from (the table of pages, cmake/KvPageFacts.cmake;
# the table of module types, cmake/KvModuleTypes.cmake): text files of rows with comment lines (#)
# and blank lines between them. A line no reader knows stops the configuration with the file's
# name and the line's number, so that a row cannot go missing from one reader and not from another.

# kv_table_lines(<file> <var>): sets <var> to the lines of <file> that are neither blank nor
# comments, each "<number>:<text>", the text stripped. CMake's list separator ";" stands in the
# text as "<semicolon>" (kv_table_text gives it back).
function(kv_table_lines file var)
  file(READ ${file} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(rows)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    list(APPEND rows "${number}:${line}")
  endforeach()
  set(${var} "${rows}" PARENT_SCOPE)
endfunction()

# kv_table_text(<var> <text>): <text> with its semicolons back.
function(kv_table_text var text)
  string(REPLACE "<semicolon>" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# kv_table_fail(<file> <number> <what> [<line>]): stops the configuration at line <number> of <file>.
function(kv_table_fail file number what)
  set(shown "")
  if(ARGC GREATER 3)
    kv_table_text(line "${ARGV3}")
    set(shown ":\n  ${line}")
  endif()
  # Indented lines reach the log unwrapped: the file's name and line stay on one line.
  message(FATAL_ERROR " ${file}:${number}: ${what}${shown}")
endfunction()
