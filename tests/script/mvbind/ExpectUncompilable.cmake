# Generates the wrappers of one engine binding list and compiles them: a
# text that names no C++ function, or one whose result, constness or
# parameters differ from the function's, or a share group whose texts pass
# their operands differently, must fail the build with the expected
# message; the control list "good" must compile.
#   cmake -DTOOL=<mvbind> -DCXX=<compiler> -DSRC=<src folder> -DLIST=<list> -DOUT=<folder>
#         -DEXPECT=<regex, empty: compiles> -P ExpectUncompilable.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT}/table.cpp --binds ${LIST} --bind-out ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mvbind refused ${LIST}: ${err}")
endif()
get_filename_component(stem ${LIST} NAME_WE)
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SRC} ${OUT}/wrappers_${stem}.cpp
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT EXPECT)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the wrappers of ${LIST} do not compile:\n${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "the wrappers of ${LIST} compiled")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "the wrappers of ${LIST} failed otherwise than \"${EXPECT}\":\n${err}")
endif()
