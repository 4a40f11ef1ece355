# The engine layout table: mvcodedecl reads src/ and writes a program that
# compares the language model's sizes, alignments and member offsets of
# every listed engine class with the compiler's; the program must agree on
# every number. Arguments: TOOL, SRC, WORK, CXX, SKIP.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${SRC} ${WORK}/code_decl.dat ${WORK}/layout_table.cpp --exclude platform --skip ${SKIP}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "mvcodedecl failed (${result})")
endif()
set(includes -I${SRC})
if(EXISTS /usr/include/bullet)
  list(APPEND includes -I/usr/include/bullet)
endif()
if(EXISTS /usr/include/recastnavigation)
  list(APPEND includes -I/usr/include/recastnavigation)
endif()
execute_process(COMMAND ${CXX} -std=c++20 -w -Wno-invalid-offsetof ${includes} ${WORK}/layout_table.cpp -o ${WORK}/layout_table
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the layout table does not compile (${result})")
endif()
execute_process(COMMAND ${WORK}/layout_table RESULT_VARIABLE result OUTPUT_VARIABLE out)
message("${out}")
if(result)
  message(FATAL_ERROR "the language model lays out engine classes differently from the compiler")
endif()
