#!/bin/bash
# Installs missing Debian packages, builds the engine with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), and runs every test
# through CTest, one entry per test suite, over every core.
# Extra arguments go to ctest (e.g. -R base).
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/test"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
