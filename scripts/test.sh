#!/bin/bash
# Installs missing Debian packages, builds the engine with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
# Extra arguments go to ctest (e.g. -R base).
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/test"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DMV_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
