# Fails when a header in DIR includes a Qt header: system code compiles against the
# platform layer's headers only, and those stay free of Qt.
file(GLOB headers ${DIR}/*.h)
set(offenders "")
foreach(header ${headers})
  file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  if(lines)
    list(APPEND offenders "${header}: ${lines}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "Qt headers included by platform headers:\n${offenders}")
endif()
