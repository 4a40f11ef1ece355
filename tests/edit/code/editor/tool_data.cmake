# The code editor's data file made by mvcodedecl from the fixture headers,
# then read by the editor's test program. Arguments: TOOL, SRC, WORK, TESTS.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${SRC} "${WORK}/Code Editor.dat" ${WORK}/layout_table.cpp RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "mvcodedecl failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "MV_CODE_EDITOR_DATA=${WORK}/Code Editor.dat" "MV_CODE_EDITOR_HEADERS=${SRC}"
                        ${TESTS} --gtest_filter=CodeDataFromTool.*
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the editor does not read the tool's data file as made")
endif()
