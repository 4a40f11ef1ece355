#!/bin/bash
# Installs missing Debian packages, builds the engine with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors), and runs every test
# through CTest, one entry per test suite, over every core.
# Extra arguments go to ctest (e.g. -R base).
# The build uses clang (build/test): it compiles the sanitized tests in about
# half the time g++ takes, and its UndefinedBehaviorSanitizer checks more.
# MV_COMPILER=gcc builds and tests with g++ instead (build/test-gcc), which
# must stay as clean.
source "$(dirname "$0")/common.sh"

case "${MV_COMPILER:-clang}" in
  clang) ensure_packages clang libclang-rt-14-dev
         BUILD="$ROOT/build/test" cc=clang cxx=clang++ ;;
  gcc)   ensure_packages
         BUILD="$ROOT/build/test-gcc" cc=gcc cxx=g++ ;;
  *)     die "MV_COMPILER must be clang or gcc, not '$MV_COMPILER'" ;;
esac
configure_and_build "$BUILD" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
  -DMV_SANITIZE=ON -DMV_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
