# mv_library(<area> [SUBDIRS dir...] [DEPENDS target...])
#   One static library per engine area: mv_<area>, built from the .cpp/.c files
#   of the calling folder (and of the named sub-folders). Headers are included
#   as "<area>/<file>.h" from the src root.
function(mv_library area)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPENDS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  string(REPLACE "/" "_" lib ${area})
  set_property(GLOBAL APPEND PROPERTY MV_LIBRARIES mv_${lib})
  if(NOT srcs)
    # Headers only, so far.
    add_library(mv_${lib} INTERFACE)
    target_include_directories(mv_${lib} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(mv_${lib} INTERFACE mv_options ${ARG_DEPENDS})
    return()
  endif()
  add_library(mv_${lib} STATIC ${srcs})
  target_include_directories(mv_${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(mv_${lib} PUBLIC mv_options ${ARG_DEPENDS})
  # The foundation's libraries call each other in wide loops (strings, math,
  # files and the stand-ins of the subsystems above them).
  set_property(TARGET mv_${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# mv_tests(<area> [DEPENDS target...])
#   The tests of one area: every .cpp of the calling folder linked into one
#   GoogleTest program, registered with CTest as a single test.
function(mv_tests area)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(REPLACE "/" "_" lib ${area})
  if(NOT srcs)
    return()
  endif()
  set(exe mv_${lib}_tests)
  add_executable(${exe} ${srcs})
  set_target_properties(${exe} PROPERTIES MV_TEST_PROGRAM ON)
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${exe} PRIVATE mv_${lib} mv_testing ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  add_test(NAME ${lib} COMMAND ${exe} --gtest_brief=1)
  set_tests_properties(${lib} PROPERTIES TIMEOUT 900)
endfunction()

# mv_tool(<name> DEPENDS target...)
function(mv_tool name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE mv_options ${ARG_DEPENDS})
endfunction()
