# Unity builds: every target compiles its C++ sources in batches, one translation unit per batch,
# so that the headers they share (the standard library, GoogleTest, Qt) are parsed once a batch.
#
# CMake's own unity build writes the absolute path of each source into its batch files, so a clone
# in another folder gets batch files of other content and misses the compiler cache. These batch
# files include their sources by a path relative to the batch file itself: with the compiler
# cache's base folder set to the checkout (build.sh), a clone anywhere hits what another left.
#
# KV_UNITY (ON/OFF) switches it; KV_UNITY_BATCH_SIZE sets how many sources a batch holds (0: the
# whole target in one). Sources of a batch share one translation unit: names at namespace scope,
# anonymous namespaces included, must differ between the sources of a target, and a `using namespace`
# stands in a function body or a namespace of the file's own (tools/using_directives.py checks it).
option(KV_UNITY "Compile each target's C++ sources in batches" OFF)
# One batch per target is the default: most of a translation unit's time goes to the headers (the
# standard library alone is most of each one's text), so a target compiles in about a quarter less time
# than in batches of 8; an edited source recompiles its whole target (half a minute at most).
set(KV_UNITY_BATCH_SIZE 0 CACHE STRING "Sources per unity batch (0: one batch per target)")

# Replaces the C++ sources of <target> by batch files that include them.
function(kv_unity_target target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  if(NOT sources)
    return()
  endif()
  set(batched "")
  set(kept "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
      list(APPEND batched ${absolute})
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batched)
  set(size ${KV_UNITY_BATCH_SIZE})
  if(size LESS_EQUAL 0)
    set(size ${count})
  endif()
  set(folder ${binary_dir}/unity/${target})
  file(MAKE_DIRECTORY ${folder})
  set(batch_files "")
  set(index 0)
  set(in_batch 0)
  set(text "")
  foreach(source IN LISTS batched)
    file(RELATIVE_PATH relative ${folder} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL size)
      kv_unity_write_batch(${folder} ${index} "${text}" batch_files)
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(text "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    kv_unity_write_batch(${folder} ${index} "${text}" batch_files)
  endif()
  # Batch files left from a larger target of an earlier configuration are removed.
  file(GLOB old ${folder}/unity_*.cpp)
  list(REMOVE_ITEM old ${batch_files})
  if(old)
    file(REMOVE ${old})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
endfunction()

# Writes batch <index> (only when its text changed, so that a new configuration does not rebuild
# it) and appends its path to <list>.
function(kv_unity_write_batch folder index text list)
  set(file ${folder}/unity_${index}.cpp)
  set(content "// Generated: one translation unit of several sources.\n${text}")
  set(current "")
  if(EXISTS ${file})
    file(READ ${file} current)
  endif()
  if(NOT current STREQUAL content)
    file(WRITE ${file} "${content}")
  endif()
  set(${list} ${${list}} ${file} PARENT_SCOPE)
endfunction()

# Applies kv_unity_target to every target defined in <directory> and below.
function(kv_unity_directory directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    kv_unity_target(${target})
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    kv_unity_directory(${child})
  endforeach()
endfunction()
