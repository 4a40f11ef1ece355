# The code editor's fonts made by mvcodefonts, then read by the editor's
# test program. Arguments: TOOL, WORK, TESTS.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${WORK} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "mvcodefonts failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "MV_CODE_FONTS=${WORK}" ${TESTS} --gtest_filter=CodeFontsFromTool.*
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the editor does not read the tool's fonts as made")
endif()
