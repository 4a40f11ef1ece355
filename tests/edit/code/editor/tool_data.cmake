# The code editor's data file made by mvcodedecl from the fixture headers,
# then read by the editor's test program. Arguments: TOOL, SRC, WORK, TESTS.
file(MAKE_DIRECTORY ${WORK})
# Twice: the same headers must give the same bytes (overloads and unnamed
# parameters take generated keys).
foreach(run "" " again")
  execute_process(COMMAND ${TOOL} ${SRC} "${WORK}/Code Editor${run}.dat" "${WORK}/layout_table${run}.cpp"
                          --signatures "${WORK}/signatures${run}.txt" RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "mvcodedecl failed (${result})")
  endif()
endforeach()
foreach(file "Code Editor.dat" "layout_table.cpp" "signatures.txt")
  string(REGEX REPLACE "(\\.[a-z]+)$" " again\\1" again "${file}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${file}" "${WORK}/${again}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "two runs of mvcodedecl over the same headers made different '${file}'")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "MV_CODE_EDITOR_DATA=${WORK}/Code Editor.dat" "MV_CODE_EDITOR_HEADERS=${SRC}"
                        ${TESTS} --gtest_filter=CodeDataFromTool.*
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the editor does not read the tool's data file as made")
endif()
