# Proves that CheckFunctionCasts.cmake catches what it must, on small scratch
# trees: a library symbol given its type passes; a cast through void (*)(),
# a cast to a function-pointer typedef and a C-style cast each fail.
#   cmake -DROOT=<source tree> -DSCRATCH=<empty folder> -P CheckFunctionCastsSelfTest.cmake
file(REMOVE_RECURSE ${SCRATCH})

# expect(<name> <pass|fail> <source text> <text the output must hold>)
function(expect name outcome text needle)
  set(dir ${SCRATCH}/${name})
  file(WRITE ${dir}/src/base/a.h "typedef int (*IntFunc)(int a);\nusing VoidFunc = void (*)();\n")
  file(WRITE ${dir}/src/base/b.cpp "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -P ${CMAKE_CURRENT_LIST_DIR}/CheckFunctionCasts.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(outcome STREQUAL "pass" AND result)
    message(FATAL_ERROR "${name}: the check failed on a sound tree:\n${err}")
  elseif(outcome STREQUAL "fail" AND NOT result)
    message(FATAL_ERROR "${name}: the check passed a cast between function-pointer types")
  endif()
  string(FIND "${out}${err}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the output does not say \"${needle}\":\n${out}${err}")
  endif()
endfunction()

expect(lookup pass "auto f = reinterpret_cast<IntFunc>(dll.getFunc(\"F\"));\nauto g = reinterpret_cast<int (*)()>(PW::GetProcAddress(m, \"G\"));\n"
       "no function is called through a pointer of another type")
expect(checked pass "auto f = reinterpret_cast<VoidFunc>(lp); // cast-checked: made from a VoidFunc\n"
       "no function is called through a pointer of another type")
expect(trampoline fail "f(reinterpret_cast<IntFunc>(reinterpret_cast<void (*)()>(typed)));\n"
       "src/base/b.cpp: a cast to the function-pointer type IntFunc")
expect(qualified fail "auto f = reinterpret_cast<MV::VoidFunc>(typed);\n"
       "src/base/b.cpp: a cast to the function-pointer type MV::VoidFunc")
expect(c_style fail "call = (int (*)(int))typed;\n"
       "src/base/b.cpp: a C-style cast to a function-pointer type")
expect(c_style_name fail "call = (IntFunc)typed;\n"
       "src/base/b.cpp: a C-style cast to a function-pointer type")

file(REMOVE_RECURSE ${SCRATCH})
message("The function-cast check catches reinterpret_casts and C-style casts to function-pointer types")
