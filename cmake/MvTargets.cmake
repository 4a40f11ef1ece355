# mv_library(<name> [FOLDERS dir...] [SUBDIRS dir...] [DEPENDS target...] [PRIVATE target...])
#   One static library per engine area: mv_<name>, built from the .cpp/.c
#   files of the calling folder and of the named sub-folders, or, with
#   FOLDERS, of each listed folder (relative to the calling one). Headers are
#   included as "<area>/<file>.h" from the src root. DEPENDS lists the engine
#   libraries directly below that this one uses (the layering test checks
#   them against the order stated in the top-level CMakeLists.txt); PRIVATE
#   lists outside libraries that the headers never expose.
function(mv_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SUBDIRS;DEPENDS;PRIVATE" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDERS)
    set(dirs "")
    foreach(f ${ARG_FOLDERS})
      list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
  endif()
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(globs "")
  foreach(d ${dirs})
    list(APPEND globs ${d}/*.cpp ${d}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  string(REPLACE "/" "_" lib ${name})
  set_property(GLOBAL APPEND PROPERTY MV_LIBRARIES mv_${lib})
  if(NOT srcs)
    # Headers only, so far.
    add_library(mv_${lib} INTERFACE)
    target_include_directories(mv_${lib} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(mv_${lib} INTERFACE mv_options ${ARG_DEPENDS} ${ARG_PRIVATE})
    return()
  endif()
  add_library(mv_${lib} STATIC ${srcs})
  target_include_directories(mv_${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(mv_${lib} PUBLIC mv_options ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
  if(NOT name MATCHES "^platform")
    # The foundation's most used headers, parsed once per library: about a
    # fifth of each library's compile time.
    target_precompile_headers(mv_${lib} PRIVATE <atomic> <cmath> <cstring> <mutex> <string> <type_traits>
                              <base/str.h> <base/memory.h> <base/memc.h> <file/file.h> <math/matrix.h>)
  endif()
  # Sources compile in batches: each batch parses the common headers once,
  # which roughly halves the library's compile time. File-local names must
  # therefore be unique within the library.
  set_target_properties(mv_${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # A batch includes sources, which this warning misreads as headers.
  target_compile_options(mv_${lib} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# mv_tests(<area> [LINK target] [DEPENDS target...] [COST n] [BATCH n])
#   The tests of one area: every .cpp of the calling folder linked into one
#   GoogleTest program, against the area's library (or LINK). Each test suite
#   becomes its own CTest entry, so that ctest spreads them over the cores.
#   COST marks every suite of a program known to run long: ctest starts the
#   costliest entries first when it has no timings of its own yet (a clean
#   build folder, as on CI), instead of in the order they were added.
#   BATCH caps the files compiled together (32 unless given).
function(mv_tests area)
  cmake_parse_arguments(ARG "" "LINK;COST;BATCH" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(REPLACE "/" "_" lib ${area})
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_LINK)
    set(ARG_LINK mv_${lib})
  endif()
  set(exe mv_${lib}_tests)
  add_executable(${exe} ${srcs})
  # Test files compile in batches: each pays once for GoogleTest's templates
  # and for the engine headers its files share. Batches of up to 32 files,
  # spread evenly, took a quarter less processor time than batches of 8 (a
  # third of the build is test files); beyond that a batch gained little and
  # a changed test file recompiled more. File-local names must therefore be
  # unique within the folder (or BATCH gives a smaller batch).
  list(LENGTH srcs count)
  if(NOT ARG_BATCH)
    set(ARG_BATCH 32)
  endif()
  math(EXPR batches "(${count} + ${ARG_BATCH} - 1) / ${ARG_BATCH}")
  math(EXPR batch "(${count} + ${batches} - 1) / ${batches}")
  set_target_properties(${exe} PROPERTIES MV_TEST_PROGRAM ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${exe} PRIVATE ${ARG_LINK} mv_testing ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_precompile_headers(${exe} REUSE_FROM mv_testing)
  # Fixtures in anonymous namespaces are the norm in test files; in a batch
  # they come from an included file, which this warning misreads as a header.
  target_compile_options(${exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  mv_add_test_suites(${exe} ${lib} ${ARG_COST})
endfunction()

# mv_add_test_suites(<exe> <prefix> [cost])
#   Registers one CTest entry per GoogleTest suite of the program, named
#   <prefix>.<suite>, each with the cost when given. The suites are listed
#   when ctest runs (the program lists them itself), so adding a test needs
#   no edit here.
function(mv_add_test_suites exe prefix)
  set(cost 0)
  if(ARGC GREATER 2)
    set(cost ${ARGV2})
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  file(WRITE ${include_file}.in
"if(EXISTS \"$<TARGET_FILE:${exe}>\")
  # Listed again after a new build of the program or a change of this file (the cost).
  if(NOT EXISTS \"${list_file}\" OR \"$<TARGET_FILE:${exe}>\" IS_NEWER_THAN \"${list_file}\"
     OR \"${include_file}\" IS_NEWER_THAN \"${list_file}\")
    execute_process(COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DPREFIX=${prefix} -DCOST=${cost} -DOUT=${list_file}
                            -P ${PROJECT_SOURCE_DIR}/cmake/MvListSuites.cmake
                    RESULT_VARIABLE mv_result)
    if(mv_result)
      add_test(${prefix}.listing-failed \"$<TARGET_FILE:${exe}>\" --gtest_list_tests)
    endif()
  endif()
  include(\"${list_file}\" OPTIONAL)
else()
  add_test(${prefix}.not-built ${exe}-was-not-built)
endif()
")
  file(GENERATE OUTPUT ${include_file} INPUT ${include_file}.in)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# mv_tool(<name> DEPENDS target...)
function(mv_tool name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE mv_options ${ARG_DEPENDS})
endfunction()
