# Writes one add_test per GoogleTest suite of a test program.
#   cmake -DEXE=<program> -DPREFIX=<name prefix> -DOUT=<file> -P MvListSuites.cmake
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(out "")
foreach(line ${lines})
  # Suites start at the first column and end with a dot (a comment may follow).
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND out "add_test(\"${PREFIX}.${suite}\" \"${EXE}\" --gtest_brief=1 \"--gtest_filter=${suite}.*\")\n")
    string(APPEND out "set_tests_properties(\"${PREFIX}.${suite}\" PROPERTIES TIMEOUT 900)\n")
  endif()
endforeach()
file(WRITE ${OUT} "${out}")
