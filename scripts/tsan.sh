#!/bin/bash
# Builds the game framework's tests with ThreadSanitizer and runs the tests
# of the world's streaming, objects and state under it: the loader thread
# reading areas while the world updates, and updates run on another thread
# and broken from this one. Extra arguments go to the test program. Warnings
# are not errors here: the optimizer's view under this sanitizer differs.
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/tsan"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMV_TSAN=ON -DMV_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF >/dev/null || die "CMake configuration failed"
cmake --build "$BUILD" ${MV_JOBS:+-j "$MV_JOBS"} --target mv_game_tests || die "build failed (see above)"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
"$BUILD/tests/game/mv_game_tests" --gtest_filter='WorldStream.*:WorldObjects.*:WorldState.*:GameItems.*' "$@"
