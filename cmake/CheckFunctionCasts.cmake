# Finds casts between function-pointer types in the project's sources:
# calling a function through a pointer of another function type is undefined
# (clang's -fsanitize=function stops on it), so a typed callback must be
# reached through a thunk of its own type, never through a cast pointer.
# Flagged: reinterpret_cast to a function-pointer type (written with (*) or
# named by a function-pointer typedef or alias of the sources) and C-style
# casts to one. Allowed: the result of a library symbol lookup (getFunc,
# GetProcAddress, MemGetProcAddress, dlsym) given its declared type, the one
# way a loaded library's function gets a type, and a line whose comment says
# "cast-checked:" and why (an address or integer that was made from a
# pointer of that very type).
#   cmake -DROOT=<source tree> -P CheckFunctionCasts.cmake
# Prints each cast found and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(globs)
foreach(dir src game tools fuzz tests bench)
  list(APPEND globs ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.c)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${globs})

# --- the names of function-pointer types -----------------------------------------
set(names "")
foreach(source ${sources})
  file(STRINGS ${ROOT}/${source} lines REGEX "(typedef|using)[^;]*\\([ \t]*\\*")
  foreach(line ${lines})
    if(line MATCHES "typedef[^;(]*\\([ \t]*\\*[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\)[ \t]*\\(")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[^;]*\\([ \t]*\\*[ \t]*\\)[ \t]*\\(")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
string(REPLACE ";" "|" names_regex "${names}")

set(found 0)
set(lookup "^[ \t]*[A-Za-z0-9_:.>*-]*(getFunc|GetProcAddress|MemGetProcAddress|dlsym)[ \t]*\\(")
foreach(source ${sources})
  file(STRINGS ${ROOT}/${source} lines REGEX "reinterpret_cast|\\([ \t]*\\*[ \t]*\\)|\\([ \t]*(${names_regex})[ \t]*\\)")
  foreach(line ${lines})
    string(STRIP "${line}" shown)
    if(shown MATCHES "^//" OR line MATCHES "//.*cast-checked:")
      continue()
    endif()
    # reinterpret_cast<type>(operand), each on the line
    set(rest "${line}")
    while(rest MATCHES "reinterpret_cast<([^>;]*)>[ \t]*\\((.*)$")
      set(type "${CMAKE_MATCH_1}")
      set(rest "${CMAKE_MATCH_2}")
      string(STRIP "${type}" type)
      string(REGEX REPLACE "^.*::" "" type_name "${type}")
      set(to_function OFF)
      if(type MATCHES "\\([ \t]*\\*[ \t]*\\)[ \t]*\\(" OR (names AND type_name MATCHES "^(${names_regex})$"))
        set(to_function ON)
      endif()
      if(to_function AND NOT rest MATCHES "${lookup}")
        message("${source}: a cast to the function-pointer type ${type}: ${shown}")
        math(EXPR found "${found} + 1")
      endif()
    endwhile()
    # (type (*)(args)) operand and (FunctionPointerName) operand
    if(line MATCHES "\\([ \t]*[A-Za-z_][A-Za-z0-9_: ]*[ \t*&]*\\([ \t]*\\*[ \t]*\\)[ \t]*\\([^()]*\\)[ \t]*\\)[ \t]*[A-Za-z_&(]"
       OR (names AND line MATCHES "[^A-Za-z0-9_ \t][ \t]*\\([ \t]*(${names_regex})[ \t]*\\)[ \t]*[A-Za-z_&(]"))
      message("${source}: a C-style cast to a function-pointer type: ${shown}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "${found} cast(s) between function-pointer types: call each function through its own type")
endif()
message("Function casts: no function is called through a pointer of another type")
