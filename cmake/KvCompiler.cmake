# Compiler settings shared by every target of the project.

find_program(KV_CCACHE ccache)
if(KV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KV_CCACHE})
endif()

# Objects name the checkout's files relative to it (debug information, the build folder as the
# compilation folder, __FILE__): an object does not depend on the folder of the clone, so the compiler
# cache serves a clone in another folder what a build of the same commit left, in every build type. A
# debugger started in the checkout finds the sources.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# A fast linker: lld, else the default one. Debian 12's mold (1.10) can place .tbss so that
# the loader's RELRO mprotect fails ("cannot apply additional memory protection after
# relocation") for some layouts, so it is not used.
find_program(KV_LLD ld.lld)
if(KV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The MFC-shaped window classes give each control its own Create signature, hiding CWnd's on
  # purpose, as the classes they stand for do.
  add_compile_options(-Wno-overloaded-virtual)
endif()
if(KV_WERROR)
  add_compile_options(-Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # gcc 12 at -O2 and above reports impossible overlaps and bounds inside the standard library's
    # own inlined copies (std::string assign, vector insert after a braced start: gcc bugs 105651,
    # 107852): in the optimised build types they stay warnings, not errors. The test trees (-O1)
    # keep them errors.
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-error=restrict>
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-error=array-bounds>
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-error=stringop-overflow>)
  endif()
endif()

# Sanitizer builds exist to run the tests: line tables are enough for their reports. The
# AddressSanitizer tree compiles without optimisation: clang instruments and then optimises every
# access, which doubles the compile time of -O1 against -O0, while the tests spend their time
# starting processes and waiting on peers (the fuzzers, which compute, keep -O1: kv_add_fuzzer).
# ThreadSanitizer's tree is small and its checks slow unoptimised code down far more: -O1.
if(KV_SANITIZE STREQUAL "address")
  add_compile_options(-O0)
elseif(KV_SANITIZE)
  add_compile_options(-O1)
endif()
if(KV_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

if(KV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Every memory access checked by a call into the runtime instead of an inlined shadow test:
    # the same checks, a fifth less compile time for the whole tree (the code generator has far
    # less to lay out), at a small cost in run time to tests that mostly wait. The fuzzers and the
    # libraries they instrument (KV_FUZZ_INSTRUMENTED, set by kv_add_fuzzer) keep the inlined
    # checks: a fuzzer's worth is the inputs it gets through in its time.
    add_compile_options(
      "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:KV_FUZZ_INSTRUMENTED>>>:SHELL:-mllvm -asan-instrumentation-with-call-threshold=0>")
  endif()
elseif(KV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KV_SANITIZE must be empty, 'address' or 'thread'")
endif()
