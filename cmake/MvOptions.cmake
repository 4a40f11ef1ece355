# Compile options shared by every target of the project.

# Set on a folder, MV_COLD_CODE holds for every target in it and below
# (the sanitized build compiles those at -O0, see MV_SANITIZE below).
define_property(TARGET PROPERTY MV_COLD_CODE INHERITED)
add_library(mv_options INTERFACE)
target_compile_options(mv_options INTERFACE
  -Wall -Wextra
  # Type-erased containers and file codings reinterpret raw bytes on purpose.
  -fno-strict-aliasing
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-class-memaccess>
  # Tests assign objects to themselves on purpose; clang's -Wall objects.
  $<$<AND:$<CXX_COMPILER_ID:Clang>,$<BOOL:$<TARGET_PROPERTY:MV_TEST_PROGRAM>>>:-Wno-self-assign-overloaded>)
target_compile_definitions(mv_options INTERFACE _FILE_OFFSET_BITS=64)
target_link_libraries(mv_options INTERFACE Threads::Threads)

find_package(Threads REQUIRED)

if(MV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MV_FUZZ needs clang (configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage for libFuzzer in every engine library; the fuzz programs add
  # -fsanitize=fuzzer, which brings libFuzzer's main. Errors of either
  # sanitizer stop the run, so that libFuzzer keeps the input.
  set(MV_SAN_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  target_compile_options(mv_options INTERFACE ${MV_SAN_FLAGS} -g -O1)
  target_link_options(mv_options INTERFACE ${MV_SAN_FLAGS})
elseif(MV_TSAN)
  # ThreadSanitizer (scripts/tsan.sh): the world's loader thread and the
  # updates run from another thread.
  set(MV_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(mv_options INTERFACE ${MV_SAN_FLAGS} -g1 -O1)
  target_link_options(mv_options INTERFACE ${MV_SAN_FLAGS})
elseif(MV_SANITIZE)
  set(MV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Engine code at -O1 keeps the sanitized tests quick; the test programs'
  # own sources at -O0, where the optimizer would spend most of the build on
  # their large assertion-filled functions: at -O1 a batch of test files
  # compiles 1.5 to 2.5 times as long, more than the whole test run's
  # processor time, most of which is engine code and waiting anyway. So do
  # targets marked MV_GLUE_CODE: thousands of generated functions that only
  # pass operands on, which -O1 compiles in half again the time. And so do
  # targets marked MV_COLD_CODE (a folder's targets, set on the folder):
  # the editors (not the shell, which the game links, nor the language model,
  # which the script compiler parses with), import, networking, the tools and
  # their fixture libraries. -O1 compiled them in two to six times the time
  # (a sixth of the whole build) for tests that spend little of their time
  # in them; the game runs, most of the tests' time, run the libraries below
  # them (the software rasteriser above all), which stay at -O1.
  set(mv_o0 "$<OR:$<BOOL:$<TARGET_PROPERTY:MV_TEST_PROGRAM>>,$<BOOL:$<TARGET_PROPERTY:MV_GLUE_CODE>>,")
  string(APPEND mv_o0 "$<BOOL:$<TARGET_PROPERTY:MV_COLD_CODE>>>")
  # The test programs' sources and the glue carry no line tables: an
  # assertion names its own file and line, a sanitizer's report still names
  # each function and keeps the lines of every engine frame, and the tables
  # were an eighth of those sources' compile time.
  set(mv_no_lines "$<OR:$<BOOL:$<TARGET_PROPERTY:MV_TEST_PROGRAM>>,$<BOOL:$<TARGET_PROPERTY:MV_GLUE_CODE>>>")
  target_compile_options(mv_options INTERFACE ${MV_SAN_FLAGS} $<IF:${mv_no_lines},-g0,-g1> $<IF:${mv_o0},-O0,-O1>)
  # Stack use after return is off in the runtime unless ASAN_OPTIONS asks
  # for it (detect_stack_use_after_return), which the tests never do: the
  # code that would move each function's arrays to a fake stack for it is
  # not compiled in at all (a few percent of the build and of the tests).
  target_compile_options(mv_options INTERFACE $<$<CXX_COMPILER_ID:Clang>:-fsanitize-address-use-after-return=never>
                                              $<$<CXX_COMPILER_ID:GNU>:--param=asan-use-after-return=0>)
  # Programs at fixed addresses: the sanitizers' metadata (every global's
  # descriptor, every check's source location) holds millions of pointers,
  # which a position-independent program relocates at each start (37 MB of
  # relocations in the script tests, a third of a test entry's start-up).
  target_link_options(mv_options INTERFACE ${MV_SAN_FLAGS} $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Release builds link with link-time optimisation: the small helpers of one
# library's sources inline into their callers in another. Not with the
# sanitizers or the fuzzers, whose builds it would only slow down.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT MV_SANITIZE AND NOT MV_FUZZ AND NOT MV_TSAN)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT MV_IPO OUTPUT MV_IPO_WHY LANGUAGES C CXX)
  if(MV_IPO)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "Link-time optimisation unavailable: ${MV_IPO_WHY}")
  endif()
  # Release programs take every block from mimalloc, which replaces malloc
  # and free process-wide (so blocks from libraries and ours mix freely):
  # the script build alone allocates some 140,000 small blocks, at about 45
  # instructions a block against glibc's 270 (most of its frees go through
  # the bins once its per-thread cache is full). The sanitized builds keep
  # the sanitizer's own allocator.
  find_library(MV_MIMALLOC NAMES mimalloc)
  if(MV_MIMALLOC)
    target_link_libraries(mv_options INTERFACE ${MV_MIMALLOC})
  else()
    message(STATUS "mimalloc not found (libmimalloc-dev): Release programs use glibc's allocator")
  endif()
endif()

# clang links with lld where it is installed: about a quarter of the link
# processor time of GNU ld (a sanitized tool: 1.8 s -> 0.5 s). Not for the
# link-time optimised Release build, which keeps its own plugin chain.
find_program(MV_LLD ld.lld)
if(MV_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT CMAKE_INTERPROCEDURAL_OPTIMIZATION)
  target_link_options(mv_options INTERFACE -fuse-ld=lld)
endif()
