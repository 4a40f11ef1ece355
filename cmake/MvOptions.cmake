# Compile options shared by every target of the project.
add_library(mv_options INTERFACE)
target_compile_options(mv_options INTERFACE
  -Wall -Wextra
  # Type-erased containers and file codings reinterpret raw bytes on purpose.
  -fno-strict-aliasing
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-class-memaccess>)
target_compile_definitions(mv_options INTERFACE _FILE_OFFSET_BITS=64)
target_link_libraries(mv_options INTERFACE Threads::Threads)

find_package(Threads REQUIRED)

if(MV_SANITIZE)
  set(MV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(mv_options INTERFACE ${MV_SAN_FLAGS} -O1 -g1)
  target_link_options(mv_options INTERFACE ${MV_SAN_FLAGS})
endif()
