# Fails when a header that system code may include pulls in a Qt header: system code compiles
# against the platform layer's public headers only, and those stay free of Qt. Checked: every
# header outside platform/, and the public headers (not internal/) of platform/core,
# platform/ui and platform/testing/loop. Only the widget side of the UI layer, the window-test kit
# (platform/testing/ui) and the layer's .cpp files see Qt.
#   cmake -DROOT=<repository> -P CheckNoQtHeaders.cmake
file(GLOB_RECURSE all_headers RELATIVE ${ROOT} ${ROOT}/*.h)
set(checked "")
foreach(header ${all_headers})
  if(header MATCHES "^(build[^/]*|\\.git)/")
    continue()
  endif()
  if(header MATCHES "^platform/" AND NOT header MATCHES "^platform/(core|ui|testing|testing/loop)/[^/]+\\.h$")
    continue()
  endif()
  list(APPEND checked ${header})
endforeach()
set(offenders "")
foreach(header ${checked})
  file(STRINGS ${ROOT}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  if(lines)
    list(APPEND offenders "${header}: ${lines}")
  endif()
endforeach()
list(LENGTH checked count)
if(offenders)
  message(FATAL_ERROR "Qt headers included by headers that system code may include:\n${offenders}")
endif()
message(STATUS "${count} headers free of Qt")
