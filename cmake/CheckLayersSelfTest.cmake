# Proves that CheckLayers.cmake catches what it must: on scratch copies of the
# tree's layering inputs (CMakeLists.txt and src/), the unchanged copy passes,
# and a copy with one upward include or one upward dependency fails.
#   cmake -DROOT=<source tree> -DSCRATCH=<empty folder> -P CheckLayersSelfTest.cmake
file(REMOVE_RECURSE ${SCRATCH})

function(scratch_copy dir)
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${ROOT}/CMakeLists.txt DESTINATION ${dir})
  file(COPY ${ROOT}/src DESTINATION ${dir} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp" PATTERN "*.c"
       PATTERN "CMakeLists.txt")
endfunction()

# expect(<dir> <pass|fail> <text the output must hold>)
function(expect dir outcome needle)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(outcome STREQUAL "pass" AND result)
    message(FATAL_ERROR "${dir}: the check failed on a sound tree:\n${err}")
  elseif(outcome STREQUAL "fail" AND NOT result)
    message(FATAL_ERROR "${dir}: the check passed a tree with an upward reference")
  endif()
  string(FIND "${out}${err}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${dir}: the output does not say \"${needle}\":\n${out}${err}")
  endif()
endfunction()

scratch_copy(${SCRATCH}/sound)
expect(${SCRATCH}/sound pass "every include and dependency of src/ points down")

scratch_copy(${SCRATCH}/include)
file(APPEND ${SCRATCH}/include/src/base/str.cpp "\n#include \"gui/gui_style.h\"\n")
expect(${SCRATCH}/include fail "src/base/str.cpp: #include \"gui/gui_style.h\" reaches up from base to gui")

scratch_copy(${SCRATCH}/depends)
file(WRITE ${SCRATCH}/depends/src/graphics/CMakeLists.txt "mv_library(graphics DEPENDS mv_foundation mv_mesh)\n")
expect(${SCRATCH}/depends fail "graphics depends on mv_mesh, above it")

scratch_copy(${SCRATCH}/unknown)
file(MAKE_DIRECTORY ${SCRATCH}/unknown/src/stray)
file(WRITE ${SCRATCH}/unknown/src/stray/a.cpp "int a;\n")
expect(${SCRATCH}/unknown fail "the area \"stray\" is not in MV_LAYERS")

file(REMOVE_RECURSE ${SCRATCH})
message("The layering check catches upward includes, upward dependencies and unplaced areas")
