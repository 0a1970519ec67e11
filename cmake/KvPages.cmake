# Page plug-ins: one call gives a page everything a page library has (included by KvTargets).
#
# kv_add_page_plugin(<name> [SETTINGS_PAGE] [PREVIEW]
#                    [OBJECTS <files...>] [HEADER_FOLDERS <sub-folders...>]
#                    [SOURCES <files...>] LINK <targets...> [TYPE_DATA <classes...>]
#                    [C_EXPORTS <names...>] [EXPORTED_CLASSES <classes...>])
#
# - <name>: the plug-in <name>.so, loaded by the control at run time and installed to ctrl/
#   (component runtime, target 'runtime').
# - OBJECTS: the page's windows and helpers, compiled once into the object library
#   <name>_objects (its headers staged, HEADER_FOLDERS as for a library) that goes into the
#   plug-in and into its static twin <name>_static, which tests and benchmarks link to drive the
#   windows without loading the plug-in. Without OBJECTS there is no twin.
# - SOURCES: the plug-in's own files, usually the one entry file (its CPageRow and the exports);
#   without SOURCES and OBJECTS every .cpp and .h of the folder.
# - LINK: what the page needs (private to the plug-in, public to <name>_objects).
#   SETTINGS_PAGE adds the settings-grid libraries (gridctrl, platform_grid).
# - The export check <name>_exports (label exports): the plug-in exports exactly GetWindow,
#   DeleteDllWindow, GetPreferredSize and ScalingAllowed, with PREVIEW also GetPreviewBitmap,
#   and beside them only the type data (typeinfo, typeinfo name, vtable) of the platform's GDI
#   classes CGdiObject, CFont, CPen, CBrush, CBitmap and of the classes named by TYPE_DATA: the
#   compiler emits it into every library that makes or derives from such an object, and the
#   dynamic linker unifies it with the platform's own. (std::bad_variant_access is the standard
#   library's own exception type, emitted beside std::get in unoptimised builds.)
#   C_EXPORTS names further plain C functions the plug-in exports beside the page operations.
#   EXPORTED_CLASSES names classes the plug-in exports whole, marked with the plug-in's export
#   macro: their members, thunks, virtual tables and type information; each must export a member.
set(KV_PAGE_EXPORTS GetWindow DeleteDllWindow GetPreferredSize ScalingAllowed)
set(KV_PAGE_REQUIRED_EXPORTS "GetWindow()" "DeleteDllWindow(CWnd*)" "GetPreferredSize()" "ScalingAllowed()")
set(KV_PAGE_TYPE_DATA CGdiObject CFont CPen CBrush CBitmap)

function(kv_add_page_plugin name)
  cmake_parse_arguments(ARG "SETTINGS_PAGE;PREVIEW" "" "OBJECTS;HEADER_FOLDERS;SOURCES;LINK;TYPE_DATA;C_EXPORTS;EXPORTED_CLASSES" ${ARGN})
  set(dependencies ${ARG_LINK})
  if(ARG_SETTINGS_PAGE)
    list(APPEND dependencies gridctrl platform_grid)
    list(REMOVE_DUPLICATES dependencies)
  endif()

  set(sources ${ARG_SOURCES})
  if(ARG_OBJECTS)
    add_library(${name}_objects OBJECT ${ARG_OBJECTS})
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name}_objects PUBLIC ${dependencies})
    kv_stage_headers(${name}_objects ${ARG_HEADER_FOLDERS})
    list(PREPEND sources $<TARGET_OBJECTS:${name}_objects>)
    if(KV_BUILD_TESTS OR KV_BUILD_BENCHMARKS)
      add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_objects>)
      target_link_libraries(${name}_static PUBLIC ${name}_objects)
    endif()
  endif()
  set(more_arguments "")
  if(sources)
    list(APPEND more_arguments SOURCES ${sources})
  endif()
  if(ARG_HEADER_FOLDERS)
    list(APPEND more_arguments HEADER_FOLDERS ${ARG_HEADER_FOLDERS})
  endif()
  kv_add_shared_library(${name} PLUGIN ${more_arguments} LINK PRIVATE ${dependencies})

  set(exports ${KV_PAGE_EXPORTS})
  set(required ${KV_PAGE_REQUIRED_EXPORTS})
  if(ARG_PREVIEW)
    list(APPEND exports GetPreviewBitmap)
    list(APPEND required "GetPreviewBitmap()")
  endif()
  list(JOIN exports "|" export_names)
  set(type_names "")
  foreach(class IN LISTS KV_PAGE_TYPE_DATA ARG_TYPE_DATA)
    string(REPLACE "*" "\\*" class "${class}")
    list(APPEND type_names "${class}")
  endforeach()
  list(JOIN type_names "|" type_names)
  set(c_allowed "")
  if(ARG_C_EXPORTS)
    list(JOIN ARG_C_EXPORTS "|" c_names)
    set(c_allowed "^(${c_names})$")
    list(APPEND required ${ARG_C_EXPORTS})
  endif()
  set(class_allowed "")
  if(ARG_EXPORTED_CLASSES)
    list(JOIN ARG_EXPORTED_CLASSES "|" class_names)
    set(class_allowed "^((non-virtual |virtual )?thunk to )?(${class_names})::"
                      "^(typeinfo for |typeinfo name for |vtable for )(${class_names})$")
    foreach(class IN LISTS ARG_EXPORTED_CLASSES)
      list(APPEND required "${class}::")
    endforeach()
  endif()
  kv_add_export_check(${name}
    ALLOWED "^(${export_names})\\("
            "^(typeinfo for |typeinfo name for |vtable for )(${type_names})$"
            ${c_allowed} ${class_allowed}
    REQUIRED ${required})
endfunction()

# kv_add_page_tests(<page> [SOURCES <files...>] [LIBS <targets...>])
# The test program <page>_tests of a page plug-in: its SOURCES, or else every tests/*.cpp of the
# folder, linked to LIBS beside what every page test takes (the page test host, the simulated
# bus module, the UI test kit, Qt Widgets and Test), label "pages", and built after the plug-in,
# which the tests load through the page test host.
function(kv_add_page_tests name)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  kv_add_test(${name}_tests SOURCES ${sources}
              LIBS ${ARG_LIBS} vqdlm_pagetesthost devlink devlink_simmodule kv_testing_ui Qt6::Widgets Qt6::Test
              LABELS pages)
  add_dependencies(${name}_tests ${name})
endfunction()

# kv_add_subfolders([EXCEPT <names...>])
# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order,
# except tests/, bench/ and the named ones: a device family's folder holds its pages and the
# libraries they share, and a new page folder is picked up without an edit outside it.
function(kv_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    get_filename_component(name ${folder} NAME)
    if(name STREQUAL "tests" OR name STREQUAL "bench" OR name IN_LIST ARG_EXCEPT)
      continue()
    endif()
    add_subdirectory(${name})
  endforeach()
endfunction()
